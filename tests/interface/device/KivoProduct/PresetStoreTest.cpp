/*
 * Checks how device presets and the last device state are written as XML files, found again by
 * name, renamed and deleted. Each PresetFiles test points HOME at a temporary folder, so the paths
 * PresetStore works out end up there. The tests write through PresetStore or drop raw text into
 * the folder, then look at the listed names, the files on disk and a marker string carried inside
 * the device element. Two rules run through them: the name attribute is a preset's identity while
 * the file name is only derived from it, and models sharing one folder are told apart by the
 * product attribute.
 */
#include "KivoProduct/PresetStore.h"

#include "XmlInput.h"
#include "common/FileNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The first string is the product attribute written to the files and matched without folding case;
// the second is the folder name below Ostrid.
const PresetIdentity dravik{"dravik", "Dravik"};
// Another model whose files share the folder, as two models with one display name would.
const PresetIdentity otherModel{"brask", "Dravik"};

// A home folder of the test's own, so the user's application-data folder is a fresh one.
class PresetFiles : public ::testing::Test
{
protected:
    // Where the application-data folder is expected while XDG_CONFIG_HOME gives no other place.
    juce::File appData() const { return home.get().getChildFile(".config"); }
    // Spelled out here rather than asked of PresetStore, so that getPresetFolder can be checked
    // against it.
    juce::File presets() const { return appData().getChildFile("Ostrid/Dravik/presets"); }

    // The marker is the only content that varies, so reading it back tells which of several writes
    // a file holds.
    static std::unique_ptr<juce::XmlElement> deviceWith(const char* marker)
    {
        auto device = std::make_unique<juce::XmlElement>("device");
        device->createNewChildElement("mixer")->setAttribute("marker", marker);
        return device;
    }

    // Turns a null device or one without a mixer into "(none)", so a failed read shows up as an
    // ordinary string mismatch instead of a crash. A mixer that lacks the attribute gives an empty
    // string, which is a different result.
    static juce::String markerOf(const juce::XmlElement* device)
    {
        if (device == nullptr || device->getChildByName("mixer") == nullptr)
            return "(none)";
        return device->getChildByName("mixer")->getStringAttribute("marker");
    }

    // What savePreset does with the file name of the name.
    bool save(const juce::String& name, const char* marker = "m", const PresetIdentity& identity = dravik)
    {
        // The file name comes from the name, but the name itself is passed on unchanged.
        // fileInFolder is used because juce::File::getChildFile takes a leading '~' as a home
        // folder path. The temporary device lives until the whole call has returned, so passing
        // its raw pointer is valid.
        return PresetStore::writePresetFile(common::fileInFolder(presets(), presetFileNameFor(name)),
                                            deviceWith(marker).get(), nullptr, name, identity);
    }

    juce::StringArray names(const PresetIdentity& identity = dravik) const
    {
        juce::StringArray list;
        PresetStore::getPresetNames(identity, list);
        return list;
    }

    // Lists folders as well as files, at every depth and with hidden ones included, so a leftover
    // temporary file or an emptied subfolder shows up in the comparison.
    juce::StringArray filesInPresets() const
    {
        juce::StringArray list;
        for (const auto& f : presets().findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
            list.add(f.getRelativePathFrom(presets()));
        // The order in which a folder is searched is not fixed; a case-sensitive sort gives the
        // tests a stable one, capitals first.
        list.sort(false);
        return list;
    }

    // Must stay the first member: homeVariable reads its path while being constructed, and members
    // are built in declaration order and destroyed in reverse, so the folder outlives both
    // variables.
    testsupport::TempFolder home;
    testsupport::ScopedEnvironmentVariable homeVariable{"HOME", home.get().getFullPathName().toRawUTF8()};
    // A value inherited from the shell running the tests would otherwise move the folder away from
    // .config.
    testsupport::ScopedEnvironmentVariable xdgVariable{"XDG_CONFIG_HOME", nullptr};
};

TEST(PresetFileName, IsAPlainFileNameInsideTheFolder)
{
    // Spaces and forbidden characters go before the cut to 20 characters. "A preset name of thirty
    // chars!" gives "apresetnameofthirtyc"; cutting first would leave only "apresetnameofthi". A
    // name with nothing left gives an empty string, not ".xml", which lets a caller tell that
    // there is no usable file name.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"My Preset", "mypreset.xml"},
        {"MY PRESET", "mypreset.xml"},
        {"A preset name of thirty chars!", "apresetnameofthirtyc.xml"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst.xml"},
        {"../../etc/passwd", "etcpasswd.xml"},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij.xml"},
        {"Tab\tand\nnewline", "tabandnewline.xml"},
        {".hidden", "hidden.xml"},
        {"~Stage", "~stage.xml"}, // taken literally inside the folder, never as a home folder
        {"Größe 2", "größe2.xml"},
        {"///", ""},
        {"...", ""},
        {"   ", ""},
        {"", ""},
    };
    // The literals hold UTF-8 beyond ASCII, as in "Größe 2", which the plain juce::String
    // constructor for char pointers does not accept; hence fromUTF8 on both sides.
    for (const auto& c : cases)
        EXPECT_EQ(juce::String::fromUTF8(c.expected), presetFileNameFor(juce::String::fromUTF8(c.name))) << c.name;
}

TEST_F(PresetFiles, FoldersLieBelowTheApplicationDataFolder)
{
    EXPECT_EQ(presets(), PresetStore::getPresetFolder(dravik));
    // The state file lies beside the presets folder, not in it, so it is outside the folder that
    // is searched for presets.
    EXPECT_EQ(appData().getChildFile("Ostrid/Dravik/state.xml"), PresetStore::getStateFile(dravik));
    EXPECT_EQ(0, names().size()); // a missing folder lists nothing
    EXPECT_FALSE(PresetStore::presetExists("x", dravik));
}

TEST_F(PresetFiles, XdgConfigHomeTakesThePlaceOfTheApplicationDataFolderWhenAbsolute)
{
    // Still below the temporary home, so the files written there stay within the test's own
    // folder.
    const auto configured = home.get().getChildFile("elsewhere");
    const struct
    {
        juce::String value;
        juce::File expectedRoot;
    } cases[] = {
        {configured.getFullPathName(), configured},
        {"relative/config", appData()}, // not absolute: ignored
        {"~/config", appData()},
        {"", appData()},
    };
    for (const auto& c : cases)
    {
        // Set anew for each row and ended with it, so no row sees the value of the one before. The
        // last row sets the variable to an empty string, which must act like no value at all.
        testsupport::ScopedEnvironmentVariable variable("XDG_CONFIG_HOME", c.value.toRawUTF8());
        EXPECT_EQ(c.expectedRoot.getChildFile("Ostrid/Dravik/state.xml"), PresetStore::getStateFile(dravik)) << c.value;
        EXPECT_EQ(c.expectedRoot.getChildFile("Ostrid/Dravik/presets"), PresetStore::getPresetFolder(dravik))
            << c.value;
    }
    // Stays in force to the end of the test, because the write, the listing and the checks below
    // must all resolve to the same root.
    testsupport::ScopedEnvironmentVariable variable("XDG_CONFIG_HOME", configured.getFullPathName().toRawUTF8());
    ASSERT_TRUE(PresetStore::writePresetFile(PresetStore::getPresetFolder(dravik).getChildFile("stage.xml"),
                                             deviceWith("m").get(), nullptr, "Stage", dravik));
    EXPECT_TRUE(configured.getChildFile("Ostrid/Dravik/presets/stage.xml").existsAsFile());
    EXPECT_EQ(names(), juce::StringArray("Stage"));
    // Nothing may be created in the default place while another root is configured.
    EXPECT_FALSE(appData().exists());
}

TEST_F(PresetFiles, SavedPresetHasItsFormAndNameAndSharesTheFileOfEqualNames)
{
    ASSERT_TRUE(save("My Preset", "first"));
    const auto file = presets().getChildFile("mypreset.xml");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Parsed directly instead of through PresetStore, so the written form is checked apart from
    // the store's own reading of it.
    auto document = KivoXml::parseXmlInputFile(file);
    ASSERT_NE(nullptr, document);
    EXPECT_TRUE(document->hasTagName("preset"));
    // In the order they are written, since the loop below compares by index. An attribute added to
    // the format, or moved, must be changed here too.
    const char* attributes[][2] = {{"company", "ostrid ltd"},
                                   {"product", "dravik"},
                                   {"schema-version", "0.1.0"},
                                   {"software-version", "4.0.9"},
                                   {"name", "My Preset"}};
    // Stops the test before the loop when the count differs, as the indices 0 to 4 rely on it.
    ASSERT_EQ(5, document->getNumAttributes());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(juce::String(attributes[i][0]), document->getAttributeName(i));
        EXPECT_EQ(juce::String(attributes[i][1]), document->getAttributeValue(i));
    }
    EXPECT_EQ(juce::String("first"), markerOf(document->getChildByName("device")));
    // With nullptr as the third argument the preset holds nothing besides its device.
    EXPECT_EQ(1, document->getNumChildElements());

    // Both names give mypreset.xml, so the second save replaces the first: one file remains, with
    // the new name and the new device.
    ASSERT_TRUE(save("MY PRESET", "second"));
    EXPECT_EQ(juce::StringArray({"mypreset.xml"}), filesInPresets());
    EXPECT_EQ(juce::StringArray({"MY PRESET"}), names());
    EXPECT_EQ(juce::String("second"), markerOf(PresetStore::readDeviceElementFromFile(file, dravik).get()));
}

TEST_F(PresetFiles, LongNamesKeepTheirNameAndCutTheFileName)
{
    const juce::String name = "A preset name of thirty chars!";
    ASSERT_EQ(30, name.length());
    // Writing keeps all 30 characters in the name attribute and shortens only the file name.
    // renamePreset differs: it cuts the name itself to 20, as RenameCases shows.
    ASSERT_TRUE(save(name));
    EXPECT_TRUE(presets().getChildFile("apresetnameofthirtyc.xml").existsAsFile());
    EXPECT_EQ(juce::StringArray({name}), names());
}

TEST_F(PresetFiles, EmptyNameTakesTheFileName)
{
    // The "elsewhere" folder does not exist yet, so the write has to create it. The name is then
    // taken from the file name without its extension, keeping capitals and space: "Live Set".
    const auto file = home.get().getChildFile("elsewhere/Live Set.xml");
    ASSERT_TRUE(PresetStore::writePresetFile(file, deviceWith("x").get(), nullptr, {}, dravik));
    auto document = KivoXml::parseXmlInputFile(file);
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(juce::String("Live Set"), document->getStringAttribute("name"));
}

TEST_F(PresetFiles, ListingSortsByCharacterCodeAndSkipsForeignFiles)
{
    ASSERT_TRUE(save("apple"));
    ASSERT_TRUE(save("Zed"));
    ASSERT_TRUE(save("mango", "m", otherModel));
    // The same name in a subfolder appears twice.
    ASSERT_TRUE(PresetStore::writePresetFile(presets().getChildFile("old/apple.xml"), deviceWith("o").get(), nullptr,
                                             "apple", dravik));
    // The company is compared with case, so this file is left out although its product matches.
    presets()
        .getChildFile("capitals.xml")
        .replaceWithText("<preset company=\"OSTRID LTD\" product=\"dravik\" name=\"Capitals\"><device/></preset>");
    // Without a name attribute a preset is not listed, not even as an empty entry.
    presets().getChildFile("noname.xml").replaceWithText("<preset company=\"ostrid ltd\" product=\"dravik\"/>");
    presets().getChildFile("broken.xml").replaceWithText("<preset company=\"ostrid ltd\"");
    presets()
        .getChildFile("notes.txt")
        .replaceWithText("<preset company=\"ostrid ltd\" product=\"dravik\" name=\"T\"/>");
    // Has the form of a hidden juce::TemporaryFile, such as an interrupted write could leave
    // behind; it must not appear as a preset even though its content is valid.
    presets()
        .getChildFile(".zed_temp1.xml")
        .replaceWithText("<preset company=\"ostrid ltd\" product=\"dravik\" name=\"Temp\"/>");
    // One file may hold presets of several models; each is listed only for its own product.
    presets()
        .getChildFile("both.xml")
        .replaceWithText("<presets>"
                         "<preset company=\"ostrid ltd\" product=\"brask\" name=\"Brask\"/>"
                         "<preset company=\"ostrid ltd\" product=\"dravik\" name=\"Both\"/>"
                         "</presets>");

    // Capitals come before small letters by code: 'B' is 66, 'Z' is 90 and 'a' is 97. "apple"
    // stands twice because apple.xml and old/apple.xml both carry it.
    EXPECT_EQ(juce::StringArray({"Both", "Zed", "apple", "apple"}), names());
    EXPECT_EQ(juce::StringArray({"Brask", "mango"}), names(otherModel));
    EXPECT_TRUE(PresetStore::presetExists("Zed", dravik));
    EXPECT_FALSE(PresetStore::presetExists("zed", dravik));
    EXPECT_FALSE(PresetStore::presetExists("Capitals", dravik));
    // Of the two files named "apple", the one directly in the folder is found, not the one in the
    // subfolder.
    EXPECT_EQ(presets().getChildFile("apple.xml"), PresetStore::findPresetFile("apple", dravik));
    // An empty name finds nothing, although noname.xml is a preset without a name.
    EXPECT_EQ(juce::File(), PresetStore::findPresetFile("", dravik));
}

TEST_F(PresetFiles, DeleteRemovesEveryFileOfTheName)
{
    ASSERT_TRUE(save("apple"));
    ASSERT_TRUE(save("Apple Pie"));
    ASSERT_TRUE(PresetStore::writePresetFile(presets().getChildFile("old/x.xml"), deviceWith("o").get(), nullptr,
                                             "apple", dravik));
    ASSERT_TRUE(PresetStore::writePresetFile(presets().getChildFile("brask.xml"), deviceWith("o").get(), nullptr,
                                             "apple", otherModel));
    // Matches by name attribute and product, not by file name: apple.xml and old/x.xml both go,
    // while brask.xml has the same name but belongs to the other model and stays.
    EXPECT_TRUE(PresetStore::deletePreset("apple", dravik));
    EXPECT_EQ(juce::StringArray({"Apple Pie"}), names());
    EXPECT_EQ(juce::StringArray({"apple"}), names(otherModel));
}

TEST_F(PresetFiles, RenameCases)
{
    // The steps below build on each other: every successful rename changes the names and files
    // that the later lines expect.
    ASSERT_TRUE(save("Alpha", "alpha"));
    ASSERT_TRUE(save("Beta", "beta"));
    ASSERT_TRUE(save("b", "small b"));

    EXPECT_FALSE(PresetStore::renamePreset("Gamma", "Delta", dravik)); // no such preset
    EXPECT_FALSE(PresetStore::renamePreset("Alpha", "Beta", dravik));  // the name exists
    EXPECT_FALSE(PresetStore::renamePreset("Alpha", "", dravik));
    EXPECT_FALSE(PresetStore::renamePreset("Alpha", "/../", dravik)); // no file name left
    // "B" is a new name, but its file holds the preset "b": it is not overwritten.
    EXPECT_FALSE(PresetStore::renamePreset("Alpha", "B", dravik));
    // All five refused renames must leave both the names and the files as they were.
    EXPECT_EQ(juce::StringArray({"Alpha", "Beta", "b"}), names());
    EXPECT_EQ(juce::StringArray({"alpha.xml", "b.xml", "beta.xml"}), filesInPresets());

    // A change of letter case stays in its file.
    EXPECT_TRUE(PresetStore::renamePreset("Alpha", "ALPHA", dravik));
    EXPECT_EQ(juce::StringArray({"ALPHA", "Beta", "b"}), names());
    EXPECT_EQ(juce::String("alpha"),
              markerOf(PresetStore::readDeviceElementFromFile(presets().getChildFile("alpha.xml"), dravik).get()));

    // 25 characters keep 20; the file moves to the new name's file, within the folder.
    EXPECT_TRUE(PresetStore::renamePreset("ALPHA", "../Twenty five chars long", dravik));
    // The name is cut before the file name is made from it. "../Twenty five chars long" becomes
    // "../Twenty five chars", which gives twentyfivechars.xml; made from the full name, the file
    // would be twentyfivecharslong.xml, whose 19 characters need no cut.
    EXPECT_EQ(juce::StringArray({"../Twenty five chars", "Beta", "b"}), names());
    EXPECT_EQ(juce::StringArray({"b.xml", "beta.xml", "twentyfivechars.xml"}), filesInPresets());
    EXPECT_EQ(
        juce::String("alpha"),
        markerOf(PresetStore::readDeviceElementFromFile(presets().getChildFile("twentyfivechars.xml"), dravik).get()));
    // The "../" stays in the visible name but must not carry the file up into the parent folder.
    EXPECT_FALSE(appData().getChildFile("Ostrid/Dravik/twentyfivechars.xml").exists());

    // A name beginning with '~' names a file like any other, inside the folder.
    EXPECT_TRUE(PresetStore::renamePreset("b", "~Stage", dravik));
    EXPECT_EQ(juce::StringArray({"../Twenty five chars", "Beta", "~Stage"}), names());
    // '~' has code 126, above all the letters, so it sorts last.
    EXPECT_EQ(juce::StringArray({"beta.xml", "twentyfivechars.xml", "~stage.xml"}), filesInPresets());
    ASSERT_TRUE(save("~Live", "live"));
    EXPECT_TRUE(PresetStore::presetExists("~Live", dravik));
    // getChildFile("~live.xml") would be read as a home folder path and miss the file.
    EXPECT_EQ(
        juce::String("live"),
        markerOf(PresetStore::readDeviceElementFromFile(common::fileInFolder(presets(), "~live.xml"), dravik).get()));
}

TEST_F(PresetFiles, NamesWithCharactersXmlCannotHoldAreSavedReplacedAndReadBack)
{
    // A control character and a lone surrogate; written as references the whole file would read
    // as empty. The rule of every XML writer writes each as U+FFFD.
    const auto replacement = juce::String::charToString(0xFFFD);
    // XML 1.0 permits neither U+0001 nor a surrogate such as U+D800, not even as a numeric
    // reference.
    const auto name = "Stage" + juce::String::charToString(1) + "A" + juce::String::charToString(0xD800);
    ASSERT_TRUE(save(name, "controls"));
    // The listed name is the one written, so it differs from the one passed to save.
    EXPECT_EQ(juce::StringArray("Stage" + replacement + "A" + replacement), names());
    // Built from the original name, as save does, to arrive at the same file.
    const auto file = common::fileInFolder(presets(), presetFileNameFor(name));
    EXPECT_EQ(juce::String("controls"), markerOf(PresetStore::readDeviceElementFromFile(file, dravik).get()));
}

TEST_F(PresetFiles, RenameOfAFileInASubfolderMovesItToTheFolder)
{
    ASSERT_TRUE(PresetStore::writePresetFile(presets().getChildFile("old/Legacy Name.xml"), deviceWith("l").get(),
                                             nullptr, "Legacy", dravik));
    EXPECT_TRUE(PresetStore::renamePreset("Legacy", "Current", dravik));
    // Only the file moves; the emptied "old" folder stays and is listed because filesInPresets
    // includes folders.
    EXPECT_EQ(juce::StringArray({"current.xml", "old"}), filesInPresets());
    EXPECT_EQ(juce::StringArray({"Current"}), names());
}

TEST_F(PresetFiles, FailedWritesLeaveTheFileAsItWasAndSaySo)
{
    ASSERT_TRUE(save("Keep", "old"));
    const auto file = presets().getChildFile("keep.xml");
    // The full text is kept, so even a partial rewrite of keep.xml by the failing calls would
    // show.
    const auto before = file.loadFileAsString();

    // The preset folder cannot be made: a file stands where it should be.
    ASSERT_TRUE(home.get().getChildFile("blocked2").replaceWithText("x"));
    EXPECT_FALSE(PresetStore::writePresetFile(home.get().getChildFile("blocked2/p.xml"), deviceWith("n").get(), nullptr,
                                              "P", dravik));

    // The target is a folder: the rename into place fails, the old file is untouched.
    ASSERT_TRUE(presets().getChildFile("folder.xml/inside").createDirectory());
    EXPECT_FALSE(PresetStore::writePresetFile(presets().getChildFile("folder.xml"), deviceWith("n").get(), nullptr,
                                              "Folder", dravik));
    EXPECT_EQ(before, file.loadFileAsString());
    // No temporary file is left behind, hidden or not.
    EXPECT_EQ(juce::StringArray({"folder.xml", "folder.xml/inside", "keep.xml"}), filesInPresets());

    // The state file likewise.
    ASSERT_TRUE(PresetStore::getStateFile(dravik).getChildFile("inside").createDirectory());
    EXPECT_FALSE(PresetStore::saveState(deviceWith("s").get(), nullptr, dravik));
}

TEST_F(PresetFiles, StateKeepsTheEntriesOfOtherModels)
{
    // No state file exists yet; reading gives null rather than an empty element.
    EXPECT_EQ(nullptr, PresetStore::readStateDeviceSettings(dravik));
    // Lives on the stack, goes into two saves and is compared afterwards, so saveState must
    // neither take ownership of it nor change it.
    juce::XmlElement gui("gui");
    gui.setAttribute("gui-type", "modern");
    gui.setAttribute("window-open", 1);
    ASSERT_TRUE(PresetStore::saveState(deviceWith("brask").get(), nullptr, otherModel));
    ASSERT_TRUE(PresetStore::saveState(deviceWith("first").get(), &gui, dravik));
    ASSERT_TRUE(PresetStore::saveState(deviceWith("second").get(), &gui, dravik));

    auto document = KivoXml::parseXmlInputFile(PresetStore::getStateFile(dravik));
    ASSERT_NE(nullptr, document);
    EXPECT_TRUE(document->hasTagName("presets"));
    // Three saves for two models leave two entries: the second save for dravik replaces its own
    // entry, and brask keeps its place in front.
    ASSERT_EQ(2, document->getNumChildElements());
    EXPECT_EQ(juce::String("brask"), document->getChildElement(0)->getStringAttribute("product"));
    EXPECT_EQ(juce::String("dravik"), document->getChildElement(1)->getStringAttribute("product"));
    // Unlike a preset, a state entry carries no name.
    EXPECT_FALSE(document->getChildElement(1)->hasAttribute("name"));

    EXPECT_EQ(juce::String("second"), markerOf(PresetStore::readStateDeviceSettings(dravik).get()));
    EXPECT_EQ(juce::String("brask"), markerOf(PresetStore::readStateDeviceSettings(otherModel).get()));
    auto readGui = PresetStore::readStateGuiSettings(dravik);
    ASSERT_NE(nullptr, readGui);
    // With false, the order of the attributes has to match as well as their values.
    EXPECT_TRUE(readGui->isEquivalentTo(&gui, false));
    // This model was saved with nullptr for its gui, so there is nothing to read, and the gui of
    // the other model must not be returned in its place.
    EXPECT_EQ(nullptr, PresetStore::readStateGuiSettings(otherModel));
}

TEST_F(PresetFiles, AStateFileOfAnotherFormIsKeptInsideTheCollection)
{
    const auto state = PresetStore::getStateFile(dravik);
    ASSERT_TRUE(state.getParentDirectory().createDirectory());
    // A single preset as the root instead of a "presets" collection. Saving for dravik must wrap
    // it, so that the entry for brask survives beside the new one.
    ASSERT_TRUE(state.replaceWithText("<preset company=\"ostrid ltd\" product=\"brask\"><device/></preset>"));
    ASSERT_TRUE(PresetStore::saveState(deviceWith("d").get(), nullptr, dravik));
    EXPECT_NE(nullptr, PresetStore::readStateDeviceSettings(otherModel));
    EXPECT_EQ(juce::String("d"), markerOf(PresetStore::readStateDeviceSettings(dravik).get()));

    // A damaged state file is replaced.
    ASSERT_TRUE(state.replaceWithText("<presets><preset"));
    // Text that does not parse reads as no state at all; the next save starts a fresh file instead
    // of failing.
    EXPECT_EQ(nullptr, PresetStore::readStateDeviceSettings(dravik));
    ASSERT_TRUE(PresetStore::saveState(deviceWith("e").get(), nullptr, dravik));
    EXPECT_EQ(juce::String("e"), markerOf(PresetStore::readStateDeviceSettings(dravik).get()));
}

TEST_F(PresetFiles, DeviceElementFromAnyPresetFormFile)
{
    const auto file = home.get().getChildFile("any.xml");
    // The first preset that matches company and product is used. In the second row "b" is passed
    // over as brask's, "c" is taken and the later "d" is ignored. Both attributes are compared
    // with case, so "Ostrid Ltd" and "Dravik" do not match.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<preset company=\"ostrid ltd\" product=\"dravik\"><device><mixer marker=\"a\"/></device></preset>", "a"},
        {"<presets><preset company=\"ostrid ltd\" product=\"brask\"><device><mixer marker=\"b\"/></device></preset>"
         "<preset company=\"ostrid ltd\" product=\"dravik\"><device><mixer marker=\"c\"/></device></preset>"
         "<preset company=\"ostrid ltd\" product=\"dravik\"><device><mixer marker=\"d\"/></device></preset></presets>",
         "c"},
        {"<preset company=\"Ostrid Ltd\" product=\"dravik\"><device><mixer marker=\"e\"/></device></preset>", "(none)"},
        {"<preset company=\"ostrid ltd\" product=\"Dravik\"><device><mixer marker=\"f\"/></device></preset>", "(none)"},
        {"<other><preset company=\"ostrid ltd\" product=\"dravik\"><device/></preset></other>", "(none)"},
        {"<preset company=\"ostrid ltd\" product=\"dravik\"/>", "(none)"},
        {"not xml", "(none)"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(juce::String(c.expected), markerOf(PresetStore::readDeviceElementFromFile(file, dravik).get()))
            << c.text;
    }
    // A file that does not exist gives null, as one without a matching preset does.
    EXPECT_EQ(nullptr, PresetStore::readDeviceElementFromFile(home.get().getChildFile("missing.xml"), dravik));
}
} // namespace
