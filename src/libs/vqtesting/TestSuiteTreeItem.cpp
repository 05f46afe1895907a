/*
 * Sums up the tests below a suite item for its check box and colour, and passes a click on the box
 * down to all of them. The item stores no state of its own about them: each query collects the
 * test items from the tree again, so changes made to a single test show at the next paint.
 */
#include "vqtesting/TestSuiteTreeItem.h"

#include "vqtesting/TestCaseTreeItem.h"

namespace testing
{
TestSuiteTreeItem::TestSuiteTreeItem(const juce::String& suiteName, SelectionCallback callback)
    : name(suiteName), onSelection(std::move(callback))
{
}

juce::Array<TestCaseTreeItem*> TestSuiteTreeItem::getTestItems() const
{
    juce::Array<TestCaseTreeItem*> found;
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* item = getSubItem(i);
        // A nested suite contributes its tests recursively, so callers get one flat list; items of
        // other types are left out.
        if (auto* test = dynamic_cast<TestCaseTreeItem*>(item))
            found.add(test);
        else if (auto* suite = dynamic_cast<TestSuiteTreeItem*>(item))
            found.addArray(suite->getTestItems());
    }
    return found;
}

void TestSuiteTreeItem::setTestsEnabled(bool enabled)
{
    for (auto* test : getTestItems())
        test->setTestsEnabled(enabled);
}

int TestSuiteTreeItem::getEnabledState() const
{
    int enabled = 0;
    const auto tests = getTestItems();
    for (auto* test : tests)
        enabled += test->getEnabledState() == allEnabled ? 1 : 0;
    // This check must precede the comparison below: a suite without tests has 0 of 0 enabled and
    // would otherwise read as all enabled.
    if (enabled == 0)
        return noneEnabled;
    return enabled == tests.size() ? allEnabled : someEnabled;
}

juce::Colour TestSuiteTreeItem::getItemColour() const
{
    const auto tests = getTestItems();
    int enabled = 0, ran = 0;
    bool anyFailed = false;
    for (auto* test : tests)
    {
        if (test->getEnabledState() != allEnabled)
            continue;
        ++enabled;
        // The outcome is read back from the test's colour, so during a run, when enabled tests
        // show notRun, none counts as failed or run.
        const auto colour = test->getItemColour().getARGB();
        if (colour == TestCaseTreeColours::failed)
            anyFailed = true;
        if (colour == TestCaseTreeColours::failed || colour == TestCaseTreeColours::passed)
            ++ran;
    }
    if (enabled == 0)
        return juce::Colour(TestCaseTreeColours::disabled);
    // One failure among the enabled tests outranks any number of passes.
    if (anyFailed)
        return juce::Colour(TestCaseTreeColours::failed);
    if (ran == 0)
        return juce::Colour(TestCaseTreeColours::notRun);
    // Of three tests, two enabled and passed with the third disabled give partlyPassed; all three
    // enabled and passed give passed.
    return juce::Colour(enabled == tests.size() ? TestCaseTreeColours::passed : TestCaseTreeColours::partlyPassed);
}

void TestSuiteTreeItem::openFailedItems()
{
    bool holdsFailure = false;
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* item = getSubItem(i);
        if (auto* test = dynamic_cast<TestCaseTreeItem*>(item))
            holdsFailure = holdsFailure || test->hasFailed();
        else if (auto* suite = dynamic_cast<TestSuiteTreeItem*>(item))
            suite->openFailedItems();
    }
    // Only an item with a failed test directly below it opens here; a failure in a nested suite
    // opens that suite instead.
    if (holdsFailure)
        setOpen(true);
}

void TestSuiteTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    paintCheckItem(g, width, height, getItemColour(), getEnabledState(), getName());
}

void TestSuiteTreeItem::toggleFromCheckBox()
{
    // A mixed state counts as on: with 2 of 5 tests enabled, the first click disables all and the
    // next enables all five.
    setTestsEnabled(getEnabledState() == noneEnabled);
    if (auto* tree = getOwnerView())
        tree->repaint();
}

void TestSuiteTreeItem::itemClicked(const juce::MouseEvent& e)
{
    if (getCheckBoxArea(getItemHeight()).contains(e.position))
        toggleFromCheckBox();
}

void TestSuiteTreeItem::itemSelectionChanged(bool isNowSelected)
{
    if (isNowSelected && onSelection)
        onSelection();
}
} // namespace testing
