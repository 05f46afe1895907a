#pragma once

#include "CalvoraRemoteApplication.h"

#include "ecosystem/EcosystemSettings.h"
#include "support/LogCapture.h"

#include <functional>
#include <memory>

namespace editortest
{
// Waits on the message loop until the condition holds; false after the time-out.
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// The editor's application object run inside the test's process, as the program's entry point
// runs it: constructed, initialised, given the message loop, shut down and destroyed, with what
// it logs captured. A request to quit is recorded instead of ending the test's message loop.
// Give it a runtime root and a resource pack first.
class ApplicationRun
{
public:
    ApplicationRun();
    ~ApplicationRun();
    ApplicationRun(const ApplicationRun&) = delete;
    ApplicationRun& operator=(const ApplicationRun&) = delete;

    // Constructs the application and calls initialise.
    void start();
    // Calls shutdown (once); the application object stays until stop.
    void shutDown();
    // Calls shutdown unless that was done, and destroys the application; the log is complete
    // afterwards.
    void stop();
    // start, then stop as soon as the application asked to quit or the condition holds.
    void startAndStopWhen(const std::function<bool()>& condition = {});

    CalvoraRemoteApplication& application() { return *app; }
    bool isRunning() const { return app != nullptr; }
    bool quitRequested() const { return quitCount > 0; }
    // The name of the old-version lock in this run (one of its own, unless the test sets the
    // real one before start).
    const juce::String& getOldVersionLockName() const { return oldVersionLockName; }
    void setOldVersionLockName(const juce::String& name) { oldVersionLockName = name; }
    int getQuitCount() const { return quitCount; }

    // What the run logged (everything once stopped).
    juce::String log();
    int countLogLines(const juce::String& fragment);

private:
    std::unique_ptr<testsupport::LogCapture> capture;
    juce::String captured;
    std::unique_ptr<CalvoraRemoteApplication> app;
    ecosystem::EcosystemSettings oldSettings;
    juce::String oldVersionLockName;
    int quitCount = 0;
    bool shutDownDone = false;
};
} // namespace editortest
