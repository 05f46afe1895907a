// The factory content shipped for every unit type, and the extraction of a factory archive:
// what reads back from each generated archive, the failures of damaged or hostile archives,
// and no extraction folder left behind in any case.
#include "remote/FactoryResetData.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "common/ResourceStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using remote::FactoryResetData;

calvora::HardwareDescription unit(int type, int subType, int presetCount = 128)
{
    calvora::HardwareDescription description;
    description.type = type;
    description.subType = subType;
    description.presetCount = presetCount;
    description.serialNumber = "FACT0001";
    description.firmwareVersion = {4, 13, 0};
    // Called after the type, subtype and preset count are set, so the choice is made on a
    // filled-in description.
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

// A zip of the entries (path, content).
juce::MemoryBlock zipOf(const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // The builder takes ownership of the streams and reads them in writeToStream. Each stream
    // keeps its own copy of the text, so none depends on the caller's strings.
    juce::ZipFile::Builder builder;
    for (const auto& [path, content] : entries)
        builder.addEntry(new juce::MemoryInputStream(content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 6, path,
                         juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

// The smallest index these tests use as a usable backup: version, date, id and firmware in the
// header, plus one parameter set. The incomplete header case below has the version alone and must
// be refused.
const juce::String completeIndex =
    "<calvora-backup><header><version>1</version><date>01/12/2026 09:00:00</date><id>abc</id>"
    "<firmware>4.13.0</firmware></header><model><parameters name=\"setup\"><parameter-set name=\"calvora-setup\"/>"
    "</parameters></model></calvora-backup>";

// What extract answers for the archive, checking that its folder is gone afterwards.
juce::String extractionError(juce::MemoryBlock archive, juce::int64 budget = FactoryResetData::maxExtractedBytes)
{
    // Declared outside the inner block so that both outlive the data object, whose destruction is
    // what removes the folder.
    juce::File folder;
    juce::String error;
    {
        FactoryResetData data(std::move(archive), budget);
        error = data.extract();
        folder = data.getFolder();
        // Holds after a failed extraction too: the folder exists as long as the object does,
        // whatever extract answered.
        EXPECT_TRUE(folder.isDirectory());
    }
    EXPECT_FALSE(folder.exists()) << "extraction folder left behind: " << folder.getFullPathName();
    return error;
}
} // namespace

TEST(FactoryResetData, EveryUnitTypeHasAnArchiveOfPresetsCabinetsAndSetup)
{
    // The store is a single shared instance, so this source stays set for the whole process until
    // clearSource at the end of the test.
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
    const struct
    {
        int type, subType, presetCount;
        const char* resource;
        // Expected number of presets in the archive, which is not the unit's preset count: units
        // with 128 places ship 8, while type 14 has 3 places and ships 3.
        size_t presets;
    } kinds[] = {{3, -1, 128, "factory_reset/3.kvl.zip", 8},  {4, -1, 128, "factory_reset/4.kvl.zip", 8},
                 {7, -1, 128, "factory_reset/7.kvl.zip", 8},  {9, 3, 128, "factory_reset/9-3.kvl.zip", 8},
                 {9, 4, 128, "factory_reset/9-4.kvl.zip", 8}, {9, 5, 128, "factory_reset/9-5.kvl.zip", 8},
                 {14, -1, 3, "factory_reset/14.kvl.zip", 3}};
    // The comparison below is ordered, so the cabinets must appear in the index in just this
    // sequence.
    const juce::StringArray storeCabinets{"Brit 4x12 Vintage", "Open 2x12 Blackface", "Bass 8x10 Classic"};
    // The file name is the type alone when the subtype is -1, as in 3.kvl.zip, and type and
    // subtype joined by a dash for type 9, as in 9-3.kvl.zip.
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.resource);
        const auto description = unit(kind.type, kind.subType, kind.presetCount);
        EXPECT_EQ(FactoryResetData::resourcePathFor(description), kind.resource);
        FactoryResetData data(FactoryResetData::getFactoryResetData(description));
        // Extraction must come first, since the backup read next comes from the extracted folder.
        // The ASSERT forms stop the test before a null backup or an empty preset list is used.
        ASSERT_EQ(data.extract(), "");
        const auto* backup = data.getBackup();
        ASSERT_NE(backup, nullptr);
        EXPECT_TRUE(backup->getFolder().getFileName().endsWith(".kvl"));
        const auto presets = backup->getPresets(description);
        ASSERT_EQ(presets.size(), kind.presets);
        // Each preset is a pair of its place and its content, and places count from 0.
        EXPECT_EQ(presets.front().first, 0);
        EXPECT_EQ(presets.front().second.name, "Clean Studio");
        EXPECT_EQ(presets.front().second.speakerNames[0], "Open 2x12 Blackface");
        const auto setup = backup->getParameters("setup");
        ASSERT_NE(setup->getChildByName("parameter-set"), nullptr);
        // An empty parameter set would pass the null check above, so its children are counted as
        // well.
        EXPECT_GT(setup->getChildByName("parameter-set")->getNumChildElements(), 0);
        juce::StringArray names;
        for (const auto* entry : backup->getRoot()->getChildByName("cabinets")->getChildIterator())
            names.add(entry->getChildElementAllSubText("name", {}));
        EXPECT_EQ(names, storeCabinets);
    }
    // A type without factory content.
    EXPECT_EQ(FactoryResetData::getFactoryResetData(unit(1, -1)).getSize(), 0u);
    EXPECT_EQ(FactoryResetData::resourcePathFor(unit(0, -1)), "");
    common::ResourceStore::getInstance().clearSource();
}

TEST(FactoryResetData, DamagedOrHostileArchivesFailWithTheirTextAndLeaveNothing)
{
    juce::MemoryBlock garbage;
    // Starts with the signature of a zip entry, so the data looks like an archive at first sight.
    // Repeated 3000 times, the 15 bytes make 45000 bytes without any zip directory.
    const juce::String noise("PK\x03\x04 not a zip ");
    for (int i = 0; i < 3000; ++i)
        garbage.append(noise.toRawUTF8(), noise.getNumBytesAsUTF8());
    // The index itself is complete; only the 5000 trailing spaces take it past the 4096 byte
    // budget. Spaces compress very well, so the archive stays small and the limit has to apply to
    // the unpacked size.
    const auto tooBig = zipOf({{"big.kvl/BackupDetails.xml", completeIndex + juce::String::repeatedString(" ", 5000)}});
    const struct
    {
        const char* what;
        juce::MemoryBlock archive;
        juce::int64 budget;
        // The text tells how far the archive got: it could not be unpacked, it held no .kvl folder
        // at its top level, or it held one whose index is missing or incomplete. A single entry
        // that points outside the folder fails the whole archive, even beside a complete backup.
        const char* error;
    } cases[] = {
        {"empty", {}, FactoryResetData::maxExtractedBytes, "Failed to extract the factory reset data"},
        {"damaged", garbage, FactoryResetData::maxExtractedBytes, "Failed to extract the factory reset data"},
        {"larger than the budget", tooBig, 4096, "Failed to extract the factory reset data"},
        {"entry outside the folder", zipOf({{"../escaped.txt", "x"}, {"a.kvl/BackupDetails.xml", completeIndex}}),
         FactoryResetData::maxExtractedBytes, "Failed to extract the factory reset data"},
        {"no .kvl folder", zipOf({{"backup/BackupDetails.xml", completeIndex}}), FactoryResetData::maxExtractedBytes,
         "Extracted the factory reset data are empty"},
        {".kvl only deeper down", zipOf({{"outer/inner.kvl/BackupDetails.xml", completeIndex}}),
         FactoryResetData::maxExtractedBytes, "Extracted the factory reset data are empty"},
        {"incomplete header",
         zipOf({{"a.kvl/BackupDetails.xml", "<calvora-backup><header><version>1</version></header></calvora-backup>"}}),
         FactoryResetData::maxExtractedBytes, "Failed to use extracted the factory reset data are empty"},
        {"index missing", zipOf({{"a.kvl/Presets/000-x.kvp", "x"}}), FactoryResetData::maxExtractedBytes,
         "Failed to use extracted the factory reset data are empty"},
        {"complete", zipOf({{"a.kvl/BackupDetails.xml", completeIndex}}), FactoryResetData::maxExtractedBytes, ""},
    };
    // Where "../escaped.txt" would land from an extraction folder directly inside the temp
    // directory.
    const auto escaped = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("escaped.txt");
    // Removes a leftover of an earlier run, which would otherwise fail the check after the loop.
    escaped.deleteFile();
    // The archive is passed by value, so the table keeps its copy while the helper moves its own
    // into the data object.
    for (const auto& c : cases)
        EXPECT_EQ(extractionError(c.archive, c.budget), c.error) << c.what;
    EXPECT_FALSE(escaped.exists()) << "an entry was written outside its folder";
}
