#pragma once

#include "views/ComponentMouseEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LoadPresetDialogueComponent;
class ProductDefinition;

// The rows of the classic preset manager: one label per stored preset of the model, read afresh
// from the preset folder whenever the list asks. A click selects a row (Shift, Ctrl or Alt extend
// the selection), a click on the selected row renames it in place, a double click loads it.
class PresetListModel : public juce::ListBoxModel, public juce::Label::Listener, public ComponentMouseEvent::Listener
{
public:
    // Neither the owner, the definition nor the list is owned.
    PresetListModel(LoadPresetDialogueComponent& owner, const ProductDefinition& definition, juce::ListBox& list);
    ~PresetListModel() override;

    // The model's preset names as they are now, in the list's order.
    juce::StringArray getNames() const;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;

    void labelTextChanged(juce::Label*) override;
    void componentMouseUp(const juce::MouseEvent&) override;

private:
    int rowOf(const juce::Component* label) const;

    LoadPresetDialogueComponent& owner;
    const ProductDefinition& definition;
    juce::ListBox& list;
    ComponentMouseEvent mouseEvents;

    JUCE_DECLARE_NON_COPYABLE(PresetListModel)
};
