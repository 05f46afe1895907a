// The runner window's settings file: its exact text, round trips, lenient reading, and what
// happens to a file that cannot be read.
#include "HarnessTestSupport.h"

#include "common/RuntimeEnvironment.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "vqtesting/RunnerSettingsFile.h"
#include "vqtesting/TestCaseModel.h"

using harnesstest::ScriptedSuite;
using Options = testing::RunnerSettingsFile::Options;

namespace
{
// The names hold an ampersand, quotes and angle brackets, so each test that writes or reads them
// also covers XML escaping.
struct Suites
{
    Suites()
    {
        for (const auto* name : {"t1", "t2"})
            mixers.add(name, [](ScriptedSuite&) {});
        presets.add("load & save", [](ScriptedSuite&) {});
    }
    ScriptedSuite mixers{"Mixers"};
    ScriptedSuite presets{"Presets \"quoted\" <x>"};
};

// The suites sit in a base class because bases are constructed before members and destroyed after
// them. The model can thus take their addresses and never outlives them.
struct SettingsFixture : Suites
{
    testing::TestCaseModel model{{&mixers, &presets}};
    testsupport::TempFolder folder;
    // This is only a path at first. Tests that write the file themselves create its parent folder
    // beforehand, while save() has to manage without that.
    juce::File file = folder.file("Development/runner.conf");

    // Returns a reference into the model, so a test can set a flag through it as well as read it.
    // The suite and test must be in the model, since the result of the lookup is dereferenced
    // directly.
    bool& enabled(ScriptedSuite& suite, const char* test) { return model.findTestState(suite, test)->enabled; }

    // Goes through the raw bytes so that the line ends reach the comparison as they are in the
    // file.
    juce::String text(const juce::File& f) const
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData(bytes);
        return bytes.toString();
    }
};

// The file for a model with only "t2" switched off, stopping on errors and not running at startup.
// It serves both as the expected output of save() and as the input of the round trip, so a change
// of format has to be made here once for both.
const char* const expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "\r\n"
                                 "<gui-test-runner-configuration version=\"1.0\">\r\n"
                                 "  <runner assert-on-error=\"1\" run-on-startup=\"0\"/>\r\n"
                                 "  <test-case-model>\r\n"
                                 "    <test-suite name=\"Mixers\">\r\n"
                                 "      <test name=\"t1\" enabled=\"1\"/>\r\n"
                                 "      <test name=\"t2\" enabled=\"0\"/>\r\n"
                                 "    </test-suite>\r\n"
                                 "    <test-suite name=\"Presets &quot;quoted&quot; &lt;x&gt;\">\r\n"
                                 "      <test name=\"load &amp; save\" enabled=\"1\"/>\r\n"
                                 "    </test-suite>\r\n"
                                 "  </test-case-model>\r\n"
                                 "</gui-test-runner-configuration>\r\n";
} // namespace

TEST(RunnerSettingsFile, WritesTheDocumentWithCrLfLineEnds)
{
    SettingsFixture f;
    f.enabled(f.mixers, "t2") = false;
    juce::String error;
    ASSERT_TRUE(testing::RunnerSettingsFile::save(f.file, Options{true, false}, f.model, error)) << error;
    EXPECT_EQ(f.text(f.file), expectedText);
    // The one entry allowed in the folder is the settings file itself, so a temporary file written
    // beside it would be counted.
    EXPECT_EQ(f.file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";
}

// Loading and saving again must give the same bytes. Otherwise the file would change each time it
// is read and written, even though no setting did.
TEST(RunnerSettingsFile, RoundTripIsByteForByte)
{
    SettingsFixture f;
    f.file.getParentDirectory().createDirectory();
    ASSERT_TRUE(f.file.replaceWithText(expectedText));

    // Both options start as false and all tests start enabled, so assertOnError being true and
    // "t2" being off can only come from the file.
    Options options;
    ASSERT_TRUE(testing::RunnerSettingsFile::load(f.file, options, f.model));
    EXPECT_TRUE(options.assertOnError);
    EXPECT_FALSE(options.runOnStartup);
    EXPECT_FALSE(f.enabled(f.mixers, "t2"));
    EXPECT_TRUE(f.enabled(f.presets, "load & save"));

    const auto again = f.folder.file("again.conf");
    juce::String error;
    ASSERT_TRUE(testing::RunnerSettingsFile::save(again, options, f.model, error)) << error;
    juce::MemoryBlock original, written;
    // Comparing blocks of bytes also catches differences in line ends or a byte order mark.
    f.file.loadFileAsData(original);
    again.loadFileAsData(written);
    EXPECT_EQ(original, written);
}

// Each case starts from the same state: options {true, false}, "t2" off, the other two tests on.
// What a document leaves out falls into two kinds. A missing runner element or test keeps the
// current value, but an element that is there without its attribute reads as off: "<runner/>"
// turns both options off, and a test without "enabled" is disabled.
TEST(RunnerSettingsFile, ReadsLeniently)
{
    const struct
    {
        const char* name;
        const char* document;
        Options expectedOptions;
        // The flags expected after loading, for "t1", "t2" and "load & save".
        bool t1, t2, preset;
    } cases[] = {
        {"a suite the program no longer has is ignored",
         "<c><runner assert-on-error=\"0\" run-on-startup=\"1\"/><test-case-model>"
         "<test-suite name=\"Gone\"><test name=\"t1\" enabled=\"0\"/></test-suite></test-case-model></c>",
         {false, true},
         true,
         false,
         true},
        {"a test the file does not name keeps its flag",
         "<c><test-case-model><test-suite name=\"Mixers\"><test name=\"t2\" enabled=\"1\"/></test-suite>"
         "</test-case-model></c>",
         {true, false},
         true,
         true,
         true},
        {"a missing enabled attribute disables the test",
         "<c><test-case-model><test-suite name=\"Mixers\"><test name=\"t1\"/></test-suite></test-case-model></c>",
         {true, false},
         false,
         false,
         true},
        {"missing option attributes read as off", "<c><runner/></c>", {false, false}, true, false, true},
        {"the root's name and version are not read, only the first runner counts",
         "<other version=\"9\"><runner assert-on-error=\"0\" run-on-startup=\"1\"/>"
         "<runner assert-on-error=\"1\" run-on-startup=\"0\"/></other>",
         {false, true},
         true,
         false,
         true},
        {"true and yes read as on",
         "<c><runner assert-on-error=\"true\" run-on-startup=\"yes\"/><test-case-model>"
         "<test-suite name=\"Presets &quot;quoted&quot; &lt;x&gt;\"><test name=\"load &amp; save\" enabled=\"0\"/>"
         "</test-suite></test-case-model></c>",
         {true, true},
         true,
         false,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        // With one flag off and the others on, a flag that was kept can be told from one that was
        // reset to enabled.
        f.enabled(f.mixers, "t2") = false;
        f.file.getParentDirectory().createDirectory();
        ASSERT_TRUE(f.file.replaceWithText(c.document));
        // Differs from the default of two false values, so options that were kept can be told from
        // options that were reset.
        Options options{true, false};
        // Loading counts as successful in all these cases, even with another root name or an
        // unknown suite.
        EXPECT_TRUE(testing::RunnerSettingsFile::load(f.file, options, f.model));
        EXPECT_EQ(options.assertOnError, c.expectedOptions.assertOnError);
        EXPECT_EQ(options.runOnStartup, c.expectedOptions.runOnStartup);
        EXPECT_EQ(f.enabled(f.mixers, "t1"), c.t1);
        EXPECT_EQ(f.enabled(f.mixers, "t2"), c.t2);
        EXPECT_EQ(f.enabled(f.presets, "load & save"), c.preset);
    }
}

// Unreadable content must neither be applied in part nor be lost. load() returns false, leaves
// options and model alone, moves the file to a name beside it and logs one line naming both paths.
TEST(RunnerSettingsFile, AnUnreadableFileIsKeptAsideAndDefaultsStay)
{
    const struct
    {
        const char* name;
        // The blocks are built with explicit lengths, so they hold exactly the characters shown
        // and no terminating zero.
        juce::MemoryBlock bytes;
    } cases[] = {
        {"empty", {}},
        {"not XML", juce::MemoryBlock("assert-on-error=1", 17)},
        {"broken XML", juce::MemoryBlock("<c><runner", 10)},
        {"not UTF-8", juce::MemoryBlock("<c>\xff\xfe</c>", 9)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.file.getParentDirectory().createDirectory();
        // The empty case needs create(), because JUCE's replaceWithData() deletes the file when it
        // is given no bytes.
        ASSERT_TRUE(c.bytes.isEmpty() ? f.file.create().wasOk()
                                      : f.file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        Options options;
        testsupport::LogCapture log;
        EXPECT_FALSE(testing::RunnerSettingsFile::load(f.file, options, f.model));
        // The text is taken right after the first load, so the line count below covers that call
        // alone.
        const auto logged = log.text();

        EXPECT_FALSE(options.assertOnError || options.runOnStartup);
        // Three is every test of the fixture: "t1", "t2" and "load & save" are all still enabled.
        EXPECT_EQ(f.model.countEnabledTests(), 3);
        EXPECT_FALSE(f.file.exists()) << "the next save must not overwrite it";
        const auto aside = f.file.getSiblingFile("runner.conf.unreadable");
        ASSERT_TRUE(aside.existsAsFile());
        juce::MemoryBlock kept;
        aside.loadFileAsData(kept);
        // (JUCE compares two empty blocks with a null pointer: compare the bytes here.)
        EXPECT_EQ(kept.toBase64Encoding(), c.bytes.toBase64Encoding());
        // The trailing line end is trimmed first, since fromLines() would return the empty text
        // after it as a second line.
        EXPECT_EQ(juce::StringArray::fromLines(logged.trimEnd()).size(), 1) << logged;
        EXPECT_TRUE(logged.contains(f.file.getFullPathName()) && logged.contains(aside.getFullPathName())) << logged;

        // A second unreadable file does not replace the first one kept aside.
        ASSERT_TRUE(f.file.replaceWithText("x"));
        testsupport::LogCapture quiet;
        EXPECT_FALSE(testing::RunnerSettingsFile::load(f.file, options, f.model));
        // Two files are the one kept aside first and the second one. A single file would mean that
        // the second had replaced the first or had been removed.
        EXPECT_EQ(f.file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 2);
    }
}

// A missing file also makes load() return false, but it is an ordinary case: nothing is changed or
// moved. The options start as {true, true} so that a reset to the defaults would be noticed.
TEST(RunnerSettingsFile, AMissingFileChangesNothing)
{
    SettingsFixture f;
    Options options{true, true};
    EXPECT_FALSE(testing::RunnerSettingsFile::load(f.file, options, f.model));
    EXPECT_TRUE(options.assertOnError && options.runOnStartup);
    // A folder in the file's place is not a file either.
    ASSERT_TRUE(f.file.createDirectory());
    // Unlike an unreadable file, the folder is not moved aside; it is still in place afterwards.
    EXPECT_FALSE(testing::RunnerSettingsFile::load(f.file, options, f.model));
    EXPECT_TRUE(f.file.isDirectory());
    juce::String error;
    // Saving cannot put a file where the folder is, so it has to return false and give a reason in
    // the error text.
    EXPECT_FALSE(testing::RunnerSettingsFile::save(f.file, options, f.model, error));
    EXPECT_TRUE(error.isNotEmpty());
}

// Without suites the model element is still written, as a single closed tag, and the rest of the
// document keeps its form. createText() gives the text without touching the disk.
TEST(RunnerSettingsFile, AModelWithoutSuitesSavesAnEmptyModelElement)
{
    testing::TestCaseModel empty(std::vector<testing::VqBaseTestCase*>{});
    EXPECT_EQ(testing::RunnerSettingsFile::createText(Options{}, empty),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
              "<gui-test-runner-configuration version=\"1.0\">\r\n"
              "  <runner assert-on-error=\"0\" run-on-startup=\"0\"/>\r\n"
              "  <test-case-model/>\r\n"
              "</gui-test-runner-configuration>\r\n");
}

// JUCE's XML writer can wrap long attribute lists onto further lines. The names here have 320 and
// 300 characters, far more than a usual wrap length, so wrapping would add line ends.
TEST(RunnerSettingsFile, LongNamesStayOnOneLine)
{
    ScriptedSuite suite(juce::String::repeatedString("long suite name ", 20));
    suite.add(juce::String::repeatedString("long test name ", 20), [](ScriptedSuite&) {});
    testing::TestCaseModel model({&suite});
    const auto text = testing::RunnerSettingsFile::createText(Options{}, model);
    // Each "\r\n" replaced by "\n" shortens the text by one, so the difference is the number of
    // line ends. One suite with one test gives 10: the declaration, a blank line, the runner line,
    // the test line, and an opening and a closing line each for root, model and suite.
    EXPECT_EQ(text.length() - text.replace("\r\n", "\n").length(), 10) << text;
}

// The runtime environment is shared by the whole process, so its roots are pointed at a temporary
// folder for this one call and then put back.
TEST(RunnerSettingsFile, DefaultFileIsNamedAfterTheProgramBelowTheCompanyFolder)
{
    testsupport::TempFolder roots;
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto oldData = environment.getApplicationDataRoot();
    const auto oldDocuments = environment.getDocumentsRoot();
    environment.setRootDirectories(roots.file("Sarnet Audio Engineering"), roots.file("Documents"));

    const auto file = testing::RunnerSettingsFile::getDefaultFile();
    // The old roots are restored before the checks, so later tests see them again whatever the
    // checks find.
    environment.setRootDirectories(oldData, oldDocuments);

    // The path starts at the application data root, not the documents root. The file name contains
    // the name of the test program, so renaming that program means changing this line.
    EXPECT_EQ(file, roots.file("Sarnet Audio Engineering/SarnetSuite/Development/vqtesting_tests.conf"));
    // Asking for the default file also has to leave its folder in place; the file itself need not
    // exist yet.
    EXPECT_TRUE(file.getParentDirectory().isDirectory());
}
