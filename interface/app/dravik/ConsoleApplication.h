#pragma once

#include "UpdateManager.h"
#include "WindowManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace launcher
{
class InstanceChannel;
}

// The application object of the Dravik program: parses the command line, owns the command
// manager, creates the window manager and hands it the device list. One instance runs: a second
// start hands its command line to the first over the program's instance channel and ends.
class ConsoleApplication : public juce::JUCEApplication
{
public:
    ConsoleApplication();
    ~ConsoleApplication() override;

    static ConsoleApplication* getInstance();

    const juce::String getApplicationName() override { return "Dravik"; }
    const juce::String getApplicationVersion() override { return "4.0.9"; }
    // The single-instance rule is kept by the instance channel, which also carries the second
    // start's command line (the framework's own hand-over does nothing on this platform).
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

    // Writes the style word ("classic" or "modern") into the saved state of every known product
    // that has a saved "gui" element.
    static void setGuiType(const juce::String& styleWord);

    std::unique_ptr<juce::ApplicationCommandManager> commandManager;

    WindowManager* getWindowManager() const { return windowManager.get(); }

private:
    std::unique_ptr<UpdateManager> updateManager;
    std::unique_ptr<launcher::InstanceChannel> channel;
    std::unique_ptr<WindowManager> windowManager;
};
