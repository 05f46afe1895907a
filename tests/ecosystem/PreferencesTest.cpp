/*
 * Checks the preferences as a single instance that reads its XML file when it is created and
 * rewrites the file at each change. Because of that, a test must put its own file in place before
 * the first getInstance(), or call deleteInstance() and fetch the instance again to have the file
 * read anew. Exact bytes, access rights and leftover files are checked as well as values. Loading
 * tolerates a bad file by keeping the defaults, and a failed save leaves the values in memory.
 */
#include "StandInFixture.h"

#include "ecosystem/Preferences.h"
#include "support/LogCapture.h"

#include <sys/stat.h>

namespace
{
using ecosystem::Password;
using ecosystem::Preferences;

std::string fileBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    // Built from pointer and size, so line ends and zero bytes are kept as they are on disk. A
    // file that cannot be loaded gives an empty string.
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

int modeOf(const juce::File& file)
{
    struct stat info;
    // A missing file gives -1, which no permission value equals, so the comparison fails instead
    // of passing by accident.
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 0777);
}

class PreferencesFile : public ecosystemtest::StandInFixture
{
protected:
    juce::File file() const { return Preferences::getFile(); }

    // The assertion ends this helper alone: a failed write is reported, but the calling test runs
    // on.
    void write(const std::string& bytes) const { ASSERT_TRUE(file().replaceWithData(bytes.data(), bytes.size())); }
};

TEST_F(PreferencesFile, DefaultsAndNoFileUntilSomethingChanges)
{
    auto& preferences = Preferences::getInstance();
    // Being defined and being empty are different things: the flag and the folder are defined from
    // the start, as false and as an empty text, while login and password are undefined until set.
    EXPECT_TRUE(preferences.rememberMe.isDefined());
    EXPECT_FALSE(preferences.rememberMe.getValue());
    EXPECT_FALSE(preferences.rememberedLogin.isDefined());
    EXPECT_FALSE(preferences.rememberedPassword.isDefined());
    EXPECT_TRUE(preferences.userIRsFolder.isDefined());
    EXPECT_TRUE(preferences.userIRsFolder.getValue().isEmpty());
    EXPECT_EQ(juce::String("preferences.xml"), file().getFileName());
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getApplicationDataDirectory(), file().getParentDirectory());
    // Creating the instance and reading its values writes nothing; a file appears with the first
    // change.
    EXPECT_FALSE(file().exists());
}

TEST_F(PreferencesFile, TheRememberedLoginIsWrittenByteForByte)
{
    auto& preferences = Preferences::getInstance();
    const Password password("secret1");
    preferences.rememberMe.setValue(true);
    preferences.rememberedLogin.setValue("user@example.com");
    preferences.rememberedPassword.setValue(password);

    // Lines end with a carriage return and a line feed, except after the closing tag. The folder
    // is written although nobody set it, because it is defined from the start. The password is XML
    // itself and sits in a CDATA section, so its tags need no escaping.
    const std::string expected =
        "<properties>\r\n"
        "<property name=\"rememberMe\" defined=\"1\" type=\"bool\">1</property>\r\n"
        "<property name=\"rememberedLogin\" defined=\"1\" type=\"vq::String\">user@example.com</property>\r\n"
        "<property name=\"rememberedPassword\" defined=\"1\" type=\"Password\"><![CDATA[<sequence size=\"2\"><value>" +
        password.getDigest().toStdString() + "</value><value>" + password.getEnciphered().toStdString() +
        "</value></sequence>]]></property>\r\n"
        "<property name=\"userIRsFolder\" defined=\"1\" type=\"vq::String\"></property>\r\n"
        "</properties>";
    EXPECT_EQ(expected, fileBytes(file()));
    // Read and write for the owner, nothing for others, since the file holds a login.
    EXPECT_EQ(0600, modeOf(file()));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(1, file().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*.xml*") +
                     file().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.tmp"));

    // Forgetting to log in by itself keeps the login in the file.
    preferences.rememberMe.setValue(false);
    const auto afterLogout = fileBytes(file());
    EXPECT_NE(std::string::npos, afterLogout.find("type=\"bool\">0</property>\r\n"));
    EXPECT_NE(std::string::npos, afterLogout.find("user@example.com"));
    EXPECT_NE(std::string::npos, afterLogout.find(password.getEnciphered().toStdString()));

    // A later start reads it all back.
    Preferences::deleteInstance();
    // The values in memory went with the old instance, so whatever is found here was read from the
    // file. The earlier reference is dangling from this point on and must not be used.
    auto& again = Preferences::getInstance();
    EXPECT_FALSE(again.rememberMe.getValue());
    EXPECT_EQ(juce::String("user@example.com"), again.rememberedLogin.getValue());
    EXPECT_EQ(password, again.rememberedPassword.getValue());
    // Needed besides the comparison above, which ignores the enciphered copy.
    EXPECT_EQ(password.getEnciphered(), again.rememberedPassword.getValue().getEnciphered());
}

TEST_F(PreferencesFile, AnExistingOpenFileIsReplacedByAPrivateOne)
{
    write("<properties></properties>");
    // The file is made writable and then given mode 0644, readable by everybody. Finding 0600
    // after the change shows that a save does not take over the rights of the file it replaces.
    ASSERT_TRUE(file().setReadOnly(false));
    ::chmod(file().getFullPathName().toRawUTF8(), 0644);
    Preferences::getInstance().userIRsFolder.setValue("/home/user/IRs");
    EXPECT_EQ(0600, modeOf(file()));
    EXPECT_NE(std::string::npos, fileBytes(file()).find(">/home/user/IRs</property>"));
}

TEST_F(PreferencesFile, WhatTheFileSaysIsRead)
{
    // Covers four cases at once: defined values are taken, a property marked defined="0" stays
    // undefined, an unknown name is skipped without spoiling the rest, and a property the file
    // does not name keeps its default.
    write("<properties>\r\n<property name=\"rememberMe\" defined=\"1\" type=\"bool\">1</property>\r\n"
          "<property name=\"rememberedLogin\" defined=\"1\" type=\"vq::String\">a@b.com</property>\r\n"
          "<property name=\"rememberedPassword\" defined=\"0\" type=\"Password\"/>"
          "<property name=\"unknown\" defined=\"1\" type=\"bool\">1</property>\r\n"
          "</properties>");
    auto& preferences = Preferences::getInstance();
    EXPECT_TRUE(preferences.rememberMe.getValue());
    EXPECT_EQ(juce::String("a@b.com"), preferences.rememberedLogin.getValue());
    EXPECT_FALSE(preferences.rememberedPassword.isDefined());
    EXPECT_TRUE(preferences.userIRsFolder.isDefined()); // not named: stays as constructed
    // Reading wrote nothing.
    EXPECT_NE(std::string::npos, fileBytes(file()).find("unknown"));
}

TEST_F(PreferencesFile, UnreadableFilesLeaveTheDefaults)
{
    // The last entry is well-formed XML whose value is no bool, so the flag keeps its default of
    // false.
    const std::string bad[] = {"", "not xml",
                               "<properties><property name=\"rememberMe\" defined=\"1\" "
                               "type=\"bool\">maybe</property></properties>"};
    for (const auto& bytes : bad)
    {
        // The old instance has to go before the next one can read the new bytes; otherwise
        // getInstance() would return values from the previous round.
        Preferences::deleteInstance();
        write(bytes);
        testsupport::LogCapture log;
        auto& preferences = Preferences::getInstance();
        EXPECT_FALSE(preferences.rememberMe.getValue()) << bytes;
        EXPECT_FALSE(preferences.rememberedLogin.isDefined()) << bytes;
        // The next change replaces the file.
        preferences.rememberedLogin.setValue("x@y.com");
        // A file that could not be read does not block saving: the next change writes over it.
        EXPECT_NE(std::string::npos, fileBytes(file()).find("x@y.com")) << bytes;
    }
}

TEST_F(PreferencesFile, AFailedSaveIsLoggedAndKeepsTheValues)
{
    // A folder in the file's place, with something in it, cannot be replaced.
    ASSERT_TRUE(file().getChildFile("inside").create());
    testsupport::LogCapture log;
    auto& preferences = Preferences::getInstance();
    EXPECT_FALSE(preferences.rememberMe.getValue());
    // Setting the value tries to save, and that fails because of the folder. The failure is logged
    // and not passed to the caller, and the new value stays in force in memory.
    preferences.rememberMe.setValue(true);
    EXPECT_TRUE(preferences.rememberMe.getValue());
    // An explicit save does report the failure, through its result.
    EXPECT_FALSE(preferences.save());
    EXPECT_TRUE(log.text().contains("[Error]") && log.text().contains("ecosystem::Preferences::save@") &&
                log.text().contains("Cannot replace"))
        << log.text();
    EXPECT_TRUE(file().isDirectory());
    // A failed replacement must also clean up its temporary file, or each attempt would leave one
    // behind.
    EXPECT_EQ(0, file().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.tmp"));
}
} // namespace
