#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace testing
{
class TestCaseModel;

// The runner window's settings file: its two options and the enabled flag of every test,
// kept from one start of the runner to the next. XML in UTF-8 with CR LF line ends:
//   <gui-test-runner-configuration version="1.0">
//     <runner assert-on-error="0" run-on-startup="1"/>
//     <test-case-model>
//       <test-suite name="..."><test name="..." enabled="1"/>...</test-suite>...
//     </test-case-model>
//   </gui-test-runner-configuration>
class RunnerSettingsFile
{
public:
    struct Options
    {
        bool assertOnError = false;
        bool runOnStartup = false;
    };

    // "<program file name without extension>.conf" in "SarnetSuite/Development" below the
    // company's application-data folder; the folder is created when missing.
    static juce::File getDefaultFile();

    static std::unique_ptr<juce::XmlElement> createDocument(const Options& options, const TestCaseModel& model);
    static juce::String createText(const Options& options, const TestCaseModel& model);

    // Writes a temporary file beside the target and renames it into place, so the file is
    // either the old one or the new one whole. False with a message in error otherwise.
    static bool save(const juce::File& file, const Options& options, const TestCaseModel& model, juce::String& error);

    // Applies the file to the options and the model: suites and tests the model does not
    // hold are skipped, tests the file does not name keep their flag. A missing file changes
    // nothing. A file that cannot be read or parsed changes nothing either; it is renamed
    // aside (".unreadable" added to its name) so the next save does not destroy it, with one
    // log line. Returns whether the file was applied.
    static bool load(const juce::File& file, Options& options, TestCaseModel& model);
};
} // namespace testing
