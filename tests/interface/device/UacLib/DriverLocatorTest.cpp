/*
 * Checks how the driver is located from text files: an identifier parsed from ini text, a search
 * for the ini file down a folder tree, and paths read from registry-style lines. The file tests
 * build what they need in a temporary folder of their own, while the parser gets plain strings.
 * Nothing found shows up as an empty string or a default juce::File, so the tests compare values
 * and expect no error.
 */
#include "UacLib/DriverLocator.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace UacLib;

TEST(CustomIniTest, InterfaceIdentifierTable)
{
    struct Case
    {
        const char* text;
        const char* identifier;
    };
    // The marker matches in any letter case but needs its spaces around the equals sign. The
    // result runs from the brace to the first closing one, or to the end of the text when none
    // follows, and the first marker wins.
    const Case cases[] = {
        {"[Driver]\nInterfaceGUID = {ABC-123}\n", "{ABC-123}"},
        {"interfaceguid = {abc}", "{abc}"},
        {"INTERFACEGUID = {X}", "{X}"},
        {"InterfaceGUID = {first} and } more }", "{first}"},
        {"InterfaceGUID = {unclosed\nrest of file", "{unclosed\nrest of file"},
        {"InterfaceGUID={no-spaces}", ""},
        {"no marker at all", ""},
        {"", ""},
        {"a=1\nInterfaceGUID = {1}\nInterfaceGUID = {2}", "{1}"},
        {"InterfaceGUID = ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInterfaceIdentifier(c.text), juce::String(c.identifier)) << c.text;
}

TEST(CustomIniTest, SearchIsDepthFirstAndIgnoresLetterCase)
{
    testsupport::TempFolder folder;
    EXPECT_EQ(findCustomIni(folder.get()), juce::File());
    EXPECT_EQ(findCustomIni(folder.file("missing")), juce::File());

    folder.file("a/b/c").createDirectory();
    folder.file("a/b/c/Custom.INI").create();
    EXPECT_EQ(findCustomIni(folder.get()), folder.file("a/b/c/Custom.INI"));

    folder.file("custom.ini.bak").create();
    folder.file("notcustom.ini").create();
    EXPECT_EQ(findCustomIni(folder.get()), folder.file("a/b/c/Custom.INI")) << "the name must match whole";
}

TEST(CustomIniTest, LinkedFoldersAreNotEntered)
{
    testsupport::TempFolder folder;
    folder.file("real").createDirectory();
    // Makes real/loop point back at the top folder. The assertion matters because without the link
    // the search would find nothing anyway and the test would prove nothing.
    ASSERT_TRUE(folder.get().createSymbolicLink(folder.file("real/loop"), true));
    EXPECT_EQ(findCustomIni(folder.get()), juce::File()) << "a link back to the top ends, finding nothing";
}

TEST(RegistrySettingsTest, ValuesByKeyAndDefaultValues)
{
    testsupport::TempFolder folder;
    const auto file = folder.file("registry.ini");
    // A line splits at its first equals sign, so /opt/p=q keeps its second one. The {LONG} value
    // has 1 + 259 = 260 characters, which is already too many.
    file.replaceWithText("; comment\n"
                         "# another\n"
                         "HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32\\=/opt/driver/lib.so\n"
                         "hkey_classes_root\\clsid\\{b}\\inprocserver32\\=relative/lib.so\n"
                         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir=/opt/p=q\n"
                         "HKEY_CLASSES_ROOT\\CLSID\\{LONG}\\InprocServer32\\=/" +
                         juce::String::repeatedString("x", 259) + "\n" + "no equals sign here\n");
    const auto settings = RegistrySettings::load(file);
    EXPECT_EQ(settings.getClassLibraryPath("{A}"), "/opt/driver/lib.so");
    // The file spells this key in lower case, and its relative path is resolved against the folder
    // holding the ini file.
    EXPECT_EQ(settings.getClassLibraryPath("{B}"), folder.file("relative/lib.so").getFullPathName());
    EXPECT_EQ(settings.getProgramFilesFolder(), "/opt/p=q");
    EXPECT_EQ(settings.getClassLibraryPath("{LONG}"), "") << "longer than a registry string holds";
    EXPECT_EQ(settings.getClassLibraryPath("{C}"), "");
    EXPECT_EQ(settings.getClassLibraryPath(""), "");
    EXPECT_EQ(RegistrySettings::load(folder.file("missing.ini")).getProgramFilesFolder(), "");
}
