// Unit preset files (".kvp"): the writer's document, the reader's defaults and conversions of
// older files, and the refusal of files that are damaged, foreign or hostile.
#include "calvoramodel/PresetFile.h"
#include "calvoramodel/PresetFileNameTable.h"
#include "calvoramodel/PresetFileReader.h"
#include "calvoramodel/PresetFileWriter.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "common/RuntimeEnvironment.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using calvora::protocol::PresetKind;
using calvoramodel::PresetFile;
using calvoramodel::PresetFileReader;
using calvoramodel::PresetFileWriter;
using namespace calvora::symbolic;

// Describes a unit with firmware major.13.0. The major version decides which parameters a reader
// expects, and the tests use 4 for newer units and 3 for older ones.
calvora::HardwareDescription descriptionOf(int type, int firmwareMajor = 4, int subType = -1)
{
    calvora::HardwareDescription description;
    description.type = type;
    description.subType = subType;
    description.firmwareVersion = {firmwareMajor, 13, 0};
    // Comes last because the index tables are chosen from the fields set above.
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

// A preset as a unit gives it: every parameter, in range.
calvora::Preset unitPreset(int kind = PresetKind::speakerSimulation)
{
    calvora::Preset preset;
    preset.kind = kind;
    preset.name = "LEAD";
    preset.speakerNames = {"Ashbourne 4x12", "Corvid Blue"};
    // Gives 3, 10, 17 and so on, wrapping at 128: index 18 gives 129, hence 1. Neighbouring
    // parameters get different values, so a swapped pair shows up in a comparison.
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + 3) % 128;
    preset.parameters[PARAM_SIMUHP_SPEAKER] = preset.parameters[PARAM_SIMUHP_WAVE0] =
        preset.parameters[PARAM_SIMUHP_WAVE1] = 0; // a file carries the speakers by name
    // The file stores both positions inverted, 0 as 1 and 1 as 0. Giving the two speakers opposite
    // values covers both directions.
    preset.parameters[PARAM_SIMUHP_POSITION] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION_2] = 1;
    // The mode is stored twice, as the kind and as a parameter, and both have to agree for a round
    // trip to compare equal.
    preset.parameters[PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(kind);
    return preset;
}

class PresetFiles : public ::testing::Test
{
protected:
    // The writer stamps this version into the header. At 5.0.9 a written file is also new enough
    // to be read back without the conversion of old equaliser values.
    void SetUp() override { common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9}); }

    // Uses the preset file's own parser, so test text passes the same checks as a real file.
    // Callers dereference the result, so the text has to be well-formed.
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
    {
        juce::String error;
        // The byte count leaves out the terminating zero, which would otherwise become part of the
        // document.
        auto root = PresetFile::parseXml(juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()), error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }

    // A file as software of the given version writes it for a type-3 unit, with the given
    // header and instance lines.
    static juce::String file(const juce::String& header, const juce::String& instance)
    {
        // Header entries sit directly under the root, while the sound's parameters belong to the
        // single instance with ID 0.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KVP>" + header + "<INSTANCES><INSTANCE ID=\"0\">" +
               instance + "</INSTANCE></INSTANCES></KVP>";
    }

    static juce::String value(const juce::String& name, const juce::String& v)
    {
        // Inserts both strings without escaping, so they must not hold quotes or angle brackets.
        // Several tests search for exactly this spelling when they replace an element.
        return "<" + name + " value=\"" + v + "\"/>";
    }

    // Every parameter a new unit needs from a file, by its file name, with one value.
    static juce::String fullInstance(int v)
    {
        juce::String text;
        // Dropping the value of even one of these makes the read incomplete, as the case with the
        // empty gain element shows.
        for (const char* name : {"KVP_AMP_BYPASS", "KVP_AMP_MODEL", "KVP_AMP_GAIN", "KVP_AMP_PRESENCE", "KVP_AMP_DEPTH",
                                 "KVP_AMP_CHARACTER", "KVP_SIMU_BYPASS", "KVP_MODESIMU", "KVP_MIC", "KVP_DISTANCE",
                                 "KVP_CENTER", "KVP_FRONTBACK", "KVP_EQ_BYPASS", "KVP_EQ_MODE", "KVP_EQ_F0",
                                 "KVP_EQ_F1", "KVP_EQ_F2", "KVP_EQ_F3", "KVP_EQ_F4"})
            text += value(name, juce::String(v));
        return text;
    }

    static juce::String header(int product, const juce::String& software, bool withHardware = true)
    {
        // Needs three parts separated by dots: "4.9.3" becomes major 4, middle 9 and minor 3.
        auto parts = juce::StringArray::fromTokens(software, ".", {});
        juce::String text = value("KVP_PRODUCT", juce::String(product)) + value("KVP_VER_SOFT_MAJ", parts[0]) +
                            value("KVP_VER_SOFT_INT", parts[1]) + value("KVP_VER_SOFT_MIN", parts[2]);
        // Files of product code 3 may lack these two entries, so a test can leave them out.
        if (withHardware)
            text += value("KVP_VER_HARD_MAJ", "4") + value("KVP_VER_HARD_MIN", "13");
        return text;
    }
};

TEST_F(PresetFiles, NameTableLinksEveryRowBothWays)
{
    const auto& table = calvoramodel::PresetFileNameTable::getInstance();
    EXPECT_EQ(table.getNumEntries(), 78);
    // File names do not follow the parameter names, so a few pairs are checked in each direction.
    EXPECT_EQ(table.toFileName("PARAM_SIMUHP_POSITION"), "KVP_FRONTBACK");
    EXPECT_EQ(table.toParameterName("KVP_LEVEL_OUT_R_BAL"), "PARAM_PAN");
    EXPECT_EQ(table.toParameterName("KVP_MODE_JEU"), "PARAM_PRESET_MODE");
    // The speaker index has no row, since a file names its speakers instead of numbering them.
    // Unknown names are answered in the same way, without an error.
    EXPECT_EQ(table.toFileName("PARAM_SIMUHP_SPEAKER"), "");
    EXPECT_EQ(table.toParameterName("KVP_UNKNOWN"), "");
}

TEST_F(PresetFiles, WriterProducesTheHeaderAndTheSpecialEntries)
{
    auto preset = unitPreset(PresetKind::userIR);
    // This level is the file's zero point: it comes out as 0 in KVP_LEVEL_OUT_L_DB below.
    preset.parameters[PARAM_PRESET_LEVEL] = 95;
    const auto root = PresetFileWriter().write(descriptionOf(7), preset);
    ASSERT_TRUE(root->hasTagName("KVP"));

    // The comparison covers the order as well as the names, with the instances last.
    const juce::StringArray expectedHeader{
        "KVP_PRODUCT",          "KVP_VERSION",      "KVP_ROUTING",      "KVP_GLOBAL_LEVEL_IN",
        "KVP_GLOBAL_LEVEL_OUT", "KVP_NB_INST",      "KVP_LINK_PAMP",    "KVP_VER_SOFT_MAJ",
        "KVP_VER_SOFT_INT",     "KVP_VER_SOFT_MIN", "KVP_VER_HARD_MAJ", "KVP_VER_HARD_MIN",
        "KVP_MODE_PRESET",      "INSTANCES"};
    juce::StringArray header;
    for (auto* child : root->getChildIterator())
        header.add(child->getTagName());
    EXPECT_EQ(header, expectedHeader);
    // Dereferences the child without a check, so it is meant for names from the header list above.
    auto valueOf = [&](const char* name) { return root->getChildByName(name)->getIntAttribute("value"); };
    // The file has product codes of its own, and type 7 is written as 6. The loop at the end of
    // this test checks further types.
    EXPECT_EQ(valueOf("KVP_PRODUCT"), 6);
    EXPECT_EQ(valueOf("KVP_VERSION"), 10);
    EXPECT_EQ(valueOf("KVP_VER_SOFT_MAJ"), 5);
    // The 9 comes from the version 5.0.9 set before each test, while the hardware entries come
    // from the unit's description.
    EXPECT_EQ(valueOf("KVP_VER_SOFT_MIN"), 9);
    EXPECT_EQ(valueOf("KVP_VER_HARD_MAJ"), 4);
    // The number for a user IR preset, taken from the preset's kind.
    EXPECT_EQ(valueOf("KVP_MODE_PRESET"), 2);

    const auto* instance = root->getChildByName("INSTANCES")->getChildByName("INSTANCE");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getStringAttribute("ID"), "0");
    // The speaker names are the first two elements of the instance, ahead of the parameters.
    EXPECT_EQ(instance->getChildElement(0)->getTagName(), "KVP_NOM_MESURE");
    EXPECT_EQ(instance->getChildElement(0)->getStringAttribute("value"), "Ashbourne 4x12");
    EXPECT_EQ(instance->getChildElement(1)->getTagName(), "KVP_NOM_MESURE2");
    EXPECT_EQ(instance->getChildByName("KVP_LEVEL_OUT_L_DB")->getIntAttribute("value"), 0);
    // Position 0 of the first speaker is written as 1, and position 1 of the second as 0.
    EXPECT_EQ(instance->getChildByName("KVP_FRONTBACK")->getIntAttribute("value"), 1);
    EXPECT_EQ(instance->getChildByName("KVP_FRONTBACK_2")->getIntAttribute("value"), 0);
    // The older level and mode names are left out of new files, although the reader still
    // understands the old mode name.
    EXPECT_EQ(instance->getChildByName("KVP_LEVEL_OUT_L"), nullptr);
    EXPECT_EQ(instance->getChildByName("KVP_MODE_JEU"), nullptr);
    EXPECT_EQ(instance->getChildByName("KVP_AMP_GAIN")->getIntAttribute("value"),
              preset.parameters[PARAM_SIMUAMP_GAIN]);

    // Type 6 has no product code of its own and yields 0.
    for (const auto& [type, product] : std::vector<std::pair<int, int>>{{3, 4}, {4, 5}, {9, 7}, {14, 8}, {6, 0}})
        EXPECT_EQ(PresetFileWriter::productCodeOf(type), product) << type;
}

// Runs seven units through three preset kinds, 21 round trips in all. Inverted positions and the
// shifted level must come back as they were.
TEST_F(PresetFiles, WrittenPresetReadsBackForEveryUnitType)
{
    struct Unit
    {
        int type, subType;
    };
    // Type 9 appears with subtypes 3, 4 and -1, so the round trip is also checked where the type
    // alone is given.
    for (const auto& unit : {Unit{3, -1}, Unit{4, -1}, Unit{7, -1}, Unit{9, 3}, Unit{9, 4}, Unit{9, -1}, Unit{14, -1}})
    {
        for (int kind : {(int) PresetKind::speakerSimulation, (int) PresetKind::arcade, (int) PresetKind::userIR})
        {
            const auto description = descriptionOf(unit.type, 4, unit.subType);
            const auto preset = unitPreset(kind);
            const auto root = PresetFileWriter().write(description, preset);
            PresetFileReader reader(description);
            ASSERT_TRUE(reader.read(*root)) << unit.type << "/" << unit.subType << ": " << reader.getError();
            EXPECT_TRUE(reader.isComplete());
            // Compares the whole map, so a parameter that is missing or added fails the test just
            // as a wrong value does.
            EXPECT_EQ(reader.getPreset().parameters, preset.parameters) << unit.type;
            EXPECT_EQ(reader.getPreset().kind, kind);
            EXPECT_EQ(reader.getPreset().speakerNames, preset.speakerNames);
            // The preset is in range throughout, so an entry here would mean that a conversion had
            // pushed a value over a limit.
            EXPECT_TRUE(reader.getClampedValues().empty());
        }
    }
}

TEST_F(PresetFiles, LegacyFilesReadAsTheirSoftwareMeantThem)
{
    // Type 3 with firmware major 4 is the reading unit in every case below except the one for
    // major version 3.
    const auto newUnit = descriptionOf(3, 4);

    // Only the old mode name: an arcade preset.
    {
        PresetFileReader reader(newUnit);
        // The old mode entry stands in the header, not in the instance, and its 1 means arcade.
        ASSERT_TRUE(reader.read(*parse(file(header(4, "5.0.0") + value("KVP_MODE_JEU", "1"), fullInstance(1)))))
            << reader.getError();
        EXPECT_EQ(reader.getPreset().kind, (int) PresetKind::arcade);
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_PRESET_MODE), 1);
        // Defaults for what the file does not carry.
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_PRESET_LEVEL), 95);
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_REVERB_DRYWET), 64);
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_SIMUHP_MUTE_2), 1);
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_ARCADE_TONE), 20);
    }
    // No mode at all: a speaker-simulation preset.
    {
        PresetFileReader reader(newUnit);
        ASSERT_TRUE(reader.read(*parse(file(header(4, "5.0.0"), fullInstance(1)))));
        EXPECT_EQ(reader.getPreset().kind, (int) PresetKind::speakerSimulation);
    }
    // Product code 3 without hardware versions is accepted; product code 4 is not.
    {
        PresetFileReader reader(newUnit);
        EXPECT_TRUE(reader.read(*parse(file(header(3, "3.2.0", false), fullInstance(1)))));
        // Without hardware entries the major version reads as 0, which the reader accepts for
        // product code 3.
        EXPECT_EQ(reader.getHardwareMajor(), 0);
        PresetFileReader refused(newUnit);
        EXPECT_FALSE(refused.read(*parse(file(header(4, "3.2.0", false), fullInstance(1)))));
        EXPECT_TRUE(refused.getError().contains("hardware version"));
    }
    // Software 4.9: equaliser mode 2 (not arcade) resets the five bands to 63; from 5.0.0 the
    // file's own values stand.
    for (const auto& [software, expected, converted] :
         std::vector<std::tuple<juce::String, int, bool>>{{"4.9.3", 63, true}, {"5.0.0", 2, false}})
    {
        PresetFileReader reader(newUnit);
        // Both runs read the same instance, with mode 2 and every band at 2. Software 4.9.3 turns
        // the bands into 63, and 5.0.0 leaves them at 2.
        ASSERT_TRUE(reader.read(*parse(file(header(4, software) + value("KVP_MODE_PRESET", "0"), fullInstance(2)))))
            << reader.getError();
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_EQ_MODE), 2) << software;
        // Walks the five bands by index, which relies on their enumerators being consecutive.
        for (int index = PARAM_EQ_F0; index <= PARAM_EQ_F4; ++index)
            EXPECT_EQ(reader.getPreset().parameters.at(index), expected) << software;
        EXPECT_EQ(reader.wereEqualiserValuesConverted(), converted);
    }
    // Product code 3: its own equaliser modes, old band frequencies, and the arcade level scaled.
    {
        PresetFileReader reader(newUnit);
        // Starts from zeros and swaps in the old equaliser mode 2, then appends two entries that
        // the full instance lacks.
        const auto instance = fullInstance(0).replace("<KVP_EQ_MODE value=\"0\"/>", value("KVP_EQ_MODE", "2")) +
                              value("KVP_EQ_FREQ2", "9") + value("KVP_ARCADE_LEVEL", "127");
        ASSERT_TRUE(reader.read(*parse(file(header(3, "3.0.0", false) + value("KVP_MODE_PRESET", "1"), instance))));
        // The old mode 2 becomes 1 in the current numbering.
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_EQ_MODE), 1);
        // The file's 9 for KVP_EQ_FREQ2 is converted to 63, not copied.
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_EQ_FREQ_F1), 63);
        // The old full scale of 127 maps to 107.
        EXPECT_EQ(reader.getPreset().parameters.at(PARAM_ARCADE_LEVEL), 107);
    }
    // A unit of major version 3 ignores what only newer units have.
    {
        // The same unit type with firmware major 3. The file carries entries for the second
        // speaker, and they must not reach the preset even as defaults.
        PresetFileReader reader(descriptionOf(3, 3));
        ASSERT_TRUE(reader.read(*parse(file(header(4, "5.0.0"), fullInstance(1) + value("KVP_SIMU_LEVEL_2", "77") +
                                                                    value("KVP_FRONTBACK_2", "0")))))
            << reader.getError();
        EXPECT_EQ(reader.getPreset().parameters.count(PARAM_SIMUHP_LEVEL_2), 0u);
        EXPECT_EQ(reader.getPreset().parameters.count(PARAM_SIMUHP_POSITION_2), 0u);
    }
    // An element without a value is skipped: the parameter then lacks a value.
    {
        PresetFileReader reader(newUnit);
        const auto instance = fullInstance(1).replace("<KVP_AMP_GAIN value=\"1\"/>", "<KVP_AMP_GAIN/>");
        // Reading fails as a whole when a required parameter has no value, and no default is put
        // in for the gain.
        EXPECT_FALSE(reader.read(*parse(file(header(4, "5.0.0"), instance))));
        EXPECT_FALSE(reader.isComplete());
        EXPECT_EQ(reader.getPreset().parameters.count(PARAM_SIMUAMP_GAIN), 0u);
    }
}

// Two limits apply in turn: one byte for every value, and a narrower range where the caller gives
// one. The gain falls from 300 to 127, the equaliser mode from 7 to 2, and the microphone rises
// from -4 to 0.
TEST_F(PresetFiles, ValuesAreClampedToTheWireAndTheParameterRangeAndLoggedOnce)
{
    PresetFileReader reader(descriptionOf(3, 4));
    // The other parameters have no range here, so for them the byte limits 0 and 255 apply.
    reader.setParameterRanges({{PARAM_SIMUAMP_GAIN, {0, 127}}, {PARAM_EQ_MODE, {0, 2}}});
    const auto instance = fullInstance(1)
                              .replace("<KVP_AMP_GAIN value=\"1\"/>", value("KVP_AMP_GAIN", "300"))
                              .replace("<KVP_EQ_MODE value=\"1\"/>", value("KVP_EQ_MODE", "7"))
                              .replace("<KVP_MIC value=\"1\"/>", value("KVP_MIC", "-4"))
                              .replace("<KVP_CENTER value=\"1\"/>", value("KVP_CENTER", "99999999999999999999")) +
                          value("KVP_LEVEL_OUT_L_DB", "400");
    testsupport::LogCapture log;
    ASSERT_TRUE(reader.read(*parse(file(header(4, "5.0.0"), instance)))) << reader.getError();
    const auto& values = reader.getPreset().parameters;
    EXPECT_EQ(values.at(PARAM_SIMUAMP_GAIN), 127);
    EXPECT_EQ(values.at(PARAM_EQ_MODE), 2);
    EXPECT_EQ(values.at(PARAM_SIMUHP_MIC), 0);
    // The file's number has twenty digits and exceeds 64 bits. It has to end at the upper limit,
    // not wrap to some small value.
    EXPECT_EQ(values.at(PARAM_SIMUHP_CENTER), 255);
    // The file's 400 is shifted to the unit's scale and still lies above one byte, so it stops at
    // 255.
    EXPECT_EQ(values.at(PARAM_PRESET_LEVEL), 255);
    ASSERT_EQ(reader.getClampedValues().size(), 5u);
    EXPECT_EQ(reader.getClampedValues()[0].fileName, "KVP_AMP_GAIN");
    // The entry keeps the number as the file had it next to the kept one, so a message can show
    // both.
    EXPECT_EQ(reader.getClampedValues()[0].fileValue, 300);
    EXPECT_EQ(reader.getClampedValues()[0].keptValue, 127);
    // Counts line breaks: five clamped values share one log line.
    EXPECT_EQ(log.text().removeCharacters("\r").retainCharacters("\n").length(), 1) << log.text();
    EXPECT_TRUE(log.text().contains("KVP_AMP_GAIN 300 -> 127"));
}

TEST_F(PresetFiles, DamagedOrForeignFilesAreRefusedWithAClearText)
{
    const auto description = descriptionOf(3, 4);
    // The valid file from which most cases are made by a single change, so each refusal can be
    // traced to that change.
    const auto good = file(header(4, "5.0.0"), fullInstance(1));
    struct Case
    {
        const char* what;
        juce::String text;
        // A fragment of the expected message, which shows that the file was refused for the
        // intended reason and not for some other fault.
        const char* errorPart;
    };
    // Some cases need care. The document type case strips the XML declaration so that the DOCTYPE
    // leads. The processing instruction case is well-formed and fails only for its missing
    // product. The last case adds 200000 elements of 14 bytes, about 2.8 million bytes.
    const std::vector<Case> cases{
        {"not XML", "KVP_PRODUCT=4\nKVP_VERSION=10\n", "well-formed"},
        {"empty", "", "empty"},
        {"truncated", good.substring(0, good.length() / 2), "well-formed"},
        {"wrong root", good.replace("<KVP>", "<PRESET>").replace("</KVP>", "</PRESET>"), "root element"},
        {"no product", good.replace(value("KVP_PRODUCT", "4"), ""), "KVP_PRODUCT"},
        {"no software version", good.replace(value("KVP_VER_SOFT_INT", "0"), ""), "software version"},
        {"no instance", good.replace("INSTANCE ID", "OTHER ID").replace("</INSTANCE>", "</OTHER>"), "INSTANCE"},
        {"value not a number", good.replace("<KVP_AMP_GAIN value=\"1\"/>", value("KVP_AMP_GAIN", "loud")),
         "not a number"},
        {"product not a number", good.replace(value("KVP_PRODUCT", "4"), value("KVP_PRODUCT", "4x")), "not a number"},
        {"document type", "<!DOCTYPE KVP [<!ENTITY a \"aaaa\">]>" + good.fromFirstOccurrenceOf("?>", false, false),
         "entity declarations"},
        {"processing instruction and text", "<KVP><?p?>x</KVP>", "KVP_PRODUCT"},
        {"nested too deeply", juce::String::repeatedString("<a>", 40) + juce::String::repeatedString("</a>", 40),
         "nested"},
        {"many megabytes", good.replace("</KVP>", juce::String::repeatedString("<X value=\"1\"/>", 200000) + "</KVP>"),
         "larger than"},
    };
    for (const auto& c : cases)
    {
        const auto result =
            PresetFile::parse(juce::MemoryBlock(c.text.toRawUTF8(), c.text.getNumBytesAsUTF8()), description);
        EXPECT_FALSE(result.ok) << c.what;
        // A refused file yields no preset at all, not a partly filled one.
        EXPECT_FALSE(result.preset.has_value()) << c.what;
        EXPECT_TRUE(result.error.contains(c.errorPart)) << c.what << ": " << result.error;
    }
    // The counter-check: the unchanged file is accepted, so the refusals above come from the
    // changes made to it.
    const auto accepted = PresetFile::parse(juce::MemoryBlock(good.toRawUTF8(), good.getNumBytesAsUTF8()), description);
    EXPECT_TRUE(accepted.ok) << accepted.error;
    EXPECT_TRUE(accepted.preset.has_value());
}

TEST_F(PresetFiles, SpeakerNamesWithCharactersXmlRefusesAreSavedWithThemReplaced)
{
    // A unit's cabinet name may hold control bytes; a file carrying them as references could
    // not be read back, so each is written as U+FFFD (the rule of every XML writer).
    testsupport::TempFolder folder;
    const auto description = descriptionOf(4, 4);
    auto preset = unitPreset();
    // Holds three characters that XML 1.0 does not allow: 0x01, 0x1F and U+FFFE. The space after
    // \x01 also ends the escape, which would otherwise take in any hex digits that followed.
    preset.speakerNames = {juce::String("Cab\x01 4x12\x1f") + juce::String::charToString(0xFFFE),
                           juce::String::fromUTF8("Tab\there \xc3\xa9")};
    const auto target = folder.file("Names.kvp");
    ASSERT_TRUE(PresetFile::save(target, description, preset).wasOk());

    const auto loaded = PresetFile::load(target, description);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const auto replacement = juce::String::charToString(0xFFFD);
    // Each refused character is replaced one for one, so the name keeps its length.
    EXPECT_EQ(loaded.preset->speakerNames[0], "Cab" + replacement + " 4x12" + replacement + replacement);
    // The tab and the accented letter are allowed in XML and come back unchanged.
    EXPECT_EQ(loaded.preset->speakerNames[1], preset.speakerNames[1]);
    EXPECT_EQ(loaded.preset->parameters, preset.parameters);
}

TEST_F(PresetFiles, SavedFilesReplaceTheOldOneWholeAndLoadBack)
{
    testsupport::TempFolder folder;
    const auto description = descriptionOf(4, 4);
    const auto target = folder.file("Lead.kvp");
    // The target exists before the save, so the test covers replacing a file and not just creating
    // one.
    ASSERT_TRUE(target.replaceWithText("old content"));

    const auto preset = unitPreset(PresetKind::arcade);
    const auto saved = PresetFile::save(target, description, preset);
    ASSERT_TRUE(saved.wasOk()) << saved.getErrorMessage();
    // Counts the files in the folder: the preset alone may remain.
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFiles), 1) << "no temporary file left behind";
    // A file that still began with the old content would fail here.
    EXPECT_TRUE(target.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(target.loadFileAsString().contains("<!DOCTYPE"));

    const auto loaded = PresetFile::load(target, description);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.preset->parameters, preset.parameters);
    EXPECT_EQ(loaded.preset->kind, (int) PresetKind::arcade);

    const auto missing = PresetFile::load(folder.file("None.kvp"), description);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("does not exist"));

    const auto large = folder.file("Large.kvp");
    // Ten bytes over the limit, and blanks only. The expected error speaks of the size, so the
    // size is judged before the content is parsed.
    large.replaceWithText(juce::String::repeatedString(" ", (int) PresetFile::maxFileBytes + 10));
    const auto tooLarge = PresetFile::load(large, description);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.error.contains("too large")) << tooLarge.error;

    // The parent folders do not exist, so the save has to report a failure.
    const auto unwritable = PresetFile::save(folder.file("no/such/folder/Lead.kvp"), description, preset);
    EXPECT_TRUE(unwritable.failed());
}
} // namespace
