#pragma once

#include "views/PictureButtons.h"
#include "views/TextEditorWithPlaceholder.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The classic save dialogue's face, 400 x 300: export to a file with the browse button, or type
// a name and Save (Return saves too). What it asks for goes to its listeners.
class SavePresetDialogueComponent : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void savePresetFile() {}
        virtual void savePreset() {}
        virtual void closeDialogue() {}
    };

    SavePresetDialogueComponent();
    ~SavePresetDialogueComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // The file the browse button chose; none until then.
    juce::File getChosenFile() const { return chosenFile; }
    juce::String getNameText() const { return nameEditor.getText(); }

    TextEditorWithPlaceholder& getNameEditor() { return nameEditor; }
    juce::Button& getBrowseButton() { return browse; }
    juce::Button& getCancelButton() { return cancel; }
    juce::Button& getSaveButton() { return save; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    juce::ListenerList<Listener> listeners;
    juce::File chosenFile;
    BrowseButton browse;
    TextEditorWithPlaceholder nameEditor{"Name Editor", "Name"};
    CancelButton cancel;
    LargeSaveButton save;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetDialogueComponent)
};
