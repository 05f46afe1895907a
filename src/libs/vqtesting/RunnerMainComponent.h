#pragma once

#include "vqtesting/GuiRunnerControlerComponent.h"
#include "vqtesting/OutputTextComponent.h"
#include "vqtesting/RunnerSettingsFile.h"
#include "vqtesting/TestCaseModel.h"
#include "vqtesting/TestSuiteTreeItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing
{
class TestRunnerThread;

// The runner window's content: the tree of suites and tests on the left; on the right the
// control bar, the selected test's "Logs" and its "Error". A run saves the settings, runs
// the enabled tests on a worker thread behind a progress window while the message loop goes
// on, then opens the suites that hold a failed test.
class RunnerMainComponent : public juce::Component
{
public:
    // The settings file and the suites shown; by default the program's settings file and
    // every registered suite.
    explicit RunnerMainComponent(const juce::File& settingsFile = RunnerSettingsFile::getDefaultFile());
    RunnerMainComponent(const juce::File& settingsFile, const std::vector<VqBaseTestCase*>& suites);
    ~RunnerMainComponent() override;

    // Runs the enabled tests and returns when the run has ended.
    void runTests();
    bool isRunning() const { return running; }

    void saveSettings();
    void loadSettings();
    RunnerSettingsFile::Options getOptions();

    TestCaseModel& getModel() { return model; }
    juce::TreeView& getTreeView() { return tree; }
    TestSuiteTreeItem& getRootItem() { return *root; }
    OutputTextComponent& getLogsPanel() { return logs; }
    OutputTextComponent& getErrorPanel() { return error; }
    GuiRunnerControlerComponent& getControls() { return controls; }
    const juce::File& getSettingsFile() const { return settingsFile; }

    void resized() override;

private:
    void buildTree();
    void showTest(const TestCaseModel::TestState* state);

    juce::TreeView tree;
    TestCaseModel model;
    OutputTextComponent logs{"Logs"};
    OutputTextComponent error{"Error"};
    GuiRunnerControlerComponent controls;
    TestRunnerThread* progress = nullptr;

    std::unique_ptr<TestSuiteTreeItem> root;
    const juce::File settingsFile;
    bool running = false;
};
} // namespace testing
