#pragma once

#include "presets/PresetListModel.h"
#include "views/PictureButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProductDefinition;

// The classic preset manager's face, 400 x 600: a file browse button, the list of stored presets,
// Delete, Cancel and OK on fixed artwork. What it asks for goes to its listeners.
class LoadPresetDialogueComponent : public juce::Component,
                                    public juce::Button::Listener,
                                    public ModifierKeyButton::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void closeDialogue() {}
        virtual void loadPresetFile(const juce::File&) {}
        virtual void loadPreset(const juce::String&) {}
    };

    explicit LoadPresetDialogueComponent(const ProductDefinition& definition);
    ~LoadPresetDialogueComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // Every listener, the last added first, is asked to load the preset of that name.
    void presetChosen(const juce::String& name);

    juce::ListBox& getList() { return list; }
    PresetListModel& getListModel() { return *model; }
    juce::Button& getBrowseButton() { return browse; }
    juce::Button& getCancelButton() { return cancel; }
    OkButton& getOkButton() { return ok; }
    juce::Button& getDeleteButton() { return remove; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

private:
    void deleteSelected();
    void okClicked();

    const ProductDefinition& definition;
    juce::ListenerList<Listener> listeners;
    BrowseButton browse;
    CancelButton cancel;
    OkButton ok;
    DeleteButton remove;
    juce::ListBox list{"Preset List Component"};
    std::unique_ptr<PresetListModel> model;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadPresetDialogueComponent)
};
