/*
 * Connects the test tree, the two text panels and the control bar to one TestCaseModel, and runs
 * the enabled tests. The constructor builds the tree from the model before it loads the settings.
 * In a run, a worker thread executes the suites with the model as both enabler and listener, while
 * runTests keeps dispatching messages until the worker is done. The running flag guards against a
 * second run and keeps the panels from showing results that are still being written.
 */
#include "vqtesting/RunnerMainComponent.h"

#include "common/Logger.h"
#include "vqtesting/GuiRunner.h"
#include "vqtesting/TestCaseTreeItem.h"
#include "vqtesting/TestRunnerThread.h"
#include "vqtesting/VqBaseTestCase.h"

namespace testing
{
RunnerMainComponent::RunnerMainComponent(const juce::File& file)
    : RunnerMainComponent(file, VqBaseTestCase::getAllTestCases())
{
}

RunnerMainComponent::RunnerMainComponent(const juce::File& file, const std::vector<VqBaseTestCase*>& suites)
    : model(suites), settingsFile(file)
{
    tree.setColour(juce::TreeView::backgroundColourId, juce::Colour(0xFF555555));
    tree.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(0xFFB8860B));
    tree.setDefaultOpenness(true);
    addAndMakeVisible(tree);
    addAndMakeVisible(logs);
    addAndMakeVisible(error);
    addAndMakeVisible(controls);

    controls.onRun = [this] { runTests(); };
    controls.onEnableAll = [this]
    {
        model.enableAll();
        tree.repaint();
    };
    controls.onDisableAll = [this]
    {
        model.disableAll();
        tree.repaint();
    };

    buildTree();
    loadSettings();
    setSize(800, 400);

    if (controls.getRunOnStartupToggle().getToggleState())
    {
        // Once the window is up and the message loop runs.
        juce::Component::SafePointer<RunnerMainComponent> self(this);
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->runTests();
            });
    }
}

RunnerMainComponent::~RunnerMainComponent()
{
    // The window is closed only after a run has ended (the progress window is modal).
    jassert(!running);
    // root is declared after tree and so is destroyed before it; the tree must drop its pointer
    // first.
    tree.setRootItem(nullptr);
}

void RunnerMainComponent::buildTree()
{
    root = std::make_unique<TestSuiteTreeItem>(juce::String(), [this] { showTest(nullptr); });
    for (auto* suite : model.getSuites())
    {
        // The parent item takes ownership in addSubItem, so deleting root deletes the whole tree
        // of items.
        auto* suiteItem = new TestSuiteTreeItem(suite->getName(), [this] { showTest(nullptr); });
        root->addSubItem(suiteItem);
        for (auto& state : model.getTestStates(*suite))
            suiteItem->addSubItem(
                new TestCaseTreeItem(model, state, [this](const TestCaseModel::TestState* s) { showTest(s); }));
    }
    tree.setRootItem(root.get());
    tree.setRootItemVisible(false);
}

void RunnerMainComponent::showTest(const TestCaseModel::TestState* state)
{
    // A suite row passes null. During a run the worker may be changing these strings, so they are
    // not read here.
    if (state == nullptr || running)
    {
        logs.setText({});
        error.setText({});
        return;
    }
    logs.setText(state->output);
    error.setText(state->result);
}

RunnerSettingsFile::Options RunnerMainComponent::getOptions()
{
    RunnerSettingsFile::Options options;
    options.assertOnError = controls.getAssertOnErrorToggle().getToggleState();
    options.runOnStartup = controls.getRunOnStartupToggle().getToggleState();
    return options;
}

void RunnerMainComponent::saveSettings()
{
    juce::String message;
    if (!RunnerSettingsFile::save(settingsFile, getOptions(), model, message))
        VQ_LOG_ERROR("Test runner settings not saved: " + message);
}

void RunnerMainComponent::loadSettings()
{
    // Starts from the toggles' present state, so a missing or unreadable file leaves them as they
    // are.
    auto options = getOptions();
    RunnerSettingsFile::load(settingsFile, options, model);
    controls.getAssertOnErrorToggle().setToggleState(options.assertOnError, juce::dontSendNotification);
    controls.getRunOnStartupToggle().setToggleState(options.runOnStartup, juce::dontSendNotification);
    tree.repaint();
}

void RunnerMainComponent::runTests()
{
    if (running)
        return;
    running = true;
    saveSettings();
    juce::Component::SafePointer<RunnerMainComponent> self(this);

    // Read here because components belong to the message thread, while the lambda runs on the
    // worker.
    const bool assertOnError = controls.getAssertOnErrorToggle().getToggleState();
    TestRunnerThread thread(
        [this, assertOnError]
        {
            GuiRunner runner;
            runner.setAssertOnFailure(assertOnError);
            TestEnabler::setCurrent(&model);
            TestRunListener::setCurrent(&model);
            model.resetResults();

            juce::Array<juce::UnitTest*> suites;
            // A suite without any enabled test is left out altogether, so it is never started.
            for (auto* suite : model.getSuites())
                if (model.isTestSuiteEnabled(*suite))
                    suites.add(suite);
            runner.runTests(suites);

            TestRunListener::setCurrent(nullptr);
            TestEnabler::setCurrent(nullptr);
        },
        this);

    {
        // Gets the number of enabled tests, matched by the model's one increment for each test
        // that ends.
        common::ProgressBar::ScopedShow shown(thread, model.countEnabledTests(), "Running tests");
        model.setRunning(true);
        model.setProgressBar(&thread);
        progress = &thread;
        logs.setText({});
        error.setText({});
        tree.clearSelectedItems();

        thread.launchThread();
        auto* messageManager = juce::MessageManager::getInstance();
        // Dispatches messages in slices of 5 ms, so the window stays alive and the worker's end is
        // noticed soon.
        while (!thread.hasFinished())
        {
            // A quit request ends the loop early: wait for the running test to end.
            if (!messageManager->runDispatchLoopUntil(5))
            {
                // -1 waits without a time limit: the job uses the model and must be over before
                // thread goes out of scope.
                thread.stopThread(-1);
                break;
            }
        }

        progress = nullptr;
        model.setProgressBar(nullptr);
        model.setRunning(false);
    }

    if (self == nullptr)
        return;
    running = false;
    root->openFailedItems();
    tree.repaint();
}

void RunnerMainComponent::resized()
{
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;
    using juce::operator""_px;
    grid.templateColumns = {Track(3_fr), Track(7_fr)};
    grid.templateRows = {Track(20_px), Track(9_fr), Track(2_fr)};
    grid.columnGap = juce::Grid::Px(10);
    grid.rowGap = juce::Grid::Px(10);
    grid.items = {juce::GridItem(tree).withArea(1, 1, 4, 2), juce::GridItem(controls).withArea(1, 2),
                  juce::GridItem(logs).withArea(2, 2), juce::GridItem(error).withArea(3, 2)};
    grid.performLayout(getLocalBounds());
}
} // namespace testing
