#pragma once

#include "vqtesting/TestCaseTreeItemBase.h"

namespace testing
{
class TestCaseTreeItem;

// A suite in the runner's tree (or, unnamed and hidden, the tree's root), with one item per
// test below it. Its check box and colour sum up every test below it.
class TestSuiteTreeItem : public juce::TreeViewItem, public TestCaseTreeItemBase
{
public:
    using SelectionCallback = std::function<void()>;

    explicit TestSuiteTreeItem(const juce::String& suiteName, SelectionCallback onSelection = {});

    void setTestsEnabled(bool enabled) override;
    int getEnabledState() const override;
    juce::String getName() const override { return name; }
    juce::Colour getItemColour() const override;
    void openFailedItems() override;

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return name; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemClicked(const juce::MouseEvent& e) override;
    void itemSelectionChanged(bool isNowSelected) override;

    // What a click in the check box does: enables every test below when none is enabled,
    // disables them all otherwise, then redraws the tree.
    void toggleFromCheckBox();

private:
    // Every test item below this one, at any depth.
    juce::Array<TestCaseTreeItem*> getTestItems() const;

    juce::String name;
    SelectionCallback onSelection;
};
} // namespace testing
