#pragma once

#include "vqtesting/TestCaseModel.h"
#include "vqtesting/TestCaseTreeItemBase.h"

namespace testing
{
// One test in the runner's tree, showing one test state of the model.
class TestCaseTreeItem : public juce::TreeViewItem, public TestCaseTreeItemBase
{
public:
    using SelectionCallback = std::function<void(const TestCaseModel::TestState* selectedTest)>;

    TestCaseTreeItem(TestCaseModel& model, TestCaseModel::TestState& state, SelectionCallback onSelection);

    TestCaseModel::TestState& getTestState() { return state; }

    void setTestsEnabled(bool enabled) override { state.enabled = enabled; }
    int getEnabledState() const override { return state.enabled ? allEnabled : noneEnabled; }
    juce::String getName() const override { return state.name; }
    juce::Colour getItemColour() const override;
    void openFailedItems() override {}

    // Whether the state ran and failed; false while a run is going on.
    bool hasFailed() const;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return state.name; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemClicked(const juce::MouseEvent& e) override;
    void itemSelectionChanged(bool isNowSelected) override;

    // What a click in the check box does: enables the test when it is disabled and the other
    // way round, then redraws the tree.
    void toggleFromCheckBox();

private:
    TestCaseModel& model;
    TestCaseModel::TestState& state;
    SelectionCallback onSelection;
};
} // namespace testing
