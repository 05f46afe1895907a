/*
 * Draws the classic save dialogue's face and turns its clicks and keys into listener calls; it
 * saves nothing itself. A file choice is stored before the listeners hear of it, so they can fetch
 * it with getChosenFile, while a name is read from the field through getNameText. Return travels
 * from the field to keyPressed, which clicks Save, so keyboard and mouse end in the same branch of
 * buttonClicked.
 */
#include "presets/SavePresetDialogueComponent.h"

#include "presets/PresetPrompts.h"
#include "views/EmbeddedData.h"

SavePresetDialogueComponent::SavePresetDialogueComponent() : juce::Component("Save Preset Dialogue Component")
{
    for (juce::Button* b :
         {static_cast<juce::Button*>(&browse), static_cast<juce::Button*>(&cancel), static_cast<juce::Button*>(&save)})
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    nameEditor.setMultiLine(false);
    nameEditor.setReturnKeyStartsNewLine(false);
    nameEditor.setReadOnly(false);
    nameEditor.setCaretVisible(true);
    nameEditor.setPopupMenuEnabled(true);
    // Return and Escape reach the dialogue: Return saves, Escape closes the window.
    nameEditor.setEscapeAndReturnKeysConsumed(false);
    nameEditor.setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFF));
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00FFFFFF));
    nameEditor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFF808080));
    nameEditor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFFFFFFFF));
    nameEditor.setColour(juce::CaretComponent::caretColourId, juce::Colour(0xFF808080));
    nameEditor.setColour(juce::TextEditor::shadowColourId, juce::Colour(0x00000000));
    nameEditor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000));
    addAndMakeVisible(nameEditor);
    background = EmbeddedData::loadImage("SavePresetBackground.png");
    // Comes last because it triggers resized, which places the children set up above.
    setSize(400, 300);
}

SavePresetDialogueComponent::~SavePresetDialogueComponent() = default;

void SavePresetDialogueComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    g.setOpacity(1.0f);
    g.drawImage(background, 0, 0, 400, 300, 0, 0, background.getWidth(), background.getHeight());
}

void SavePresetDialogueComponent::resized()
{
    const int h = getHeight();
    browse.setBounds(180, 62, 40, 45);
    nameEditor.setBounds(56, 153, 288, 24);
    // Cancel and Save hang from the bottom edge: at a height of 300 they start at 216 and end at
    // 276. The other children keep fixed places from the top.
    cancel.setBounds(43, h - 84, 120, 60);
    save.setBounds(237, h - 84, 120, 60);
}

void SavePresetDialogueComponent::buttonClicked(juce::Button* button)
{
    if (button == &browse)
    {
        const auto file = PresetPrompts::get().chooseFileToSave();
        // An empty file means nothing was chosen: the listeners are not called and an earlier
        // choice stays stored.
        if (file == juce::File())
            return;
        chosenFile = file;
        listeners.call([](Listener& l) { l.savePresetFile(); });
    }
    else if (button == &cancel)
        listeners.call([](Listener& l) { l.closeDialogue(); });
    else if (button == &save)
        listeners.call([](Listener& l) { l.savePreset(); });
}

bool SavePresetDialogueComponent::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    // The click is posted as a message, so this method returns before the save begins.
    save.triggerClick();
    return true;
}
