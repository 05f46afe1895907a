#pragma once

#include "remote/panels/PresetListModel.h"

#include "ecosystemgui/ComputerSavePresetComponent.h"
#include "gui/CompositeComponent.h"
#include "gui/DialogButton.h"
#include "gui/TableListBoxBase.h"

#include <memory>

namespace calvora
{
class PresetManager;
}

namespace remote
{
// The unit page of the save-preset dialog: a name field over the table of the unit's presets.
// Selecting a row puts its name into the field.
class CalvoraSavePresetComponent : public juce::Component
{
public:
    CalvoraSavePresetComponent(calvora::PresetManager& presets, int initialPosition);
    ~CalvoraSavePresetComponent() override;

    void resized() override;

    // The selected row, -1 for none.
    int getSelectedRow() const { return table.getSelectedRow(); }
    juce::String getName() const { return nameField.getText(); }

    juce::Label& getLabel() { return label; }
    juce::TextEditor& getNameField() { return nameField; }
    gui::TableListBoxBase& getTable() { return table; }

    // Called after the selection changed (the field has the row's name by then).
    std::function<void(int row)> onSelectionChanged;

private:
    calvora::PresetManager& presets;
    juce::Label label;
    juce::TextEditor nameField;
    PresetListModel model;
    gui::TableListBoxBase table;
};

// The dialog that saves the unit's current preset: a tab for a slot of the unit (the unit page)
// and a tab for a file on the computer (a file browser in the presets folder), with Save and
// Close. Save sets the request and closes the dialog; Close closes it with nothing to save. On
// the unit page Save needs a selected row and a name. 500 x 500. Message thread only.
class SavePresetComponent : public gui::CompositeComponent
{
public:
    struct Request
    {
        enum Kind
        {
            none = 0,
            computer = 1,
            unit = 2
        };
        int kind = none;
        juce::File file;
        int position = -1;
        juce::String name;
    };

    SavePresetComponent(calvora::PresetManager& presets, int initialPosition, const juce::String& initialName);
    ~SavePresetComponent() override;

    void resized() override;

    Request getRequest() const { return request; }

    CalvoraSavePresetComponent& getUnitPage() { return *unitPage; }
    ecosystemgui::ComputerSavePresetComponent& getComputerPage() { return *computerPage; }
    gui::DialogButton& getUnitTab() { return *unitTab; }
    gui::DialogButton& getComputerTab() { return *computerTab; }
    gui::DialogButton& getSaveButton() { return *saveButton; }
    gui::DialogButton& getCloseButton() { return *closeButton; }

    // The file a chosen computer file is saved as: ".kvp" in place of another extension or none
    // (a folder stays as it is).
    static juce::File withPresetExtension(const juce::File& chosen);

    // How the dialog ends (the modal window around it, else its own modal state); a test may
    // replace it.
    std::function<void(int result)> closeDialog;

private:
    void showPage(bool unit);
    void save();
    void updateSaveButton();

    std::unique_ptr<CalvoraSavePresetComponent> unitPage;
    std::unique_ptr<ecosystemgui::ComputerSavePresetComponent> computerPage;
    Request request;
    gui::DialogButton* unitTab = nullptr;
    gui::DialogButton* computerTab = nullptr;
    gui::DialogButton* saveButton = nullptr;
    gui::DialogButton* closeButton = nullptr;
};
} // namespace remote
