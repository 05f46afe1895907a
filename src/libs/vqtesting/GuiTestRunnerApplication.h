#pragma once

#include "vqtesting/RunnerMainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing
{
// The window runner of the test harness: one main window listing every registered suite.
// A test program starts it with START_JUCE_APPLICATION(testing::GuiTestRunnerApplication).
class GuiTestRunnerApplication : public juce::JUCEApplication
{
public:
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow(const juce::String& name);
        void closeButtonPressed() override;
        RunnerMainComponent& getMainComponent();
    };

    const juce::String getApplicationName() override { return "CalvoraRemote"; }
    const juce::String getApplicationVersion() override { return "5.0.9"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted(const juce::String&) override {}

    MainWindow* getMainWindow() const { return mainWindow.get(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};
} // namespace testing
