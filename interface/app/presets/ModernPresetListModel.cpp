/*
 * Fills the modern preset list with one PresetModel per stored preset and handles selecting,
 * loading, renaming and deleting from the row itself. A row knows only its name and its
 * presetUiInterface; the model finds the row's number through the row's parent component, then
 * calls the list or PresetStore. After a deletion or a rename attempt the list updates its
 * content, which reads the names from the store again through getNumRows and refreshes the rows.
 * Loading, deleting and modal prompts can delete the row that started them, so row code either
 * returns at once or checks a SafePointer.
 */
#include "presets/ModernPresetListModel.h"

#include "presets/PresetPrompts.h"

#include "KivoModel/ProductDefinition.h"
#include "KivoProduct/PresetStore.h"

namespace
{
// An "X" of two strokes in unit coordinates.
juce::Path crossIcon()
{
    juce::Path p;
    p.startNewSubPath(0.3f, 0.3f);
    p.lineTo(0.7f, 0.7f);
    p.startNewSubPath(0.7f, 0.3f);
    p.lineTo(0.3f, 0.7f);
    return p;
}
} // namespace

PresetModel::PresetModel(const juce::String& presetName, presetUiInterface& owner)
    : deleteButton("X", juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colour(0xFFFF0000), 0),
      name(presetName), ui(owner)
{
    setName("PresetModel");
    label.setText(name, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0x7F202020));
    // No click opens the editor by itself; a rename starts only from timerCallback.
    label.setEditable(false, false, false);
    label.setInputRestrictions(PresetStore::maxNameLength, {});
    label.addListener(this);
    addAndMakeVisible(label);

    deleteButton.setButtonText("X");
    deleteButton.setIconPath(crossIcon(), true);
    deleteButton.strokeThickness = 2.0f;
    deleteButton.setClickingTogglesState(false);
    deleteButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF8B0000));
    deleteButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    // Added hidden: setStates shows it when the row is expanded.
    addChildComponent(deleteButton);

    // The row hears the clicks on its name and button too.
    addMouseListener(this, true);
    applyColour();
}

PresetModel::~PresetModel()
{
    stopTimer();
    removeMouseListener(this);
}

void PresetModel::setPresetName(const juce::String& newName)
{
    name = newName;
    // Sent without notification, or labelTextChanged would take the new text for a rename by the
    // user.
    label.setText(name, juce::dontSendNotification);
    resized();
}

// Called from paintListBoxItem as well, so the button is touched only when the expansion changes.
// While the name is being edited the button stays hidden.
void PresetModel::setStates(bool isExpanded, bool isActive)
{
    active = isActive;
    if (expanded != isExpanded)
    {
        expanded = isExpanded;
        deleteButton.setVisible(expanded && !label.isBeingEdited());
    }
    applyColour();
}

void PresetModel::setActive(bool isActive)
{
    active = isActive;
    applyColour();
}

void PresetModel::applyColour()
{
    // Active wins over expanded: an expanded row under the mouse has the hovered colour.
    label.setColour(juce::Label::textColourId, juce::Colour(active     ? hoveredColour
                                                            : expanded ? selectedColour
                                                                       : plainColour));
}

void PresetModel::resized()
{
    const int h = getHeight(), w = getWidth();
    // The label is as wide as its text plus 22 and centred, with the button right of it. With a
    // row of 300 x 30 and a text 100 wide, the label is 122 wide at x 89 and the button starts at
    // x 211.
    const juce::Font font(0.7f * (float) h);
    label.setFont(font);
    int labelWidth = font.getStringWidth(label.getText()) + 22;
    if (labelWidth > w - h)
        labelWidth = w - h - 22;
    // A row of 40 x 30 would otherwise give a width of 40 - 30 - 22 = -12.
    labelWidth = std::max(0, labelWidth);
    label.setBounds((w - labelWidth) / 2, 0, labelWidth, h);
    deleteButton.setBounds(label.getRight(), 0, h, h);
}

void PresetModel::mouseEnter(const juce::MouseEvent&)
{
    ui.setRowActive(this, true);
}

void PresetModel::mouseExit(const juce::MouseEvent&)
{
    // A row whose name is being edited stays active when the mouse leaves it.
    if (!label.isBeingEdited())
        ui.setRowActive(this, false);
}

void PresetModel::mouseDown(const juce::MouseEvent& e)
{
    // The first click of a double click on an expanded row starts the rename timer; the second one
    // stops it here and loads the preset instead.
    stopTimer();
    if (e.originalComponent == &deleteButton || label.isBeingEdited())
        return;
    if (e.getNumberOfClicks() >= 2)
        ui.loadPreset(label.getText()); // may delete this row with the whole view
    else if (!expanded)
        ui.selectRow(this);
    else
        startTimer(renameDelayMs);
}

void PresetModel::timerCallback()
{
    stopTimer();
    // The editor gets the full width of the row. editorHidden and labelTextChanged go back to the
    // normal layout through resized.
    label.setBounds(0, label.getY(), getWidth(), label.getHeight());
    deleteButton.setVisible(false);
    label.showEditor();
}

void PresetModel::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &deleteButton)
        ui.deletePreset(label.getText()); // may delete this row
}

// Puts the old name back when the new one is blank or taken. renamePreset returns false only for a
// taken name; other failures it reports itself and answers with true, so that no second message
// follows. Each prompt, and the list update inside renamePreset, may delete this row, hence the
// repeated checks of self.
void PresetModel::labelTextChanged(juce::Label*)
{
    juce::Component::SafePointer<PresetModel> self(this);
    const auto newName = label.getText();
    if (newName.trim().isEmpty())
    {
        PresetPrompts::get().showMessage("Invalid preset name", "Please enter a valid preset name.", false, this);
        if (self == nullptr)
            return;
        label.setText(name, juce::dontSendNotification);
    }
    else if (!ui.renamePreset(this, newName))
    {
        if (self == nullptr)
            return;
        PresetPrompts::get().showMessage("Preset already exists", "Please enter a unique preset name.", false, this);
        if (self == nullptr)
            return;
        label.setText(name, juce::dontSendNotification);
    }
    if (self == nullptr)
        return;
    resized();
    deleteButton.setVisible(expanded);
}

void PresetModel::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Also after Escape, which leaves the name as it was.
    resized();
    deleteButton.setVisible(expanded);
}

//==============================================================================
ModernPresetListModel::ModernPresetListModel(PresetChoiceListener& chooser, const ProductDefinition& product,
                                             utility::FlexListBox& listBox)
    : owner(chooser), definition(product), list(listBox)
{
    list.setColour(utility::FlexListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour(utility::FlexListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setColour(utility::FlexListBox::textColourId, juce::Colours::white);
}

ModernPresetListModel::~ModernPresetListModel() = default;

void ModernPresetListModel::readNames()
{
    names.clearQuick();
    PresetStore::getPresetNames(definition, names);
    namesRead = true;
    ++nameReads;
}

int ModernPresetListModel::getNumRows()
{
    // The list asks once at the start of every content update: the names are read here, and the
    // rows refreshed in that update show them.
    readNames();
    return names.size();
}

// Gives null when the row has no component or its content is not a PresetModel, so callers must
// test the result.
PresetModel* ModernPresetListModel::contentOfRow(int row) const
{
    if (auto* rowComponent = list.getViewport().getRowComponent(row))
        return dynamic_cast<PresetModel*>(rowComponent->getCustomComponent());
    return nullptr;
}

// Draws nothing: the call is used to pass the list's current states to the row's content, which
// paints itself.
void ModernPresetListModel::paintListBoxItem(int row, juce::Graphics&, int, int, bool active, bool expanded)
{
    if (auto* content = contentOfRow(row))
        content->setStates(expanded, active);
}

juce::Component* ModernPresetListModel::refreshComponentForRow(int row, bool active, juce::Component* existing)
{
    // A row may be refreshed before the list has asked for the number of rows; with no names read,
    // it would be dropped as out of range.
    if (!namesRead)
        readNames();
    // The existing component is owned here from now on. It is deleted when the row is past the
    // last name or the component is of another type; otherwise release hands it back to the list.
    std::unique_ptr<juce::Component> owned(existing);
    if (!juce::isPositiveAndBelow(row, names.size()))
        return nullptr;

    auto* content = dynamic_cast<PresetModel*>(owned.get());
    if (content != nullptr)
        content->setPresetName(names[row]);
    else
    {
        owned = std::make_unique<PresetModel>(names[row], *this);
        content = static_cast<PresetModel*>(owned.get());
    }
    // The call only tells whether the row is active, so the expansion is read from the row
    // component, which may not exist yet.
    const auto* rowComponent = list.getViewport().getRowComponent(row);
    content->setStates(rowComponent != nullptr && rowComponent->expanded, active);
    return owned.release();
}

// The content sits directly in the list's row component, so its parent identifies the row. Gives
// -1 for content that is not in a row.
int ModernPresetListModel::rowOf(PresetModel* content) const
{
    if (content == nullptr || content->getParentComponent() == nullptr)
        return -1;
    return list.getRowNumberOfComponent(content->getParentComponent());
}

void ModernPresetListModel::setRowActive(PresetModel* content, bool active)
{
    if (content != nullptr && content->getParentComponent() != nullptr)
        list.setActiveRow(rowOf(content), active);
}

void ModernPresetListModel::selectRow(PresetModel* content)
{
    if (content != nullptr && content->getParentComponent() != nullptr)
        list.selectRow(rowOf(content));
}

void ModernPresetListModel::loadPreset(const juce::String& name)
{
    owner.presetChosen(name);
}

void ModernPresetListModel::deletePreset(const juce::String& name)
{
    const bool deleted = PresetStore::deletePreset(name, definition);
    juce::Component::SafePointer<juce::Component> listAlive(&list);
    // Updated after a failure too, so the list shows what the store really holds. The update can
    // delete the row whose button was clicked.
    list.updateContent();
    if (!deleted && listAlive != nullptr)
        PresetPrompts::get().showMessage("Preset not deleted",
                                         "The preset \"" + name + "\" could not be deleted from " +
                                             PresetStore::getPresetFolder(definition).getFullPathName() + ".",
                                         false, &list);
}

// Returns false only if another preset has the new name. Renaming A to B gives false when B
// exists; if the rename fails and there is no B, the message is shown here and the result is true.
bool ModernPresetListModel::renamePreset(PresetModel* content, const juce::String& newName)
{
    const int row = rowOf(content);
    if (!juce::isPositiveAndBelow(row, names.size()))
        return true; // the row is gone: nothing to rename
    // A copy, because updateContent below reads the names again and the message still needs the
    // old one.
    const auto oldName = names[row];
    const bool renamed = PresetStore::renamePreset(oldName, newName, definition);
    if (renamed)
        list.deselectRow(row);
    const bool taken = !renamed && PresetStore::presetExists(newName, definition);
    list.updateContent();
    if (renamed || taken)
        return renamed;

    PresetPrompts::get().showMessage("Preset not renamed",
                                     "The preset \"" + oldName + "\" could not be renamed to \"" + newName +
                                         "\": the name leaves no file name of its own, or the preset folder " +
                                         PresetStore::getPresetFolder(definition).getFullPathName() +
                                         " cannot be written.",
                                     false, &list);
    return true;
}

void ModernPresetListModel::returnKeyPressed(int)
{
    loadSelectedRow();
}

// Loads the preset named in the selected row and tells whether there was one to load. Without a
// selection, or when the selected row has no content component, nothing happens and the result is
// false.
bool ModernPresetListModel::loadSelectedRow()
{
    const int row = list.getSelectedRow();
    auto* content = row >= 0 ? contentOfRow(row) : nullptr;
    if (content == nullptr)
        return false;
    // The owner may close the view that holds this model, so nothing is used after this call.
    owner.presetChosen(content->getLabel().getText());
    return true;
}
