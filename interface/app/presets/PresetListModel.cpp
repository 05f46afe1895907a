/*
 * Turns the stored preset names into the rows of a list box and carries a click through to
 * selecting, renaming or loading. Each label forwards its mouse events through mouseEvents to
 * componentMouseUp; a rename opens the label's editor, whose result arrives in labelTextChanged
 * and goes on to PresetStore. No names are cached here, so a row number has meaning only against
 * the folder as it is now.
 */
#include "presets/PresetListModel.h"

#include "presets/LoadPresetDialogueComponent.h"

#include "KivoProduct/PresetStore.h"

namespace
{
const juce::Colour selectedGrey(0xFF808080);
}

PresetListModel::PresetListModel(LoadPresetDialogueComponent& ownerToUse, const ProductDefinition& definitionToUse,
                                 juce::ListBox& listToUse)
    : owner(ownerToUse), definition(definitionToUse), list(listToUse)
{
    mouseEvents.addListener(this);
    list.setMultipleSelectionEnabled(true);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setColour(juce::ListBox::textColourId, juce::Colours::white);
}

PresetListModel::~PresetListModel()
{
    mouseEvents.removeListener(this);
}

juce::StringArray PresetListModel::getNames() const
{
    juce::StringArray names;
    PresetStore::getPresetNames(definition, names);
    return names;
}

int PresetListModel::getNumRows()
{
    return getNames().size();
}

void PresetListModel::paintListBoxItem(int row, juce::Graphics& g, int, int, bool selected)
{
    if (selected)
        g.fillAll(selectedGrey);
    if (auto* label = dynamic_cast<juce::Label*>(list.getComponentForRowNumber(row)))
    {
        // The label covers its row, so it needs the same background as the row.
        label->setColour(juce::Label::backgroundColourId, selected ? selectedGrey : juce::Colours::transparentBlack);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
    }
}

juce::Component* PresetListModel::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    const auto names = getNames();
    if (row < 0 || row >= names.size())
    {
        // The list box hands over ownership of the existing component: it must be returned or
        // deleted, or it leaks.
        delete existing;
        return nullptr;
    }
    auto* label = dynamic_cast<juce::Label*>(existing);
    if (label == nullptr)
    {
        delete existing;
        label = new juce::Label({}, names[row]);
        // False leaves out nested children, so clicks inside the label's open text editor do not
        // count as clicks on the row.
        label->addMouseListener(&mouseEvents, false);
    }
    else
        label->setText(names[row], juce::dontSendNotification);
    if (!selected)
        label->setEditable(false, false);
    return label;
}

// Compares the label with each row's component; -1 also covers a list without a model.
int PresetListModel::rowOf(const juce::Component* label) const
{
    const int rows = list.getModel() != nullptr ? list.getModel()->getNumRows() : 0;
    for (int row = 0; row < rows; ++row)
        if (list.getComponentForRowNumber(row) == label)
            return row;
    return -1;
}

void PresetListModel::componentMouseUp(const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<juce::Label*>(e.eventComponent);
    const int row = rowOf(label);
    if (row < 0)
        return;
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
        list.selectRowsBasedOnModifierKeys(row, e.mods, false);
    else if (e.getNumberOfClicks() == 2)
    {
        label->setEditable(false, false);
        owner.presetChosen(label->getText());
    }
    else if (e.getNumberOfClicks() == 1 && !list.isRowSelected(row))
        list.selectRow(row);
    else if (e.getNumberOfClicks() == 1)
    {
        // An unmodified single click gets here only when the row was already selected. The
        // listener is added for this edit and removed again in labelTextChanged.
        label->showEditor();
        label->addListener(this);
    }
}

void PresetListModel::labelTextChanged(juce::Label* label)
{
    const int row = rowOf(label);
    if (row >= 0)
    {
        // The label already holds the new text, so the old name has to come from the store, before
        // the rename changes it.
        const auto oldName = getNames()[row];
        // A refused name (empty, taken, or the preset gone) shows the old one again, silently.
        if (!PresetStore::renamePreset(oldName, label->getText(), definition))
            label->setText(oldName, juce::dontSendNotification);
        // With the row deselected, the next click selects it instead of opening the editor again.
        list.deselectRow(row);
    }
    label->removeListener(this);
    list.updateContent();
}
