#pragma once

#include "presets/LoadPresetDialogueComponent.h"

#include "KivoProduct/PresetStore.h"

#include <memory>

class OstridInterface;
class ProductDefinition;

// The classic preset manager: shows a LoadPresetDialogueComponent in a modal window that is not
// resizable and does the loading it asks for through the preset store. Built on the caller's
// stack for one showing.
class ManagePresetsDialogueWindow : public LoadPresetDialogueComponent::Listener
{
public:
    // Nothing is owned; the content may be null.
    ManagePresetsDialogueWindow(OstridInterface& interface, PresetStore::GuiStateTarget* windowContent,
                                const ProductDefinition& definition);
    ~ManagePresetsDialogueWindow() override;

    // Shows the manager centred around the component and returns when it has closed.
    void runModal(juce::Component* centreAround);

    // The content while it exists (from runModal until this object dies).
    LoadPresetDialogueComponent* getContent() const { return content.get(); }

    void closeDialogue() override;
    void loadPresetFile(const juce::File& file) override;
    void loadPreset(const juce::String& name) override;

private:
    std::unique_ptr<LoadPresetDialogueComponent> content;
    std::unique_ptr<PresetStore> store;
    const ProductDefinition& definition;

    JUCE_DECLARE_NON_COPYABLE(ManagePresetsDialogueWindow)
};
