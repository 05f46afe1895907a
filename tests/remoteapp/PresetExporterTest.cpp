// The export of unit presets as files into a folder: names from the presets, numbered names
// for names already taken, never a replaced file, and the presets that could not be written
// returned to the caller.
#include "PresetExporter.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vq::PresetExporter;
using namespace calvora::symbolic;

calvora::HardwareDescription typeThree()
{
    calvora::HardwareDescription description;
    description.type = 3;
    description.firmwareVersion = {4, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

calvora::Preset presetNamed(const juce::String& name, int seed = 0)
{
    calvora::Preset preset;
    preset.kind = calvora::protocol::PresetKind::speakerSimulation;
    preset.name = name;
    preset.speakerNames = {"Ashbourne 4x12", "Corvid Blue"};
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + 3 + seed) % 128;
    preset.parameters[PARAM_SIMUHP_SPEAKER] = preset.parameters[PARAM_SIMUHP_WAVE0] =
        preset.parameters[PARAM_SIMUHP_WAVE1] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION_2] = 1;
    preset.parameters[PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(preset.kind);
    return preset;
}

class PresetExport : public ::testing::Test
{
protected:
    std::vector<PresetExporter::NotWritten> exportNamed(const juce::StringArray& names)
    {
        std::vector<calvora::Preset> presets;
        for (int i = 0; i < names.size(); ++i)
            presets.push_back(presetNamed(names[i], i));
        return PresetExporter::exportPresets(folder.get(), typeThree(), presets);
    }

    // The folder's file names, sorted.
    juce::StringArray files() const
    {
        juce::StringArray names;
        for (const auto& file :
             folder.get().findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    testsupport::TempFolder folder;
};
} // namespace

// The names the edge cases give, one export or two into the same folder; nothing else is left
// in the folder (no temporary file).
TEST_F(PresetExport, NamesComeFromThePresetsAndTakenNamesAreNumbered)
{
    struct Case
    {
        const char* what;
        std::vector<juce::StringArray> exports;
        juce::StringArray expected;
    };
    const Case cases[] = {
        {"one name exported twice", {{"CLEAN"}, {"CLEAN"}}, {"CLEAN(2).kvp", "CLEAN.kvp"}},
        {"two equal names in one export", {{"CLEAN", "CLEAN"}}, {"CLEAN(2).kvp", "CLEAN.kvp"}},
        {"white space around the name", {{"  LEAD  ", "\tLEAD\r\n"}}, {"LEAD(2).kvp", "LEAD.kvp"}},
        {"an empty name", {{""}, {""}}, {"(2).kvp", ".kvp"}},
        {"characters no file name can hold", {{"A/B\\C:D*E?", "..", "X\x01Y"}}, {"...kvp", "ABCDE.kvp", "XY.kvp"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder.get().deleteRecursively());
        ASSERT_TRUE(folder.get().createDirectory().wasOk());
        for (const auto& names : c.exports)
            EXPECT_TRUE(exportNamed(names).empty());
        EXPECT_EQ(files(), c.expected);
    }
}

// A written file reads back as the preset it was made from.
TEST_F(PresetExport, AWrittenFileReadsBackAsThePreset)
{
    const auto preset = presetNamed("CRUNCH", 5);
    EXPECT_TRUE(PresetExporter::exportPresets(folder.get(), typeThree(), {preset}).empty());
    const auto file = folder.file("CRUNCH.kvp");
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(file.loadFileAsString().contains("<!DOCTYPE"));
    const auto loaded = calvoramodel::PresetFile::load(file, typeThree());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_TRUE(loaded.preset.has_value());
    EXPECT_EQ(loaded.preset->parameters.at(PARAM_PRESET_MODE), preset.parameters.at(PARAM_PRESET_MODE));
    EXPECT_EQ(loaded.preset->speakerNames, preset.speakerNames);
}

// With CLEAN.kvp and CLEAN(2).kvp to CLEAN(99).kvp all there, or a folder holding a name,
// nothing is replaced: the preset is returned as not written and the next one still goes.
TEST_F(PresetExport, TakenNamesAreNeverReplaced)
{
    for (int number = 1; number <= PresetExporter::highestNumber; ++number)
        ASSERT_TRUE(folder.file(PresetExporter::candidateName("CLEAN", number)).replaceWithText("mine"));
    ASSERT_TRUE(folder.file("LEAD.kvp").createDirectory().wasOk());

    const auto notWritten = exportNamed({"CLEAN", "LEAD"});
    ASSERT_EQ(notWritten.size(), 1u);
    EXPECT_EQ(notWritten[0].name, "CLEAN");
    EXPECT_TRUE(notWritten[0].reason.contains("CLEAN(99).kvp")) << notWritten[0].reason;
    for (int number = 1; number <= PresetExporter::highestNumber; ++number)
        EXPECT_EQ(folder.file(PresetExporter::candidateName("CLEAN", number)).loadFileAsString(), "mine") << number;
    EXPECT_TRUE(folder.file("LEAD.kvp").isDirectory());
    EXPECT_TRUE(folder.file("LEAD(2).kvp").existsAsFile());
    EXPECT_EQ(files().size(), PresetExporter::highestNumber + 1);
}

// A folder that is not there: every preset is returned as not written.
TEST_F(PresetExport, AMissingFolderWritesNothingAndSaysSo)
{
    const auto missing = folder.file("gone");
    const auto notWritten =
        PresetExporter::exportPresets(missing, typeThree(), {presetNamed("CLEAN"), presetNamed("LEAD")});
    ASSERT_EQ(notWritten.size(), 2u);
    EXPECT_EQ(notWritten[0].name, "CLEAN");
    EXPECT_EQ(notWritten[1].name, "LEAD");
    EXPECT_FALSE(missing.exists());
}
