#pragma once

#include "views/IlluminatedButton.h"
#include "views/RestrictableLabel.h"

#include "utility/AnimationClock.h"
#include "utility/FlexListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProductDefinition;
class PresetModel;

// What a row of the preset list asks of the list.
class presetUiInterface
{
public:
    virtual ~presetUiInterface() = default;
    virtual void setRowActive(PresetModel* content, bool active) = 0;
    virtual void selectRow(PresetModel* content) = 0;
    virtual void loadPreset(const juce::String& name) = 0;
    virtual void deletePreset(const juce::String& name) = 0;
    // False when the new name is taken (the row then says so); any other failure is reported
    // by the list itself.
    virtual bool renamePreset(PresetModel* content, const juce::String& newName) = 0;
};

// Who is told that the user chose a preset to load: the load view.
class PresetChoiceListener
{
public:
    virtual ~PresetChoiceListener() = default;
    virtual void presetChosen(const juce::String& name) = 0;
};

// One row of the preset list: the preset's name, centred, and on the selected row a small "X"
// that deletes the preset. A second click on the selected row opens the name for renaming
// after 300 ms unless it turns into a double click, which loads the preset.
class PresetModel : public juce::Component,
                    public ModifierKeyButton::Listener,
                    public juce::Label::Listener,
                    private utility::AnimationTimer
{
public:
    static constexpr int renameDelayMs = 300;
    static constexpr juce::uint32 hoveredColour = 0xFFD3D3D3;
    static constexpr juce::uint32 selectedColour = 0xFFFFFFFF;
    static constexpr juce::uint32 plainColour = 0xFF808080;

    PresetModel(const juce::String& name, presetUiInterface& ui);
    ~PresetModel() override;

    void setPresetName(const juce::String& newName);
    const juce::String& getPresetName() const { return name; }
    void setStates(bool isExpanded, bool isActive);
    void setActive(bool isActive);
    bool isExpanded() const { return expanded; }
    bool isActive() const { return active; }
    bool isRenameTimerRunning() const { return isTimerRunning(); }

    RestrictableLabel& getLabel() { return label; }
    IlluminatedButton& getDeleteButton() { return deleteButton; }

    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void labelTextChanged(juce::Label*) override;
    void editorHidden(juce::Label*, juce::TextEditor&) override;

private:
    void timerCallback() override;
    void applyColour();

    RestrictableLabel label{"PresetLabel"};
    IlluminatedButton deleteButton;
    bool expanded = false, active = false;
    juce::String name;
    presetUiInterface& ui;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetModel)
};

// Feeds the load view's list with the stored presets of one model. The names are read from the
// preset folder once per content update of the list (which every rename and delete triggers),
// and every row of that update shows them.
class ModernPresetListModel : public utility::FlexListBoxModel,
                              public juce::TextEditor::Listener,
                              public presetUiInterface
{
public:
    // Neither the chooser, the definition nor the list is owned.
    ModernPresetListModel(PresetChoiceListener& owner, const ProductDefinition& definition, utility::FlexListBox& list);
    ~ModernPresetListModel() override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool active, bool expanded) override;
    juce::Component* refreshComponentForRow(int row, bool active, juce::Component* existing) override;
    // Return on the list loads the selected preset, as LOAD does.
    void returnKeyPressed(int lastRowSelected) override;

    void setRowActive(PresetModel* content, bool active) override;
    void selectRow(PresetModel* content) override;
    void loadPreset(const juce::String& name) override;
    void deletePreset(const juce::String& name) override;
    bool renamePreset(PresetModel* content, const juce::String& newName) override;

    // Loads the selected row's preset; false when no row with a preset is selected.
    bool loadSelectedRow();

    // The names the rows show now.
    const juce::StringArray& getNames() const { return names; }
    // How many times the preset folder was read for names (each read parses every file).
    int getNameReads() const { return nameReads; }

private:
    int rowOf(PresetModel* content) const;
    void readNames();
    PresetModel* contentOfRow(int row) const;

    PresetChoiceListener& owner;
    const ProductDefinition& definition;
    utility::FlexListBox& list;
    juce::StringArray names;
    bool namesRead = false;
    int nameReads = 0;
};
