#pragma once

#include "presets/SavePresetDialogueComponent.h"

#include "KivoProduct/PresetStore.h"

#include <memory>

class OstridInterface;
class ProductDefinition;

// The classic save dialogue: shows a SavePresetDialogueComponent in a modal, resizable window and
// saves through the preset store, asking before a preset of the same name is replaced. Built on
// the caller's stack for one showing.
class SavePresetDialogue : public SavePresetDialogueComponent::Listener
{
public:
    // Nothing is owned; the content may be null.
    SavePresetDialogue(OstridInterface& interface, PresetStore::GuiStateTarget* windowContent,
                       const ProductDefinition& definition);
    ~SavePresetDialogue() override;

    // Shows the dialogue centred around the component and returns when it has closed.
    void runModal(juce::Component* centreAround);

    SavePresetDialogueComponent* getContent() const { return content.get(); }

    void savePresetFile() override;
    void savePreset() override;
    void closeDialogue() override;

private:
    void saveUnder(const juce::String& name);

    std::unique_ptr<SavePresetDialogueComponent> content;
    OstridInterface& interface;
    PresetStore::GuiStateTarget* windowContent;
    const ProductDefinition& definition;

    JUCE_DECLARE_NON_COPYABLE(SavePresetDialogue)
};
