// The index of a unit backup folder: loading and its header check, saving through a temporary
// file, the parameter sets, and the entry readers of presets, cabinets and user IRs on fixture
// folders (including entries whose names or positions must not be used).
#include "remote/BackupDetails.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "common/RuntimeEnvironment.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"
#include "model/Parameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace
{
using remote::BackupDetails;
using namespace calvora::symbolic;

// Carries the four fields a loadable header needs: version, date, id and firmware. The id is not
// computed from the date and a serial number, which load() does not mind; tests of belongsTo()
// build their header with create() instead.
const char* completeHeader = "<header><version>1</version><date>14/12/2026 21:57:05</date>"
                             "<id>0123456789abcdef0123456789abcdef</id><firmware>4.13.0</firmware></header>";

// The major version is a parameter so that a test can ask for the same unit on older firmware; the
// minor version and the patch number stay at 13 and 0.
calvora::HardwareDescription unitDescription(int firmwareMajor = 4)
{
    calvora::HardwareDescription description;
    description.type = 3;
    description.presetCount = 128;
    description.serialNumber = "ARVO0001";
    description.firmwareVersion = {firmwareMajor, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

// A preset as a unit gives it: every parameter, in range.
calvora::Preset unitPreset(const juce::String& name)
{
    calvora::Preset preset;
    preset.kind = calvora::protocol::PresetKind::speakerSimulation;
    preset.name = name;
    preset.speakerNames = {"Ashbourne 4x12", "Corvid Blue"};
    // Stays within 0 to 127 and gives neighbouring parameters different values: index 0 gives 3,
    // index 1 gives 10, and index 18 gives 129 % 128 = 1.
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + 3) % 128;
    // The pattern above can give values up to 127 while the preset carries only two speaker names,
    // so the speaker and wave parameters are set back to 0.
    preset.parameters[PARAM_SIMUHP_SPEAKER] = preset.parameters[PARAM_SIMUHP_WAVE0] =
        preset.parameters[PARAM_SIMUHP_WAVE1] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION_2] = 1;
    // Overwrites the pattern value so that the mode parameter agrees with preset.kind; the preset
    // test compares this parameter after a trip through a file.
    preset.parameters[PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(preset.kind);
    return preset;
}

// A library of cabinets made by the test.
class FixtureLibrary : public ecosystem::CabinetLibrary
{
public:
    void add(const juce::String& name, ecosystem::Cabinet::Location location, ecosystem::Cabinet::Status status)
    {
        auto cabinet = std::make_unique<ecosystem::Cabinet>();
        cabinet->name.setValue(name);
        cabinet->location.setValue(location);
        cabinet->status.setValue(status);
        // The raw pointer must be taken before the move, which leaves cabinet null. The object
        // itself does not move, so the pointers in list stay good while owned grows.
        list.push_back(cabinet.get());
        owned.push_back(std::move(cabinet));
    }

    const std::list<ecosystem::Cabinet*>& getCabinets() const override { return list; }
    // Compares names exactly and returns the first match in the order of add(), or null when there
    // is none. The pointer belongs to the library, so it must not outlive it.
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) const override
    {
        for (auto* cabinet : list)
            if (cabinet->getName() == name)
                return cabinet;
        return nullptr;
    }
    ecosystem::Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    std::vector<std::unique_ptr<ecosystem::Cabinet>> owned;
    std::list<ecosystem::Cabinet*> list;
    common::Subject<LibraryUpdatedEvent> subject;
};

// Gives each test a folder of its own and helpers that put an index or preset files into it. The
// usual path is to write the index as text, load it with a BackupDetails on the same folder, and
// compare what the readers return.
class Backups : public ::testing::Test
{
protected:
    // The runtime environment is one shared instance, so the version is set before each test and
    // does not depend on what ran earlier.
    void SetUp() override { common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9}); }

    // body is inserted as it stands, so a test can pass a broken header or none. The ASSERT inside
    // leaves only this helper when it fails; the calling test goes on.
    void writeIndex(const juce::String& body, const juce::String& rootTag = "calvora-backup")
    {
        ASSERT_TRUE(folder.file(BackupDetails::fileName)
                        .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + ">" + body + "</" +
                                         rootTag + ">"));
    }

    // An index of the sections given, loaded.
    BackupDetails loaded(const juce::String& sections)
    {
        writeIndex(completeHeader + sections);
        BackupDetails details(folder.get());
        // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_TRUE(details.load());
        return details;
    }

    // The preset inside the file is named "FROM FILE" whatever name is passed, so a test can tell
    // whether a name came from the index or from the file. Position 10 with "Lead" makes
    // 010-Lead.kvp in the Presets folder.
    void writePreset(int position, const juce::String& name)
    {
        const auto file = folder.file("Presets").getChildFile(BackupDetails::presetFileName(position, name));
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(calvoramodel::PresetFile::save(file, unitDescription(), unitPreset("FROM FILE")).wasOk());
    }

    // An empty position leaves the attribute out altogether. The name goes in without XML
    // escaping, so it must not contain "<" or "&".
    static juce::String presetEntry(const juce::String& position, const juce::String& name)
    {
        return "<preset" + (position.isEmpty() ? juce::String() : " position=\"" + position + "\"") + "><name>" + name +
               "</name></preset>";
    }

    testsupport::TempFolder folder;
};

TEST_F(Backups, TheHeaderDecidesWhetherAnIndexLoads)
{
    struct Case
    {
        const char* header;
        bool loads;
    };
    // The version is judged by its leading number: "1 (first)" passes, while "2" and "x" do not.
    // Date, id and firmware only have to be non-empty, as "d" and "i" pass. The last row has no
    // header element at all.
    const Case cases[] = {
        {completeHeader, true},
        {"<header><version>2</version><date>d</date><id>i</id><firmware>4.13.0</firmware></header>", false},
        {"<header><version>1 (first)</version><date>d</date><id>i</id><firmware>4.13.0</firmware></header>", true},
        {"<header><version>x</version><date>d</date><id>i</id><firmware>4.13.0</firmware></header>", false},
        {"<header><version>1</version><date></date><id>i</id><firmware>4.13.0</firmware></header>", false},
        {"<header><version>1</version><date>d</date><id/><firmware>4.13.0</firmware></header>", false},
        {"<header><version>1</version><date>d</date><id>i</id><firmware/></header>", false},
        {"<header><date>d</date><id>i</id><firmware>4.13.0</firmware></header>", false},
        {"<presets/>", false},
    };
    for (const auto& c : cases)
    {
        writeIndex(c.header);
        // A new object for each row, so that no tree or validity from the row before can affect
        // the result.
        BackupDetails details(folder.get());
        EXPECT_EQ(details.load(), c.loads) << c.header;
        EXPECT_EQ(details.isValid(), c.loads) << c.header;
    }

    // Any root tag will do.
    writeIndex(completeHeader, "some-other-root");
    EXPECT_TRUE(BackupDetails(folder.get()).load());

    // A missing header is added in memory only.
    writeIndex("<presets/>");
    BackupDetails details(folder.get());
    EXPECT_FALSE(details.load());
    // A refused load still leaves a tree behind, so a root that is not null says nothing about
    // validity; isValid() does.
    ASSERT_NE(details.getRoot(), nullptr);
    EXPECT_NE(details.getRoot()->getChildByName("header"), nullptr);
    EXPECT_FALSE(folder.file(BackupDetails::fileName).loadFileAsString().contains("header"));
}

TEST_F(Backups, AMissingOrDamagedIndexDoesNotLoad)
{
    // Nothing has been written yet, so this is the missing file. The loop then takes files that
    // exist but must not load: empty, not XML, cut off inside an element, and one that declares an
    // entity.
    EXPECT_FALSE(BackupDetails(folder.get()).load());
    for (const char* text :
         {"", "not xml at all", "<calvora-backup><header>", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"})
    {
        ASSERT_TRUE(folder.file(BackupDetails::fileName).replaceWithText(text));
        EXPECT_FALSE(BackupDetails(folder.get()).load()) << text;
    }
}

// The index is written with its declaration and CR LF line ends through a temporary file; the
// folder is made when missing; a save that cannot happen leaves the old file.
TEST_F(Backups, SavingWritesTheWholeIndexOrNothing)
{
    // Neither "nested" nor "backup.kvl" exists yet. The backup is itself a folder, although its
    // name has an extension.
    const auto backupFolder = folder.file("nested/backup.kvl");
    BackupDetails details(backupFolder);
    EXPECT_FALSE(details.save()); // no tree yet
    // juce::Time counts months from 0, so 11 is December and the header reads 14/12/2026.
    details.createHeader(unitDescription(), juce::Time(2026, 11, 14, 21, 57, 5));
    details.addCabinet(0, "Ashbourne 4x12");
    ASSERT_TRUE(details.save());

    const auto text = backupFolder.getChildFile(BackupDetails::fileName).loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<calvora-backup>\r\n")) << text;
    EXPECT_TRUE(text.endsWith("</calvora-backup>\r\n"));
    EXPECT_TRUE(text.contains("<date>14/12/2026 21:57:05</date>"));
    EXPECT_EQ(backupFolder.getNumberOfChildFiles(juce::File::findFiles), 1); // no temporary file left

    BackupDetails reread(backupFolder);
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.getRoot()->getChildByName("cabinets")->getNumChildElements(), 1);

    // The index's place is taken by a folder that is not empty: the save fails, nothing else is
    // written.
    const auto blocked = folder.file("blocked");
    // create() also makes the missing parent folders, so a folder now stands under the index's
    // file name, and the file in it keeps it from being empty.
    ASSERT_TRUE(blocked.getChildFile(BackupDetails::fileName).getChildFile("keep").create().wasOk());
    BackupDetails onBlocked(blocked);
    onBlocked.createHeader(unitDescription());
    EXPECT_FALSE(onBlocked.save());
    // Counts files only. The folder that blocks the index is not counted, so 0 means that no index
    // and no temporary file was left beside it.
    EXPECT_EQ(blocked.getNumberOfChildFiles(juce::File::findFiles), 0);
}

// The identifier is the MD5 of the date and the serial number as UTF-32 little-endian.
TEST_F(Backups, TheHeaderIdentifiesTheUnitAndTheTime)
{
    BackupDetails details(folder.get());
    details.createHeader(unitDescription(), juce::Time(2026, 11, 14, 21, 57, 5));
    const auto* header = details.getRoot()->getChildByName("header");
    ASSERT_NE(header, nullptr);
    // Rebuilds the hashed bytes independently of the code under test. writeInt() writes four
    // bytes, lowest first, and the text is plain ASCII, so each character becomes one UTF-32 unit:
    // 19 characters of date and 8 of serial number make 108 bytes, with no separator between the
    // two.
    juce::MemoryOutputStream utf32;
    for (const char c : juce::String("14/12/2026 21:57:05ARVO0001"))
        utf32.writeInt(c);
    EXPECT_EQ(header->getChildElementAllSubText("id", {}),
              juce::MD5(utf32.getData(), utf32.getDataSize()).toHexString());
    EXPECT_EQ(header->getChildElementAllSubText("firmware", {}), "4.13.0");
    EXPECT_EQ(header->getChildElementAllSubText("version", {}), "1");
}

TEST_F(Backups, AnIndexBelongsToTheUnitWhoseSerialAndDateMakeItsIdentifier)
{
    BackupDetails details(folder.get());
    // create() makes the header and saves the index in one call, which is why the second object
    // below can load it without a save() here.
    ASSERT_TRUE(details.create(unitDescription(), juce::Time(2026, 11, 14, 21, 57, 5)));
    EXPECT_TRUE(details.isValid());
    EXPECT_TRUE(details.belongsTo(unitDescription()));
    auto other = unitDescription();
    // Only the serial number differs, so a false answer must come from the identifier; type and
    // firmware are the same.
    other.serialNumber = "ARVO0002";
    EXPECT_FALSE(details.belongsTo(other));

    BackupDetails reread(folder.get());
    ASSERT_TRUE(reread.load());
    EXPECT_TRUE(reread.belongsTo(unitDescription()));

    // The date edited by hand: the identifier no longer matches.
    const auto index = folder.file(BackupDetails::fileName);
    // Changes the date by one second and leaves the stored id alone, since hex digits contain no
    // colon that the replacement could match.
    ASSERT_TRUE(index.replaceWithText(index.loadFileAsString().replace("21:57:05", "21:57:06")));
    BackupDetails edited(folder.get());
    // The edited index still loads: load() wants the header fields to be present, and only
    // belongsTo() compares them with the identifier.
    ASSERT_TRUE(edited.load());
    EXPECT_FALSE(edited.belongsTo(unitDescription()));
    EXPECT_FALSE(BackupDetails(folder.get()).belongsTo(unitDescription())); // nothing loaded
}

// create replaces an index only with a complete new one: a save that cannot happen leaves the
// old index, and the object invalid.
TEST_F(Backups, CreateReplacesTheIndexOnlyWhenTheNewOneIsWritten)
{
    // The presets section marks the old index. If create() kept or merged the old tree, the word
    // would still be in the file afterwards.
    writeIndex(completeHeader + juce::String("<presets/>"));
    BackupDetails details(folder.get());
    // Month 0 is January, and each part is padded to two digits: 02/01/2026 03:04:05.
    ASSERT_TRUE(details.create(unitDescription(), juce::Time(2026, 0, 2, 3, 4, 5)));
    EXPECT_FALSE(folder.file(BackupDetails::fileName).loadFileAsString().contains("presets"));
    EXPECT_TRUE(folder.file(BackupDetails::fileName).loadFileAsString().contains("02/01/2026 03:04:05"));

    const auto blocked = folder.file("blocked");
    ASSERT_TRUE(blocked.getChildFile(BackupDetails::fileName).getChildFile("keep").create().wasOk());
    BackupDetails onBlocked(blocked);
    EXPECT_FALSE(onBlocked.create(unitDescription()));
    EXPECT_FALSE(onBlocked.isValid());
    // The failed save must not have cleared away the folder that stands in its place.
    EXPECT_TRUE(blocked.getChildFile(BackupDetails::fileName).getChildFile("keep").existsAsFile());
}

// The bytes of a saved index: the declaration, an empty line, the tree with attributes wrapped
// once a line passes 60 columns, CR LF throughout; same-named IRs recorded with their own files.
TEST_F(Backups, ASavedIndexHasExactlyTheseBytes)
{
    BackupDetails details(folder.get());
    details.createHeader(unitDescription(), juce::Time(2026, 11, 14, 21, 57, 5));
    details.addPreset(5, "Lead");
    details.addUserIR(1, 7, "Room");
    // The name "Room" is already taken by bank 1, so this entry gets a file of its own, built from
    // the name, the bank as passed and the slot: Room_2_12.kvb. The bank attribute is stored one
    // lower, as 1, while slots and preset positions are stored as given.
    details.addUserIR(2, 12, "Room");
    details.addUserIR(3, 13, "Large Concert Hall With Balcony Seats");
    // The same long name twice in one bank. Its file attribute makes a long line, but nothing
    // follows it on the element, so there is nothing left to wrap.
    details.addUserIR(3, 14, "Large Concert Hall With Balcony Seats");
    details.addCabinet(3, "Ashbourne 4x12");
    const model::ParameterSet setup("calvora-setup", "setup");
    // Chosen to force a wrap. Counting attribute text with its leading space, name takes 53
    // columns, so firmware stays on the line; firmware adds 18, which makes 71, so remote moves to
    // the next line, aligned under name.
    EXPECT_EQ(details.addParameters("setup of the second rehearsal room, left rack", setup, {4, 13, 0}, {5, 0, 9}), "");
    ASSERT_TRUE(details.save());

    juce::MemoryOutputStream utf32;
    for (const char c : juce::String("14/12/2026 21:57:05ARVO0001"))
        utf32.writeInt(c);
    // The id is a hash, so it is computed here and joined into the expected text, which is
    // otherwise written out in full.
    const auto id = juce::MD5(utf32.getData(), utf32.getDataSize()).toHexString();
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<calvora-backup>\r\n"
        "  <header>\r\n"
        "    <version>1</version>\r\n"
        "    <date>14/12/2026 21:57:05</date>\r\n"
        "    <id>" +
        id +
        "</id>\r\n"
        "    <firmware>4.13.0</firmware>\r\n"
        "  </header>\r\n"
        "  <presets>\r\n"
        "    <preset position=\"5\">\r\n"
        "      <name>Lead</name>\r\n"
        "    </preset>\r\n"
        "  </presets>\r\n"
        "  <user-irs>\r\n"
        "    <ir bank=\"0\" slot=\"7\">\r\n"
        "      <name>Room</name>\r\n"
        "    </ir>\r\n"
        "    <ir bank=\"1\" slot=\"12\" file=\"Room_2_12.kvb\">\r\n"
        "      <name>Room</name>\r\n"
        "    </ir>\r\n"
        "    <ir bank=\"2\" slot=\"13\">\r\n"
        "      <name>Large Concert Hall With Balcony Seats</name>\r\n"
        "    </ir>\r\n"
        "    <ir bank=\"2\" slot=\"14\" file=\"Large Concert Hall With Balcony Seats_3_14.kvb\">\r\n"
        "      <name>Large Concert Hall With Balcony Seats</name>\r\n"
        "    </ir>\r\n"
        "  </user-irs>\r\n"
        "  <cabinets>\r\n"
        "    <cabinet slot=\"3\">\r\n"
        "      <name>Ashbourne 4x12</name>\r\n"
        "    </cabinet>\r\n"
        "  </cabinets>\r\n"
        "  <model>\r\n"
        "    <parameters name=\"setup of the second rehearsal room, left rack\" firmware=\"4.13.0\"\r\n"
        "                remote=\"5.0.9\">\r\n"
        "      <parameter-set name=\"calvora-setup\"/>\r\n"
        "    </parameters>\r\n"
        "  </model>\r\n"
        "</calvora-backup>\r\n";
    // Read as raw data, so that no text loading step can alter the line ends before the
    // comparison.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(folder.file(BackupDetails::fileName).loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(), expected);
}

TEST_F(Backups, ParameterSetsAreStoredUnderModelByName)
{
    // With no model section, getParameters() still returns an element, tagged "none", so a caller
    // can use the result without a null check but has to look at the tag or ask hasParameters()
    // first.
    BackupDetails details = loaded("");
    EXPECT_FALSE(details.hasParameters("setup"));
    EXPECT_EQ(details.getParameters("setup")->getTagName(), "none");

    model::ParameterSet setup("calvora-setup", "setup");
    auto channel = std::make_unique<model::StringParameter>("owner", "string", "");
    channel->setValue(juce::String("Studio B"));
    setup.addParameter(std::move(channel));
    EXPECT_EQ(details.addParameters("setup", setup, {4, 13, 0}, {5, 0, 9}), "");

    EXPECT_TRUE(details.hasParameters("setup"));
    EXPECT_FALSE(details.hasParameters("other"));
    const auto copy = details.getParameters("setup");
    EXPECT_EQ(copy->getTagName(), "parameters");
    // The order of the attributes is checked as well as their values, because it decides the bytes
    // of the saved index.
    EXPECT_EQ(copy->getAttributeName(0), "name");
    EXPECT_EQ(copy->getAttributeName(1), "firmware");
    EXPECT_EQ(copy->getAttributeName(2), "remote");
    EXPECT_EQ(copy->getStringAttribute("firmware"), "4.13.0");
    EXPECT_EQ(copy->getStringAttribute("remote"), "5.0.9");
    ASSERT_NE(copy->getChildByName("parameter-set"), nullptr);
    EXPECT_TRUE(copy->toString().contains("Studio B"));
}

// Positions 0, 9, 10, 99 and 100 name files 000- to 100-; a name with a separator is looked up
// as the writer names its file; positions the unit does not have and files that do not read
// (a name that would leave the folder finds nothing inside it) are dropped.
TEST_F(Backups, PresetEntriesReadTheirFiles)
{
    for (const auto& [position, name] : std::vector<std::pair<int, juce::String>>{
             {0, "Clean"}, {9, "Crunch"}, {10, "Lead"}, {99, "Solo"}, {100, "Ambient"}, {5, "Broken"}})
        writePreset(position, name);
    // Cuts off the file that writePreset() has just made for position 5, so this entry has a file
    // under the right name that cannot be read.
    ASSERT_TRUE(folder.file("Presets/005-Broken.kvp").replaceWithText("<KVP><INSTANCES>"));
    EXPECT_TRUE(folder.file("Presets/000-Clean.kvp").existsAsFile());
    EXPECT_TRUE(folder.file("Presets/100-Ambient.kvp").existsAsFile());
    // A preset outside the Presets folder that a hostile name would reach.
    ASSERT_TRUE(
        calvoramodel::PresetFile::save(folder.file("Presets/escaped.kvp"), unitDescription(), unitPreset("ESCAPED"))
            .wasOk());
    // Position 127 is valid and has a file, but under a name no entry uses. The entries for 127
    // with an empty name, with ".." or with no name must therefore find nothing; taking any file
    // with the right number would wrongly return this one.
    writePreset(127, "x");
    writePreset(13, "AC/DC"); // written as 013-AC_DC.kvp

    // Fifteen entries, of which six survive. Dropped are 5 (unreadable file), 7 (no file), the one
    // without a position, 128 and -1 (outside 0 to 127), the three for 127, and 12, whose name
    // turns into 012-.._escaped.kvp and so misses the escaped.kvp that does exist.
    auto details =
        loaded("<presets>" + presetEntry("10", "Lead") + presetEntry("0", "Clean") + presetEntry("99", "Solo") +
               presetEntry("9", "Crunch") + presetEntry("100", "Ambient") + presetEntry("5", "Broken") +
               presetEntry("7", "Absent") + presetEntry("", "NoPosition") + presetEntry("128", "Beyond") +
               presetEntry("-1", "Negative") + presetEntry("12", "../escaped") + presetEntry("127", "") +
               presetEntry("127", "..") + "<preset position=\"127\"/>" + presetEntry("13", "AC/DC") + "</presets>");
    const auto presets = details.getPresets(unitDescription());
    // Fatal on purpose: the loop below indexes expected by the size of presets, so a longer result
    // would read past its end.
    ASSERT_EQ(presets.size(), 6u);
    // The order is that of the entries in the index, not of the positions, and dropped entries
    // leave no gap.
    const std::pair<int, const char*> expected[] = {{10, "Lead"},  {0, "Clean"},     {99, "Solo"},
                                                    {9, "Crunch"}, {100, "Ambient"}, {13, "AC/DC"}};
    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ(presets[i].first, expected[i].first);
        EXPECT_EQ(presets[i].second.name, expected[i].second); // the index's name, not the file's
        EXPECT_EQ(presets[i].second.format, 4);
        EXPECT_EQ(presets[i].second.getParameter(PARAM_PRESET_MODE, -1),
                  unitPreset("").getParameter(PARAM_PRESET_MODE));
    }

    // A unit on major version 3 gets its presets in its own format.
    const auto legacy = details.getPresets(unitDescription(3));
    ASSERT_FALSE(legacy.empty());
    EXPECT_EQ(legacy.front().second.format, 3);

    // A unit with fewer presets drops the positions it lacks.
    auto small = unitDescription();
    // Positions run from 0 to presetCount - 1, so with 10 presets only 0 and 9 remain and position
    // 10 is already out.
    small.presetCount = 10;
    EXPECT_EQ(details.getPresets(small).size(), 2u);
}

TEST_F(Backups, CabinetEntriesArePresentOnlyWhenReadyOnTheComputer)
{
    FixtureLibrary library;
    // Each cabinet that must be refused fails one condition only: Corvid Blue is ready but in the
    // store, Halden 2x10 is on the computer but pending.
    library.add("Ashbourne 4x12", ecosystem::Cabinet::Computer, ecosystem::Cabinet::Ready);
    library.add("Corvid Blue", ecosystem::Cabinet::Store, ecosystem::Cabinet::Ready);
    library.add("Halden 2x10", ecosystem::Cabinet::Computer, ecosystem::Cabinet::Pending);
    library.add("Marrow 1x12", ecosystem::Cabinet::Computer, ecosystem::Cabinet::Ready);

    auto details = loaded("<cabinets><cabinet slot=\"0\"><name>Marrow 1x12</name></cabinet>"
                          "<cabinet slot=\"1\"><name>Corvid Blue</name></cabinet>"
                          "<cabinet slot=\"2\"><name>Halden 2x10</name></cabinet>"
                          "<cabinet slot=\"3\"><name>Unknown Box</name></cabinet>"
                          "<cabinet slot=\"4\"/>"
                          "<cabinet slot=\"5\"><name>Ashbourne 4x12</name></cabinet></cabinets>");
    // Both lists follow the index and not the library: Marrow 1x12 comes first although it was
    // added last. A name the library does not know counts as missing, while the entry without a
    // name appears in neither list.
    const auto cabinets = details.getCabinets(library);
    ASSERT_EQ(cabinets.present.size(), 2u);
    EXPECT_EQ(cabinets.present[0]->getName(), "Marrow 1x12");
    EXPECT_EQ(cabinets.present[1]->getName(), "Ashbourne 4x12");
    EXPECT_EQ(cabinets.missing, juce::StringArray({"Corvid Blue", "Halden 2x10", "Unknown Box"}));

    // An index without a cabinets section gives an empty result and is not an error.
    EXPECT_TRUE(loaded("").getCabinets(library).present.empty());
}

TEST_F(Backups, UserIREntriesGoToTheirBanksInOrderAndStayInsideTheFolder)
{
    // Banks are stored one lower than they are read, so 0 becomes 1 and 3 becomes 4, and an entry
    // without a bank attribute lands under 0. Adding one to 2147483647 would overflow an int; that
    // entry is dropped.
    auto details = loaded("<user-irs><ir bank=\"0\" slot=\"0\"><name>Room A</name></ir>"
                          "<ir bank=\"3\" slot=\"0\"><name>Hall</name></ir>"
                          "<ir bank=\"0\" slot=\"1\"><name>Room B</name></ir>"
                          "<ir slot=\"2\"><name>Unbanked</name></ir>"
                          "<ir bank=\"1\" slot=\"0\"><name>../../etc/passwd</name></ir>"
                          "<ir bank=\"1\" slot=\"1\"><name>..</name></ir>"
                          "<ir bank=\"1\" slot=\"2\"/>"
                          "<ir bank=\"1\" slot=\"3\" file=\"Room A_2_3.kvb\"><name>Room A</name></ir>"
                          "<ir bank=\"1\" slot=\"4\" file=\"../../outside.kvb\"><name>Fine</name></ir>"
                          "<ir bank=\"1\" slot=\"5\" file=\"..\"><name>Fine</name></ir>"
                          "<ir bank=\"1\" slot=\"6\"><name>C:\\evil</name></ir>"
                          "<ir bank=\"2147483647\" slot=\"3\"><name>Huge</name></ir></user-irs>");
    // For bank 2, separators and colons become "_" and the entry without a name is dropped. A name
    // gets its extension before it is cleaned, so ".." ends as "...kvb", a plain file name. A file
    // attribute is used without adding one, so ".." there is still the parent folder's name and
    // becomes "__".
    const auto banks = details.getUserIRFiles();
    const auto irs = folder.file("UserIRs");
    // The four keys are 0, 1, 2 and 4. A fifth would mean that the entry with the huge bank number
    // got through.
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_EQ(banks.at(1), juce::Array<juce::File>({irs.getChildFile("Room A.kvb"), irs.getChildFile("Room B.kvb")}));
    EXPECT_EQ(banks.at(4), juce::Array<juce::File>({irs.getChildFile("Hall.kvb")}));
    EXPECT_EQ(banks.at(0), juce::Array<juce::File>({irs.getChildFile("Unbanked.kvb")}));
    // Names and files from the index are looked up as the writer names them: one component.
    EXPECT_EQ(banks.at(2),
              juce::Array<juce::File>({irs.getChildFile(".._.._etc_passwd.kvb"), irs.getChildFile("...kvb"),
                                       irs.getChildFile("Room A_2_3.kvb"), irs.getChildFile(".._.._outside.kvb"),
                                       irs.getChildFile("__"), irs.getChildFile("C__evil.kvb")}));
    // getChildFile() resolves ".." and separators, so an equal parent shows that no name climbed
    // out of UserIRs or went down into a subfolder.
    for (const auto& [bank, files] : banks)
        for (const auto& file : files)
            EXPECT_EQ(file.getParentDirectory(), irs) << file.getFullPathName();
}

// Two IRs of one name (in two banks, or twice in one, or differing in case only) each get a
// file of their own; the later ones are recorded with "file" and read back from it.
TEST_F(Backups, SameNamedUserIRsGetFilesOfTheirOwn)
{
    BackupDetails details(folder.get());
    details.createHeader(unitDescription());
    const auto irs = folder.file("UserIRs");
    EXPECT_EQ(details.addUserIR(1, 0, "Room"), irs.getChildFile("Room.kvb"));
    EXPECT_EQ(details.addUserIR(2, 3, "Room"), irs.getChildFile("Room_2_3.kvb"));
    // Clashes with "Room" because case is ignored: on a file system that does the same, ROOM.kvb
    // and Room.kvb would be one file and the later IR would overwrite the earlier.
    EXPECT_EQ(details.addUserIR(2, 4, "ROOM"), irs.getChildFile("ROOM_2_4.kvb"));
    // The name itself is new, but its plain file, Room_2_3.kvb, was already given to the second
    // "Room". The clash test therefore has to look at the files handed out and not only at the
    // names, and bank 3, slot 0 is appended to give Room_2_3_3_0.kvb.
    EXPECT_EQ(details.addUserIR(3, 0, "Room_2_3"), irs.getChildFile("Room_2_3_3_0.kvb"));
    EXPECT_EQ(details.addUserIR(4, 1, "AC/DC"), irs.getChildFile("AC_DC.kvb"));
    ASSERT_TRUE(details.save());

    BackupDetails reread(folder.get());
    ASSERT_TRUE(reread.load());
    const auto* first = reread.getRoot()->getChildByName("user-irs")->getFirstChildElement();
    EXPECT_FALSE(first->hasAttribute("file")); // as every backup before
    // The names alone would send both "Room" entries to Room.kvb, so these results depend on the
    // recorded file attribute surviving the save.
    const auto banks = reread.getUserIRFiles();
    EXPECT_EQ(banks.at(1), juce::Array<juce::File>({irs.getChildFile("Room.kvb")}));
    EXPECT_EQ(banks.at(2),
              juce::Array<juce::File>({irs.getChildFile("Room_2_3.kvb"), irs.getChildFile("ROOM_2_4.kvb")}));
    EXPECT_EQ(banks.at(3), juce::Array<juce::File>({irs.getChildFile("Room_2_3_3_0.kvb")}));
    EXPECT_EQ(banks.at(4), juce::Array<juce::File>({irs.getChildFile("AC_DC.kvb")}));
}

// What is added is what the readers give back: bank 1 stored as 0 and read as 1.
TEST_F(Backups, AddedEntriesReadBack)
{
    BackupDetails details(folder.get());
    details.createHeader(unitDescription());
    details.addPreset(5, "Lead");
    details.addUserIR(1, 0, "Room A");
    details.addUserIR(4, 2, "Hall");
    // addPreset() only records the entry; the preset file is written separately. getPresets()
    // needs both, and drops an entry whose file is absent.
    writePreset(5, "Lead");
    ASSERT_TRUE(details.save());

    BackupDetails reread(folder.get());
    ASSERT_TRUE(reread.load());
    // Looks at the stored attributes directly, because the shift by one cancels out when writer
    // and reader are only tested together.
    const auto* ir = reread.getRoot()->getChildByName("user-irs")->getFirstChildElement();
    EXPECT_EQ(ir->getStringAttribute("bank"), "0");
    EXPECT_EQ(ir->getStringAttribute("slot"), "0");
    const auto banks = reread.getUserIRFiles();
    EXPECT_EQ(banks.at(1), juce::Array<juce::File>({folder.file("UserIRs/Room A.kvb")}));
    EXPECT_EQ(banks.at(4), juce::Array<juce::File>({folder.file("UserIRs/Hall.kvb")}));
    const auto presets = reread.getPresets(unitDescription());
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].first, 5);
    // The file holds the name "FROM FILE", so "Lead" can only have come from the index.
    EXPECT_EQ(presets[0].second.name, "Lead");
}

// Needs no fixture, since the functions tested are static and only turn text into text. Writer and
// readers both depend on these names, so a change here would make files in existing backups
// impossible to find.
TEST(BackupEntryNames, FileNamesAreOneSafeComponentAndSafeNamesStayAsTheyAre)
{
    // The position is padded with zeros to three digits: 7 gives 007, 42 gives 042, and 123 needs
    // none.
    EXPECT_EQ(BackupDetails::presetFileName(7, "Lead"), "007-Lead.kvp");
    EXPECT_EQ(BackupDetails::presetFileName(42, "Lead"), "042-Lead.kvp");
    EXPECT_EQ(BackupDetails::presetFileName(123, "Lead"), "123-Lead.kvp");
    EXPECT_EQ(BackupDetails::presetFileName(5, "AC/DC"), "005-AC_DC.kvp");
    EXPECT_EQ(BackupDetails::presetFileName(5, "../up"), "005-.._up.kvp");
    EXPECT_EQ(BackupDetails::userIRFileName("Room"), "Room.kvb");
    // A file name passed as the second argument takes the place of the IR name and is not given
    // another extension.
    EXPECT_EQ(BackupDetails::userIRFileName("Room", "Room_1_2.kvb"), "Room_1_2.kvb");
    // Separators, the colon and the tab become "_", one for one. Dots are replaced only when the
    // whole text is "." or "..", so "Lead..." and "..hidden" stay as they are, and an empty text
    // becomes "_" so that a component is never empty.
    const std::pair<const char*, const char*> rows[] = {{"", "_"},
                                                        {".", "_"},
                                                        {"..", "__"},
                                                        {"a/b", "a_b"},
                                                        {"a\\b", "a_b"},
                                                        {"/abs", "_abs"},
                                                        {"C:x", "C_x"},
                                                        {"tab\there", "tab_here"},
                                                        {"Lead", "Lead"},
                                                        {"Lead...", "Lead..."},
                                                        {"..hidden", "..hidden"},
                                                        {"A b (2)", "A b (2)"},
                                                        {"Ch\xc3\xa2teau", "Ch\xc3\xa2teau"}};
    // Both sides go through fromUTF8() because one row holds a two-byte UTF-8 character, which
    // must come out unchanged.
    for (const auto& [text, safe] : rows)
        EXPECT_EQ(BackupDetails::safeFileComponent(juce::String::fromUTF8(text)), juce::String::fromUTF8(safe)) << text;
}
} // namespace
