// The runner window under a real display: a run on the worker thread behind the progress
// window, the tree's colours and check boxes afterwards, the panels, the settings file and
// the layout.
#include "HarnessTestSupport.h"
#include "XErrorTolerance.h"

#include "support/TestSupport.h"
#include "vqtesting/RunnerMainComponent.h"
#include "vqtesting/TestCaseTreeItem.h"
#include "vqtesting/TestSuiteTreeItem.h"

#include <iostream>

using harnesstest::ScriptedSuite;

namespace
{

// Four suites with seven tests in all, one suite for each outcome the tree has to show. As a base
// class of the fixture they are built before its members and destroyed after them, so they outlive
// the window whose component is given their addresses.
struct WindowSuites
{
    WindowSuites()
    {
        // The single check made here is what the logs panel later reports as "1 checkpoints
        // validated".
        passing.add("p1", [](ScriptedSuite& s) { VQ_CHECK_ON(s, true); });
        passing.add("p2", [](ScriptedSuite&) {});
        partly.add("q1", [](ScriptedSuite&) {});
        partly.add("q2", [](ScriptedSuite&) {});
        failing.add("f1", [](ScriptedSuite&) {});
        failing.add("f2",
                    [](ScriptedSuite& s)
                    {
                        // The line goes to standard output, not to the suite, so finding it in the
                        // logs panel shows that output is captured during a test.
                        std::cout << "f2 output" << std::endl;
                        s.failTest("the expected failure");
                    });
        disabled.add("d1", [](ScriptedSuite&) {});
    }

    ScriptedSuite passing{"Window passing"};
    ScriptedSuite partly{"Window partly"};
    ScriptedSuite failing{"Window failing"};
    ScriptedSuite disabled{"Window disabled"};
};

// Each test calls open() itself, after writeSettings() where it needs stored options, because the
// component gets the settings file when it is constructed.
class RunnerWindow : public ::testing::Test, public WindowSuites
{
protected:
    // This must come before any window is opened. The handler is installed on the first call in
    // the process, and later calls change nothing.
    void SetUp() override { harnesstest::tolerateXErrors(); }
    // Closing the window also deletes the component it owns, so main dangles from here on. This
    // runs even when an ASSERT has ended the test early.
    void TearDown() override { window.reset(); }

    // Writes a file in which q2 and d1 are switched off. That leaves "Window partly" with one of
    // its two tests enabled and "Window disabled" with none, while tests not named in the file are
    // expected to start enabled.
    void writeSettings(bool runOnStartup, bool assertOnError)
    {
        settings.replaceWithText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") +
                                 "<gui-test-runner-configuration version=\"1.0\"><runner assert-on-error=\"" +
                                 (assertOnError ? "1" : "0") + "\" run-on-startup=\"" + (runOnStartup ? "1" : "0") +
                                 "\"/><test-case-model><test-suite name=\"Window partly\"><test name=\"q2\" "
                                 "enabled=\"0\"/></test-suite><test-suite name=\"Window disabled\"><test name=\"d1\" "
                                 "enabled=\"0\"/></test-suite></test-case-model></gui-test-runner-configuration>\r\n");
    }

    void open()
    {
        // The order of this list fixes the indexes used throughout: 0 passing, 1 partly, 2
        // failing, 3 disabled.
        main = new testing::RunnerMainComponent(settings, {&passing, &partly, &failing, &disabled});
        window = std::make_unique<juce::DocumentWindow>("Runner", juce::Colours::black, 0);
        // The window takes ownership of the component and, through the second argument, sizes
        // itself to fit it. main stays a plain pointer for access and must not be deleted.
        window->setContentOwned(main, true);
        window->setVisible(true);
    }

    // The index has to name an existing suite, since the result of the cast is dereferenced
    // without a check.
    testing::TestSuiteTreeItem& suiteItem(int index)
    {
        return *dynamic_cast<testing::TestSuiteTreeItem*>(main->getRootItem().getSubItem(index));
    }
    testing::TestCaseTreeItem& testItem(int suite, int test)
    {
        return *dynamic_cast<testing::TestCaseTreeItem*>(suiteItem(suite).getSubItem(test));
    }
    // The test name must be one that was added to the given suite, as the state found is
    // dereferenced directly.
    bool ran(ScriptedSuite& suite, const char* test) { return main->getModel().findTestState(suite, test)->run; }

    testsupport::TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    juce::File settings = folder.file("runner.conf");
    std::unique_ptr<juce::DocumentWindow> window;
    testing::RunnerMainComponent* main = nullptr;
};

juce::uint32 argb(const testing::TestCaseTreeItemBase& item)
{
    return item.getItemColour().getARGB();
}

using C = testing::TestCaseTreeColours;
} // namespace

TEST_F(RunnerWindow, ARunColoursTheTreeAndOpensTheFailedSuite)
{
    writeSettings(false, false);
    open();
    ASSERT_EQ(main->getRootItem().getNumSubItems(), 4);
    EXPECT_FALSE(main->getTreeView().isRootItemVisible());
    EXPECT_EQ(argb(suiteItem(0)), C::notRun);
    // One enabled test is enough for a suite to count as not run rather than disabled.
    EXPECT_EQ(argb(suiteItem(1)), C::notRun);
    EXPECT_EQ(argb(suiteItem(3)), C::disabled);
    EXPECT_EQ(argb(testItem(1, 1)), C::disabled);
    EXPECT_EQ(suiteItem(1).getEnabledState(), testing::TestCaseTreeItemBase::someEnabled);

    // Closed beforehand so that finding it open after the run proves the run opened it.
    suiteItem(2).setOpen(false);
    main->getControls().getRunButton().triggerClick();
    // triggerClick() only posts the click, so isRunning() alone could still be false because
    // nothing has started. Waiting for f2, the last enabled test in list order, as well rules that
    // out.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ran(failing, "f2") && !main->isRunning(); }, 60000));

    EXPECT_TRUE(settings.loadFileAsString().contains("<test name=\"q2\" enabled=\"0\"/>")) << "saved at the start";
    EXPECT_FALSE(ran(partly, "q2"));
    EXPECT_FALSE(ran(disabled, "d1"));
    EXPECT_FALSE(disabled.givenToRunner) << "a suite without enabled tests is not given to JUCE's runner";

    EXPECT_EQ(argb(suiteItem(0)), C::passed);
    // q1 passed and q2 was left out, which gives the suite a colour of its own instead of the
    // plain passed one.
    EXPECT_EQ(argb(suiteItem(1)), C::partlyPassed);
    EXPECT_EQ(argb(suiteItem(2)), C::failed);
    EXPECT_EQ(argb(suiteItem(3)), C::disabled);
    EXPECT_EQ(argb(testItem(2, 0)), C::passed);
    EXPECT_EQ(argb(testItem(2, 1)), C::failed);
    EXPECT_EQ(argb(testItem(1, 1)), C::disabled);
    EXPECT_TRUE(suiteItem(2).isOpen()) << "the suite holding a failed test is opened again";

    // The second argument deselects other items first, so the panels have one selected item to
    // show.
    testItem(2, 1).setSelected(true, true);
    EXPECT_EQ(main->getErrorPanel().getText(), "the expected failure");
    EXPECT_TRUE(main->getLogsPanel().getText().contains("BEGINNING OF TEST MESSAGES *************\nf2 output\n"));
    testItem(0, 0).setSelected(true, true);
    EXPECT_EQ(main->getErrorPanel().getText(), "Good job, no error !");
    EXPECT_TRUE(main->getLogsPanel().getText().contains("1 checkpoints validated"));
    // A suite item has no single result to show, so selecting it clears the text left by p1.
    suiteItem(0).setSelected(true, true);
    EXPECT_EQ(main->getErrorPanel().getText(), "");
    EXPECT_EQ(main->getLogsPanel().getText(), "");

    // A second run starts from nothing selected and empty panels, and gives the same outcome.
    testItem(2, 1).setSelected(true, true);
    // Called directly instead of through a posted click, so the checks follow without pumping
    // messages.
    main->runTests();
    EXPECT_EQ(main->getTreeView().getNumSelectedItems(), 0);
    EXPECT_EQ(main->getErrorPanel().getText(), "");
    EXPECT_EQ(argb(suiteItem(2)), C::failed);
}

TEST_F(RunnerWindow, RunOnStartupRunsWithTheStoredOptions)
{
    writeSettings(true, true);
    open();
    EXPECT_TRUE(main->getControls().getRunOnStartupToggle().getToggleState());
    EXPECT_TRUE(main->getControls().getAssertOnErrorToggle().getToggleState());
    // No click is sent here: pumping messages is enough for the stored option to start the run.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ran(passing, "p1") && !main->isRunning(); }, 60000));
    EXPECT_TRUE(ran(failing, "f2"));
    EXPECT_EQ(argb(suiteItem(1)), C::partlyPassed);
}

TEST_F(RunnerWindow, CheckBoxesAndTheEnableButtons)
{
    writeSettings(false, false);
    open();
    auto& partlyItem = suiteItem(1);
    ASSERT_EQ(partlyItem.getEnabledState(), testing::TestCaseTreeItemBase::someEnabled);
    // The box steps from some to none and then to all, so two clicks on a partly enabled suite
    // switch on q2, which the file had disabled.
    partlyItem.toggleFromCheckBox();
    EXPECT_EQ(partlyItem.getEnabledState(), testing::TestCaseTreeItemBase::noneEnabled)
        << "a suite with some tests enabled disables them all";
    partlyItem.toggleFromCheckBox();
    EXPECT_EQ(partlyItem.getEnabledState(), testing::TestCaseTreeItemBase::allEnabled);
    testItem(1, 0).toggleFromCheckBox();
    EXPECT_FALSE(main->getModel().isTestEnabled(partly, "q1"));

    main->getControls().getDisableAllButton().triggerClick();
    // Five tests are enabled before the click: both of passing, both of failing, and q2. The click
    // is posted, so the count reaches 0 only once messages are pumped.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return main->getModel().countEnabledTests() == 0; }));
    EXPECT_EQ(main->getRootItem().getEnabledState(), testing::TestCaseTreeItemBase::noneEnabled);
    main->getControls().getEnableAllButton().triggerClick();
    // 2 + 2 + 2 + 1 = 7, so d1 and q2 are included although the settings file disabled them.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return main->getModel().countEnabledTests() == 7; }));
    EXPECT_EQ(main->getRootItem().getEnabledState(), testing::TestCaseTreeItemBase::allEnabled);

    // The check box: half the row height, a quarter of it from the top.
    EXPECT_EQ(testing::TestCaseTreeItemBase::getCheckBoxArea(20), juce::Rectangle<float>(0.5f, 5.5f, 10.0f, 10.0f));
    // For a row 20 high the box ends at 0.5 + 10 = 10.5, so a name starting at 15 leaves a gap of
    // 4.5.
    EXPECT_EQ(testing::TestCaseTreeItemBase::getNameStart(20), 15);
}

TEST_F(RunnerWindow, Layout)
{
    // No settings are written first, as the layout checks do not depend on them.
    open();
    ASSERT_EQ(main->getLocalBounds(), juce::Rectangle<int>(0, 0, 800, 400));
    // Columns of 3 and 7 fractions, rows of 20 px, 9 and 2 fractions, 10 px apart.
    EXPECT_EQ(main->getTreeView().getBounds(), juce::Rectangle<int>(0, 0, 237, 400));
    // The 10 px gap leaves 790 px for the columns: 3/10 of it is 237 for the tree, and the other
    // 553 start at 247.
    const auto controls = main->getControls().getBounds();
    EXPECT_EQ(controls, juce::Rectangle<int>(247, 0, 553, 20));
    const auto logs = main->getLogsPanel().getBounds();
    const auto error = main->getErrorPanel().getBounds();
    EXPECT_EQ(logs.getY(), 30);
    // The controls row and two gaps take 40 of the 400 px. The other 360 split into about 294.5
    // and 65.5, hence the tolerance of one pixel for rounding.
    EXPECT_NEAR(logs.getHeight(), 360.0 * 9 / 11, 1.0);
    EXPECT_NEAR(error.getY(), logs.getBottom() + 10, 1);
    EXPECT_EQ(error.getBottom(), 400);

    // The controls in one row, 5 px apart, widths 10 : 20 : 20 : 20 : 20.
    auto& bar = main->getControls();
    const juce::Component* order[] = {&bar.getRunButton(), &bar.getEnableAllButton(), &bar.getDisableAllButton(),
                                      &bar.getAssertOnErrorToggle(), &bar.getRunOnStartupToggle()};
    // Four gaps of 5 px leave 533 px for 90 parts, about 5.92 each: roughly 59 px for the run
    // button and 118 for each of the others.
    const double unit = (553.0 - 4 * 5) / 90.0;
    // Child bounds are relative to the bar, so the row starts at 0 and not at 247.
    int x = 0;
    for (int i = 0; i < 5; ++i)
    {
        const auto b = order[i]->getBounds();
        EXPECT_NEAR(b.getX(), x, 1.0) << i;
        EXPECT_NEAR(b.getWidth(), unit * (i == 0 ? 10 : 20), 1.0) << i;
        // Continuing from the actual right edge keeps rounding from adding up along the row.
        x = b.getRight() + 5;
    }
    // Closes the row: the last control has to reach the bar's right edge, which the checks on
    // single widths would not show.
    EXPECT_NEAR(order[4]->getRight(), 553, 1);
    EXPECT_EQ(bar.getRunButton().getButtonText(), "Run");
    EXPECT_EQ(bar.getRunOnStartupToggle().getButtonText(), "Run on startup");
    EXPECT_EQ(main->getLogsPanel().getTitle(), "Logs");
    EXPECT_EQ(main->getErrorPanel().getTitle(), "Error");
}
