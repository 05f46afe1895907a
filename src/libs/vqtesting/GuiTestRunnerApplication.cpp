/*
 * Opens the runner's main window when the application starts and destroys it at shutdown. The
 * window owns its RunnerMainComponent, and closing it only asks the application to quit, which
 * leads to shutdown.
 */
#include "vqtesting/GuiTestRunnerApplication.h"

#include "vqtesting/TestingModule.h"

namespace testing
{
GuiTestRunnerApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(
          name, juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new RunnerMainComponent(), true);
    setResizable(true, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

void GuiTestRunnerApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

RunnerMainComponent& GuiTestRunnerApplication::MainWindow::getMainComponent()
{
    // The cast relies on the constructor having set a RunnerMainComponent as the content; putting
    // in another type would break it.
    return *static_cast<RunnerMainComponent*>(getContentComponent());
}

void GuiTestRunnerApplication::initialise(const juce::String&)
{
    initializeModule();
    mainWindow.reset();
    mainWindow = std::make_unique<MainWindow>(getApplicationName());
}

void GuiTestRunnerApplication::shutdown()
{
    mainWindow.reset();
}
} // namespace testing
