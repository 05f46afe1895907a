/*
 * Checks the process-wide logger: how a line is composed, where it goes, and how the log file is
 * prepared, written and copied. The LoggerFormat tests call static functions only, while the
 * LoggerTest fixture changes the shared logger's settings and puts them back afterwards. A write
 * goes to the standard output, to the debugger output and, once switched on, to the log file; the
 * tests catch the first with LogCapture, collect the second in a string array and read the third
 * back from disk. setLogFile() creates or shortens the file but does not switch file logging on.
 */
#include "ScopedRuntimeRoots.h"
#include "support/LogCapture.h"

#include "common/DiagnosticsSettings.h"
#include "common/Logger.h"

#include <gtest/gtest.h>

#include <regex>

using common::Logger;

namespace
{
// Covers only the shape, digits and separators, since the time of a real write is not known
// beforehand. It is a piece of a regular expression that goes into longer patterns, so literal
// brackets next to it need escaping.
const char* const stampPattern = R"(\d\d/\d\d/\d\d\d\d \d\d:\d\d:\d\d)";

// The whole text has to match, so an extra line or a missing line end fails.
bool matches(const juce::String& text, const std::string& pattern)
{
    return std::regex_match(text.toStdString(), std::regex(pattern));
}

// Reads the bytes as they are, so that carriage returns and line feeds can be compared exactly. A
// file that cannot be read gives an empty text.
juce::String readBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toString();
}

// Fills a file with a known byte pattern, so that any cut can be checked byte for byte.
juce::MemoryBlock patternOfSize(size_t size)
{
    juce::MemoryBlock block(size);
    auto* bytes = static_cast<juce::uint8*>(block.getData());
    // i * 7 alone repeats every 256 bytes, so a cut misplaced by 256 would not show. The i / 251
    // term shifts the pattern: byte 0 is 0, while byte 256 is 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (juce::uint8)((i * 7 + i / 251) & 0xff);
    return block;
}

// Puts the logger back as it was: the logger is one per process, shared by all tests here.
class LoggerTest : public ::testing::Test
{
protected:
    // The old settings are read in the initialisers, before the body overwrites them. Each test of
    // the fixture then starts with file logging off, the echo of file lines on, the default size
    // cap and a debugger output that collects into the array.
    LoggerTest()
        : oldFileLogging(logger.isFileLoggingEnabled()), oldEcho(logger.isDebuggerEchoOfFileLinesEnabled()),
          oldCap(logger.getSizeCap())
    {
        logger.setFileLoggingEnabled(false);
        logger.setDebuggerEchoOfFileLines(true);
        logger.setSizeCap(Logger::defaultSizeCap);
        logger.setDebuggerOutput([this](const juce::String& text) { debugger.add(text); });
    }

    ~LoggerTest() override
    {
        // The callback holds a pointer to this object, so it is taken away before the array it
        // adds to is destroyed.
        logger.setDebuggerOutput({});
        logger.setFileLoggingEnabled(oldFileLogging);
        logger.setDebuggerEchoOfFileLines(oldEcho);
        logger.setSizeCap(oldCap);
    }

    // A fresh log file in the temporary folder, with file logging on.
    juce::File startFileLogging()
    {
        const auto file = roots.folder().file("log/LogFile.txt");
        EXPECT_TRUE(logger.setLogFile(file));
        logger.setFileLoggingEnabled(true);
        return file;
    }

    // Writes a file of `size` bytes, lets setLogFile prepare it, and expects its last `kept`
    // bytes to remain, with no temporary file left beside it.
    void expectStartUpCut(const char* folder, size_t size, size_t kept)
    {
        SCOPED_TRACE(size);
        const auto file = roots.folder().file(juce::String(folder) + "/LogFile.txt");
        const auto original = patternOfSize(size);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithData(original.getData(), original.getSize()));
        EXPECT_TRUE(logger.setLogFile(file));
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        ASSERT_EQ(after.getSize(), kept);
        // Compares with the end of the original: for 1001 bytes of which 250 are kept, the
        // comparison starts at byte 751.
        EXPECT_EQ(std::memcmp(after.getData(), static_cast<const char*>(original.getData()) + (size - kept), kept), 0);
        EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }

    // Has to be declared before the old values, because members are initialised in order of
    // declaration and the constructor reads the logger for them.
    Logger& logger = Logger::getInstance();
    commontest::ScopedRuntimeRoots roots;
    juce::StringArray debugger;

private:
    bool oldFileLogging, oldEcho;
    juce::int64 oldCap;
};
} // namespace

TEST(LoggerFormat, LevelPrefixes)
{
    const std::pair<int, const char*> table[] = {{0, ": "}, {1, "[Warning]: "}, {2, "[Error]: "},
                                                 {3, ""},   {-1, ""},           {100, ""}};
    for (const auto& [level, prefix] : table)
        EXPECT_EQ(Logger::levelPrefix(level), prefix) << level;
}

TEST(LoggerFormat, ConsoleAndFileLines)
{
    const juce::String stamp = "02/01/2024 03:04:05";
    const juce::String text = "common::Foo::bar@12: hello";
    struct Case
    {
        int level;
        const char* console;
        const char* file;
    };
    // The console line is prefix, " - ", stamp, ":" and text, so level 0 shows two spaces after
    // its colon. The file line is stamp, prefix and text, so an unknown level, whose prefix is
    // empty, leaves nothing between stamp and text.
    const Case cases[] = {
        {0, ":  - 02/01/2024 03:04:05:common::Foo::bar@12: hello", "02/01/2024 03:04:05: common::Foo::bar@12: hello"},
        {1, "[Warning]:  - 02/01/2024 03:04:05:common::Foo::bar@12: hello",
         "02/01/2024 03:04:05[Warning]: common::Foo::bar@12: hello"},
        {2, "[Error]:  - 02/01/2024 03:04:05:common::Foo::bar@12: hello",
         "02/01/2024 03:04:05[Error]: common::Foo::bar@12: hello"},
        {3, " - 02/01/2024 03:04:05:common::Foo::bar@12: hello", "02/01/2024 03:04:05common::Foo::bar@12: hello"},
        {-1, " - 02/01/2024 03:04:05:common::Foo::bar@12: hello", "02/01/2024 03:04:05common::Foo::bar@12: hello"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Logger::composeConsoleLine(c.level, stamp, text), c.console) << c.level;
        EXPECT_EQ(Logger::composeFileLine(c.level, stamp, text), c.file) << c.level;
    }
}

TEST(LoggerFormat, TimeStampIsLocalDayMonthYearAndTime)
{
    // juce::Time counts months from zero, so 0 is January and 11 is December. Milliseconds are cut
    // off and not rounded, or 59.999 seconds would carry into the next year.
    EXPECT_EQ(Logger::formatTimeStamp(juce::Time(2024, 0, 2, 3, 4, 5, 678, true)), "02/01/2024 03:04:05");
    EXPECT_EQ(Logger::formatTimeStamp(juce::Time(1999, 11, 31, 23, 59, 59, 999, true)), "31/12/1999 23:59:59");
    EXPECT_TRUE(matches(Logger::timeStamp(), stampPattern)) << Logger::timeStamp();
}

TEST(LoggerFormat, FileLineEndsAreCrLf)
{
    // A line feed becomes CR LF, a pair already there is not doubled, and one line end is added
    // after the text. A lone "\n" therefore gives two.
    const std::pair<const char*, const char*> table[] = {
        {"one", "one\r\n"}, {"a\nb", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb\r\n"}, {"\n\nstars", "\r\n\r\nstars\r\n"},
        {"\n", "\r\n\r\n"}, {"", "\r\n"},
    };
    for (const auto& [line, written] : table)
        EXPECT_EQ(Logger::withFileLineEnds(line), written) << line;
}

TEST(LoggerFormat, QualifiedFunctionNames)
{
    // Return type, parameters and trailing const are dropped, while class and template arguments
    // stay. Commas and spaces inside a template return type must not split the name, and the first
    // parentheses of operator() belong to the name.
    const std::pair<const char*, const char*> table[] = {
        {"void common::Foo::bar(int) const", "common::Foo::bar"},
        {"static juce::String common::RuntimeEnvironment::getBuildDate()", "common::RuntimeEnvironment::getBuildDate"},
        {"std::map<int, juce::String> ns::Holder<int>::items(std::vector<int>)", "ns::Holder<int>::items"},
        {"int main(int, char**)", "main"},
        {"void ns::Functor::operator()(int)", "ns::Functor::operator()"},
        {"common::Foo::Foo()", "common::Foo::Foo"},
    };
    for (const auto& [pretty, name] : table)
        EXPECT_EQ(Logger::qualifiedFunctionName(pretty), name) << pretty;
    EXPECT_EQ(Logger::origin("void a::b()", 42), "a::b@42: ");
}

TEST_F(LoggerTest, ConsoleLineOnTheStandardOutput)
{
    const std::pair<int, std::string> table[] = {
        {0, ":  - "}, {1, R"(\[Warning\]:  - )"}, {2, R"(\[Error\]:  - )"}, {3, " - "}, {-4, " - "}};
    for (const auto& [level, prefix] : table)
    {
        testsupport::LogCapture out;
        logger.write(level, "f@1: the text");
        EXPECT_TRUE(matches(out.text(), prefix + stampPattern + ":f@1: the text\n")) << out.text();
    }
}

TEST_F(LoggerTest, MacrosComposeFunctionAndLine)
{
    testsupport::LogCapture out;
    // The macro has to stay on the line right after this one, or the expected number is wrong. The
    // expected text also holds the class name gtest makes from fixture and test name, so renaming
    // the test changes it.
    const int line = __LINE__ + 1;
    VQ_LOG_WARNING("careful " + juce::String(7));
    const auto expected =
        "LoggerTest_MacrosComposeFunctionAndLine_Test::TestBody@" + juce::String(line) + ": careful 7";
    EXPECT_TRUE(out.text().startsWith("[Warning]:  - ")) << out.text();
    EXPECT_TRUE(out.text().contains(expected)) << out.text();
}

TEST_F(LoggerTest, DebuggerReceivesConsoleLineEndAndFileLine)
{
    startFileLogging();
    {
        testsupport::LogCapture out;
        logger.write(1, "f@1: x");
    }
    // The console line and its line end arrive as two separate texts, and the file line follows
    // without a line end of its own.
    ASSERT_EQ(debugger.size(), 3) << debugger.joinIntoString("|");
    EXPECT_TRUE(matches(debugger[0], R"(\[Warning\]:  - )" + std::string(stampPattern) + ":f@1: x"));
    EXPECT_EQ(debugger[1], "\n");
    EXPECT_TRUE(matches(debugger[2], std::string(stampPattern) + R"(\[Warning\]: f@1: x)")) << debugger[2];
}

TEST_F(LoggerTest, DebuggerEchoOfFileLinesCanBeSwitchedOff)
{
    startFileLogging();
    logger.setDebuggerEchoOfFileLines(false);
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: x");
    }
    ASSERT_EQ(debugger.size(), 2) << debugger.joinIntoString("|");
    EXPECT_EQ(debugger[1], "\n");
}

TEST_F(LoggerTest, DiagnosticsSwitchStopsTheConsoleLineOnTheDebugger)
{
    auto& diagnostics = common::DiagnosticsSettings::getInstance();
    const bool old = diagnostics.isDebuggerOutputEnabled();
    // This switch is apart from the echo of file lines. It holds back the console line and its
    // line end, while the file line still reaches the debugger and the standard output is
    // unaffected.
    diagnostics.setDebuggerOutputEnabled(false);
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: no file yet");
        EXPECT_TRUE(out.text().contains("no file yet"));
    }
    EXPECT_TRUE(debugger.isEmpty()) << debugger.joinIntoString("|");

    startFileLogging();
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: with file");
    }
    // Put back before the ASSERT below, which could leave the test early and keep the process-wide
    // switch off.
    diagnostics.setDebuggerOutputEnabled(old);
    ASSERT_EQ(debugger.size(), 1) << debugger.joinIntoString("|");
    EXPECT_TRUE(matches(debugger[0], std::string(stampPattern) + ": f@1: with file")) << debugger[0];
}

TEST_F(LoggerTest, LinesBeforeFileLoggingReachOnlyConsoleAndDebugger)
{
    const auto file = roots.folder().file("log/LogFile.txt");
    ASSERT_TRUE(logger.setLogFile(file));
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: before");
        EXPECT_TRUE(out.text().contains("before"));
    }
    EXPECT_EQ(debugger.size(), 2);
    EXPECT_EQ(file.getSize(), 0);

    logger.setFileLoggingEnabled(true);
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: after");
    }
    const auto content = readBytes(file);
    EXPECT_FALSE(content.contains("before"));
    EXPECT_TRUE(content.contains("after"));
}

TEST_F(LoggerTest, FileLinesCarryStampPrefixAndCrLf)
{
    const auto file = startFileLogging();
    {
        testsupport::LogCapture out;
        logger.write(0, "f@1: info");
        logger.write(1, "f@2: two\nlines");
        logger.write(2, "f@3: bad");
        logger.write(3, "f@4: odd");
        logger.write(-1, "f@5: negative");
    }
    const std::string stamp = stampPattern;
    // Only the first line of a two-line text carries a stamp. The raw strings hold the line end as
    // regex escapes and the others hold the characters themselves; both match the same bytes.
    const auto expected = stamp + ": f@1: info\r\n" + stamp + R"(\[Warning\]: f@2: two\r\nlines\r\n)" + stamp +
                          R"(\[Error\]: f@3: bad\r\n)" + stamp + "f@4: odd\r\n" + stamp + "f@5: negative\r\n";
    const auto content = readBytes(file);
    EXPECT_TRUE(matches(content, expected)) << content;
}

TEST_F(LoggerTest, WriteToFileAppendsTheLineUnchanged)
{
    const auto file = startFileLogging();
    logger.setFileLoggingEnabled(false); // writeToFile does not look at the switch
    logger.writeToFile("plain");
    logger.writeToFile("second\nline");
    EXPECT_EQ(readBytes(file), "plain\r\nsecond\r\nline\r\n");
    // The debugger gets the text as it was passed in, with its plain line feed; the change to CR
    // LF is for the file only.
    EXPECT_EQ(debugger, juce::StringArray({"plain", "second\nline"}));
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedLosesTheLineQuietly)
{
    const auto file = startFileLogging();
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(file.createDirectory()); // a folder where the file was
    testsupport::LogCapture out;
    logger.write(2, "f@1: still on the console");
    EXPECT_TRUE(out.text().contains("still on the console"));
    EXPECT_TRUE(file.isDirectory());
}

TEST_F(LoggerTest, SetLogFileCreatesFileAndFolders)
{
    const auto file = roots.folder().file("deep/er/LogFile.txt");
    EXPECT_TRUE(logger.setLogFile(file));
    EXPECT_EQ(logger.getLogFile(), file);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_FALSE(logger.isFileLoggingEnabled()); // the application switches it on itself
}

TEST_F(LoggerTest, SetLogFileWithAnEmptyPathUsesTheApplicationDataFolder)
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    environment.setApplicationNames("Calvora Zadovo", "remote");
    // The folder takes the first of the two names given above. It does not exist yet, so
    // setLogFile() has to create it.
    const auto expected = roots.applicationDataRoot().getChildFile("Calvora Zadovo").getChildFile("LogFile.txt");
    ASSERT_FALSE(expected.getParentDirectory().exists());

    EXPECT_TRUE(logger.setLogFile({}));
    EXPECT_EQ(logger.getLogFile(), expected);
    EXPECT_TRUE(expected.existsAsFile());
}

TEST_F(LoggerTest, SetLogFileFailsWhenTheFileCannotBeMade)
{
    const auto blocker = roots.folder().file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    EXPECT_FALSE(logger.setLogFile(blocker.getChildFile("LogFile.txt")));

    const auto folder = roots.folder().file("a folder");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_FALSE(logger.setLogFile(folder));
}

TEST_F(LoggerTest, SetLogFileKeepsExistingContent)
{
    const auto file = roots.folder().file("LogFile.txt");
    ASSERT_TRUE(file.replaceWithText("earlier run\r\n"));
    EXPECT_TRUE(logger.setLogFile(file));
    logger.writeToFile("this run");
    EXPECT_EQ(readBytes(file), "earlier run\r\nthis run\r\n");
}

TEST_F(LoggerTest, StartUpCutAtTheRealCap)
{
    ASSERT_EQ(Logger::defaultSizeCap, 20971520);
    // A file of exactly 20971520 bytes stays whole. One byte more and only a quarter of the cap is
    // kept: 20971520 / 4 = 5242880.
    const std::pair<size_t, size_t> table[] = {{20971520, 20971520}, {20971521, 5242880}};
    for (const auto& [size, kept] : table)
    {
        expectStartUpCut("cut", size, kept);
    }
}

TEST_F(LoggerTest, StartUpCutKeepsTheLastQuarterOfASmallerCap)
{
    logger.setSizeCap(1000);
    // The part kept depends on the cap and not on the file: both 1001 and 5000 bytes shrink to
    // 1000 / 4 = 250.
    const std::pair<size_t, size_t> table[] = {{999, 999}, {1000, 1000}, {1001, 250}, {5000, 250}};
    for (const auto& [size, kept] : table)
    {
        expectStartUpCut("small", size, kept);
    }
}

TEST_F(LoggerTest, TheFileGrowsPastTheCapWhileRunning)
{
    logger.setSizeCap(100);
    const auto file = startFileLogging();
    testsupport::LogCapture out;
    // The cap acts in setLogFile() and not in write(). Each line takes 59 bytes with stamp, prefix
    // and line end, so twenty make 1180.
    for (int i = 0; i < 20; ++i)
        logger.write(0, "f@1: a line that makes the file grow");
    EXPECT_GT(file.getSize(), 100);
}

TEST_F(LoggerTest, HeaderDescribesTheMachine)
{
    common::RuntimeEnvironment::getInstance().setApplicationNames("Calvora Zadovo", "remote");
    const auto file = startFileLogging();
    logger.writeHeader();
    const auto content = readBytes(file);
    // The start time is read from the file itself, as it cannot be foreseen. It is checked for
    // shape and then put into the expected text, so everything else is compared exactly.
    const auto started =
        content.fromFirstOccurrenceOf("Log started: ", false, false).upToFirstOccurrenceOf("\r\n", false, false);
    EXPECT_TRUE(matches(started, stampPattern)) << content;
    const auto expected = "\r\n\r\n" + juce::String::repeatedString("*", 38) +
                          "\r\n"
                          "Calvora Zadovo\r\n"
                          "Log started: " +
                          started +
                          "\r\n"
                          "Operating System: " +
                          juce::SystemStats::getOperatingSystemName() +
                          "\r\n"
                          "64 bit\r\n"
                          "Display language: " +
                          juce::SystemStats::getDisplayLanguage() +
                          "\r\n"
                          "Num CPUs: " +
                          juce::String(juce::SystemStats::getNumCpus()) +
                          "\r\n"
                          "Num physical CPUs: " +
                          juce::String(juce::SystemStats::getNumPhysicalCpus()) +
                          "\r\n"
                          "\r\n\r\n";
    EXPECT_EQ(content, expected);
}

TEST_F(LoggerTest, EnableFileLoggingSwitchesOnAndWritesTheBanner)
{
    const auto file = roots.folder().file("LogFile.txt");
    ASSERT_TRUE(logger.setLogFile(file));
    // Unlike setFileLoggingEnabled(), this call also writes the header.
    EXPECT_TRUE(logger.enableFileLogging());
    EXPECT_TRUE(logger.isFileLoggingEnabled());
    EXPECT_TRUE(readBytes(file).contains("Log started: "));
}

TEST_F(LoggerTest, CopyLogFileToANewOrExistingDestination)
{
    const auto file = startFileLogging();
    logger.writeToFile("copied line");
    for (const auto& destination : {roots.folder().file("saved.txt"), roots.folder().file("existing.txt")})
    {
        if (destination.getFileName() == "existing.txt")
        {
            // Longer than the log, so a copy that only overwrote the beginning would leave a tail
            // behind.
            ASSERT_TRUE(destination.replaceWithText("old content that is longer than the log"));
        }
        EXPECT_TRUE(logger.copyLogFile(destination));
        EXPECT_EQ(readBytes(destination), readBytes(file));
    }
    // Nothing but the log folder and the two copies.
    EXPECT_EQ(roots.folder().get().getNumberOfChildFiles(juce::File::findFiles), 2);
}

TEST_F(LoggerTest, CopyLogFileOntoItselfCopiesNothing)
{
    const auto file = startFileLogging();
    logger.writeToFile("line");
    const auto before = readBytes(file);
    EXPECT_TRUE(logger.copyLogFile(file));
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(LoggerTest, CopyLogFileFailures)
{
    const auto file = startFileLogging();
    logger.writeToFile("line");

    const auto folder = roots.folder().file("a folder");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_FALSE(logger.copyLogFile(folder));
    EXPECT_TRUE(folder.isDirectory());

    const auto inMissingFolder = roots.folder().file("missing/saved.txt");
    // Unlike setLogFile(), copying does not create missing folders.
    EXPECT_FALSE(logger.copyLogFile(inMissingFolder));
    EXPECT_FALSE(inMissingFolder.getParentDirectory().exists());

    // With the log file gone, the existing destination must keep its content, so it may not be
    // emptied before the source has been read.
    const auto destination = roots.folder().file("saved.txt");
    ASSERT_TRUE(destination.replaceWithText("keep me"));
    ASSERT_TRUE(file.deleteFile());
    EXPECT_FALSE(logger.copyLogFile(destination));
    EXPECT_EQ(destination.loadFileAsString(), "keep me");
}
