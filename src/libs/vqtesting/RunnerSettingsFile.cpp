/*
 * Keeps the runner's options and each test's enabled flag in an XML file. Saving builds the
 * document from the model, turns it into text and writes that to a temporary file that then
 * replaces the target. Loading checks size, encoding and XML syntax in turn, and touches the
 * options and the model only once all three have passed. A file that fails a check is moved aside
 * by keepAside, and the caller's values stay in force.
 */
#include "vqtesting/RunnerSettingsFile.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/TextConversions.h"
#include "common/XmlWriting.h"
#include "vqtesting/TestCaseModel.h"
#include "vqtesting/VqBaseTestCase.h"

#include <limits>

namespace testing
{
namespace
{
// getBoolAttribute reads these back as true and false.
const char* flag(bool on)
{
    return on ? "1" : "0";
}

// Anything larger is not a settings file of ours.
constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

void keepAside(const juce::File& file, const juce::String& reason)
{
    // Picks a name not yet in use, so an earlier file set aside is not overwritten.
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling(false);
    const bool moved = file.moveFileTo(aside);
    VQ_LOG_WARNING("Test runner settings " + file.getFullPathName() + " cannot be read (" + reason + "); " +
                   (moved ? "kept as " + aside.getFullPathName() : juce::String("left in place")) +
                   ", default settings are used");
}
} // namespace

juce::File RunnerSettingsFile::getDefaultFile()
{
    const auto folder =
        common::RuntimeEnvironment::getInstance().getApplicationDataRoot().getChildFile("SarnetSuite/Development");
    common::RuntimeEnvironment::createDirIfNotExist(folder);
    // Each test program gets settings of its own: viewer.exe uses viewer.conf.
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    return folder.getChildFile(program.getFileNameWithoutExtension() + ".conf");
}

std::unique_ptr<juce::XmlElement> RunnerSettingsFile::createDocument(const Options& options, const TestCaseModel& model)
{
    auto root = std::make_unique<juce::XmlElement>("gui-test-runner-configuration");
    root->setAttribute("version", "1.0");

    auto* runner = root->createNewChildElement("runner");
    runner->setAttribute("assert-on-error", flag(options.assertOnError));
    runner->setAttribute("run-on-startup", flag(options.runOnStartup));

    auto* modelElement = root->createNewChildElement("test-case-model");
    for (auto* suite : model.getSuites())
    {
        auto* suiteElement = modelElement->createNewChildElement("test-suite");
        suiteElement->setAttribute("name", suite->getName());
        for (const auto& state : model.getTestStates(*suite))
        {
            auto* test = suiteElement->createNewChildElement("test");
            test->setAttribute("name", state.name);
            test->setAttribute("enabled", flag(state.enabled));
        }
    }
    return root;
}

juce::String RunnerSettingsFile::createText(const Options& options, const TestCaseModel& model)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    // Switches off wrapping, so an element's attributes stay on one line however long the names
    // are.
    format.lineWrapLength = std::numeric_limits<int>::max();
    format.customEncoding = "UTF-8";
    return common::xmlDocumentText(*createDocument(options, model), format);
}

bool RunnerSettingsFile::save(const juce::File& file, const Options& options, const TestCaseModel& model,
                              juce::String& error)
{
    if (file.isDirectory())
    {
        error = "a folder stands in place of " + file.getFullPathName();
        return false;
    }
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
    {
        error = "cannot create the folder " + folder.getFullPathName();
        return false;
    }

    const auto text = createText(options, model);
    // Its destructor deletes the temporary file, so the early returns below leave nothing half
    // written behind.
    juce::TemporaryFile temporary(file);
    {
        // The inner block closes the stream before the replacement, as Windows may refuse to
        // rename a file that is still open.
        juce::FileOutputStream stream(temporary.getFile());
        if (!stream.openedOk() || !stream.writeText(text, false, false, nullptr))
        {
            error = "cannot write " + temporary.getFile().getFullPathName();
            return false;
        }
        stream.flush();
        // Writes are buffered, so an error such as a full disk may show only after the flush.
        if (stream.getStatus().failed())
        {
            error = stream.getStatus().getErrorMessage();
            return false;
        }
    }
    if (!temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + file.getFullPathName();
        return false;
    }
    error.clear();
    return true;
}

bool RunnerSettingsFile::load(const juce::File& file, Options& options, TestCaseModel& model)
{
    if (!file.existsAsFile())
        return false;

    // Tested before the file is read into memory; exactly 16777216 bytes still passes. The limit
    // also keeps the size within int for the cast below.
    if (file.getSize() > maximumFileSize)
    {
        keepAside(file, "larger than " + juce::String(maximumFileSize) + " bytes");
        return false;
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        keepAside(file, "the file cannot be opened");
        return false;
    }
    // toString below reads the bytes as UTF-8, so the encoding is checked first.
    if (!juce::CharPointer_UTF8::isValidString(static_cast<const char*>(bytes.getData()),
                                               static_cast<int>(bytes.getSize())))
    {
        keepAside(file, "not UTF-8 text");
        return false;
    }
    juce::String error;
    auto root = common::createXmlDocument(error, bytes.toString());
    if (root == nullptr)
    {
        keepAside(file, error.isNotEmpty() ? error : juce::String("no XML element"));
        return false;
    }

    // Without a runner element both options keep their values; within one, an absent attribute
    // counts as false.
    if (auto* runner = root->getChildByName("runner"))
    {
        options.assertOnError = runner->getBoolAttribute("assert-on-error");
        options.runOnStartup = runner->getBoolAttribute("run-on-startup");
    }

    if (auto* modelElement = root->getChildByName("test-case-model"))
    {
        // Goes from the model to the file, so names known only to the file are ignored. There is
        // no break after a match: if a test is listed twice, first with 1 and then with 0, it ends
        // up disabled.
        for (auto* suite : model.getSuites())
        {
            for (auto* suiteElement : modelElement->getChildWithTagNameIterator("test-suite"))
            {
                if (suiteElement->getStringAttribute("name") != suite->getName())
                    continue;
                for (auto* test : suiteElement->getChildWithTagNameIterator("test"))
                    if (auto* state = model.findTestState(*suite, test->getStringAttribute("name")))
                        state->enabled = test->getBoolAttribute("enabled");
            }
        }
    }
    return true;
}
} // namespace testing
