/*
 * Draws one test as a row of the runner's tree and turns clicks into changes of the model's test
 * state, which is held by reference and must outlive the item. Check box and colour are derived
 * anew at each paint, so a repaint is enough after a change.
 */
#include "vqtesting/TestCaseTreeItem.h"

namespace testing
{
TestCaseTreeItem::TestCaseTreeItem(TestCaseModel& m, TestCaseModel::TestState& s, SelectionCallback callback)
    : model(m), state(s), onSelection(std::move(callback))
{
}

bool TestCaseTreeItem::hasFailed() const
{
    // The running check comes first, so the outcome fields are not read while the worker may write
    // them.
    return !model.isRunning() && state.run && !state.passed;
}

juce::Colour TestCaseTreeItem::getItemColour() const
{
    if (!state.enabled)
        return juce::Colour(TestCaseTreeColours::disabled);
    // The worker writes the outcomes during a run: until it ends every enabled test reads as
    // not run.
    if (model.isRunning() || !state.run)
        return juce::Colour(TestCaseTreeColours::notRun);
    return juce::Colour(state.passed ? TestCaseTreeColours::passed : TestCaseTreeColours::failed);
}

void TestCaseTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    paintCheckItem(g, width, height, getItemColour(), getEnabledState(), getName());
}

void TestCaseTreeItem::toggleFromCheckBox()
{
    setTestsEnabled(getEnabledState() == noneEnabled);
    if (auto* tree = getOwnerView())
        tree->repaint();
}

void TestCaseTreeItem::itemClicked(const juce::MouseEvent& e)
{
    // In a row 20 high the box spans 0.5 to 10.5 across and 5.5 to 15.5 down; a click elsewhere
    // leaves the enabled flag alone.
    if (getCheckBoxArea(getItemHeight()).contains(e.position))
        toggleFromCheckBox();
}

void TestCaseTreeItem::itemSelectionChanged(bool isNowSelected)
{
    if (isNowSelected && onSelection)
        onSelection(&state);
}
} // namespace testing
