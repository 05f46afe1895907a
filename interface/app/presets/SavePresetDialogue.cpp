#include "presets/SavePresetDialogue.h"

#include "presets/EndDialogueWindow.h"
#include "presets/PresetPrompts.h"

SavePresetDialogue::SavePresetDialogue(OstridInterface& interfaceToUse, PresetStore::GuiStateTarget* content_,
                                       const ProductDefinition& definitionToUse)
    : interface(interfaceToUse), windowContent(content_), definition(definitionToUse)
{
}

SavePresetDialogue::~SavePresetDialogue()
{
    endDialogueWindowOf(content.get());
    content.reset();
}

void SavePresetDialogue::runModal(juce::Component* centreAround)
{
    content = std::make_unique<SavePresetDialogueComponent>();
    content->addListener(this);
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = {};
    options.content.setNonOwned(content.get());
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    // The framework sizes the window for its own title bar before it switches to the native one,
    // which would leave the content larger than its artwork: fit the window to the content again.
    std::unique_ptr<juce::DialogWindow> window(options.create());
    window->setContentComponentSize(400, 300);
    window->centreAroundComponent(centreAround, window->getWidth(), window->getHeight());
    window->runModalLoop();
}

void SavePresetDialogue::closeDialogue()
{
    endDialogueWindowOf(content.get());
}

void SavePresetDialogue::savePresetFile()
{
    const auto file = content->getChosenFile();
    PresetStore store(interface, windowContent, definition);
    if (!store.savePresetToFile(file, {}))
    {
        // Nothing was written: the dialogue stays open so the user can choose another place.
        PresetPrompts::get().showClassicMessage(
            "Error // Preset not saved",
            "The mixer configuration could not be written to " + file.getFullPathName() + ".", false);
        return;
    }
    closeDialogue();
}

void SavePresetDialogue::savePreset()
{
    juce::Component::SafePointer<SavePresetDialogueComponent> face(content.get());
    const auto name = content->getNameText();
    // "Name" is the field's hint: a field left untouched reads back as that word.
    if (name.isEmpty() || name == "Name")
    {
        PresetPrompts::get().showClassicMessage("Warning // Invalid name", "Please specify a preset name", false);
        return;
    }
    if (PresetStore::presetExists(name, definition))
    {
        const bool replace = PresetPrompts::get().showClassicMessage(
            "Warning // Preset file already exists", "Preset already exists.\nDo you want to replace?", true);
        if (!replace || face == nullptr)
            return;
    }
    saveUnder(name);
}

void SavePresetDialogue::saveUnder(const juce::String& name)
{
    PresetStore store(interface, windowContent, definition);
    if (!store.savePreset(name))
    {
        PresetPrompts::get().showClassicMessage("Error // Preset not saved",
                                                "The preset \"" + name + "\" could not be written to " +
                                                    PresetStore::getPresetFolder(definition).getFullPathName() + ".",
                                                false);
        return;
    }
    closeDialogue();
}
