#include "ApplicationRun.h"

#include "common/Logger.h"
#include "ecosystem/Preferences.h"
#include "support/TestSupport.h"

namespace editortest
{
bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return testsupport::pumpUntil(condition, timeoutMs);
}

ApplicationRun::ApplicationRun()
    : oldSettings(ecosystem::EcosystemSettings::get()),
      oldVersionLockName(juce::String(CalvoraRemoteApplication::oldVersionLockName) + " test " +
                         juce::Uuid().toDashedString())
{
}

ApplicationRun::~ApplicationRun()
{
    if (app != nullptr)
        stop();
    CalvoraRemoteApplication::setQuitAction({});
    CalvoraRemoteApplication::setOldVersionLockName(CalvoraRemoteApplication::oldVersionLockName);
    ecosystem::EcosystemSettings::set(oldSettings);
}

void ApplicationRun::start()
{
    quitCount = 0;
    shutDownDone = false;
    CalvoraRemoteApplication::setQuitAction([this] { ++quitCount; });
    capture = std::make_unique<testsupport::LogCapture>();
    // The preferences are read once per process: each run reads those of its own runtime root.
    ecosystem::Preferences::deleteInstance();
    // What the program's entry point hands to the framework; the framework's application base
    // insists on it.
    juce::JUCEApplicationBase::createInstance = &CalvoraRemoteApplication::createInstance;
    CalvoraRemoteApplication::setOldVersionLockName(oldVersionLockName);
    app = std::make_unique<CalvoraRemoteApplication>();
    app->initialise({});
}

void ApplicationRun::shutDown()
{
    if (app == nullptr || shutDownDone)
        return;
    app->shutdown();
    shutDownDone = true;
}

void ApplicationRun::stop()
{
    if (app == nullptr)
        return;
    shutDown();
    app.reset();
    ecosystem::Preferences::deleteInstance();
    // The application switched the process-wide logger's file on; the next run picks its own.
    common::Logger::getInstance().setFileLoggingEnabled(false);
    captured += capture->text();
    capture.reset();
}

void ApplicationRun::startAndStopWhen(const std::function<bool()>& condition)
{
    start();
    if (condition)
        runUntil([this, &condition] { return quitRequested() || condition(); });
    stop();
}

juce::String ApplicationRun::log()
{
    return capture != nullptr ? captured + capture->text() : captured;
}

int ApplicationRun::countLogLines(const juce::String& fragment)
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines(log()))
        if (line.contains(fragment))
            ++count;
    return count;
}
} // namespace editortest
