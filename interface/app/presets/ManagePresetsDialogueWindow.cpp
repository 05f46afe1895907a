/*
 * Runs the classic preset manager as a modal window and answers its requests. runModal builds the
 * content, registers this object as its listener and blocks in the modal loop; the callbacks
 * arrive during that loop and end it through closeDialogue. A load closes the manager whether it
 * succeeds or not, and a failure is reported afterwards.
 */
#include "presets/ManagePresetsDialogueWindow.h"

#include "presets/EndDialogueWindow.h"
#include "presets/PresetPrompts.h"

#include "KivoModel/ProductDefinition.h"

ManagePresetsDialogueWindow::ManagePresetsDialogueWindow(OstridInterface& interface,
                                                         PresetStore::GuiStateTarget* windowContent,
                                                         const ProductDefinition& definitionToUse)
    : store(std::make_unique<PresetStore>(interface, windowContent, definitionToUse)), definition(definitionToUse)
{
}

ManagePresetsDialogueWindow::~ManagePresetsDialogueWindow()
{
    // After a finished runModal the window is gone, the content has no dialogue window as parent,
    // and this does nothing.
    endDialogueWindowOf(content.get());
    store.reset();
    content.reset();
}

void ManagePresetsDialogueWindow::runModal(juce::Component* centreAround)
{
    content = std::make_unique<LoadPresetDialogueComponent>(definition);
    content->addListener(this);
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = {};
    // The content belongs to this object, so the window must not delete it; it outlives the
    // window, which is local to runModal.
    options.content.setNonOwned(content.get());
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // The framework sizes the window for its own title bar before it switches to the native one,
    // which would leave the content larger than its artwork: fit the window to the content again.
    std::unique_ptr<juce::DialogWindow> window(options.create());
    window->setContentComponentSize(400, 600);
    // Centred again because the fitting above changed the window's size after it was first placed.
    window->centreAroundComponent(centreAround, window->getWidth(), window->getHeight());
    window->runModalLoop();
}

void ManagePresetsDialogueWindow::closeDialogue()
{
    endDialogueWindowOf(content.get());
}

void ManagePresetsDialogueWindow::loadPresetFile(const juce::File& file)
{
    // The result is kept until the manager was told to close, so that the message does not hold up
    // that request.
    const bool loaded = store->loadPresetFromFile(file);
    closeDialogue();
    if (!loaded)
        PresetPrompts::get().showClassicMessage("Error // Preset not loaded",
                                                "The file " + file.getFullPathName() + " holds no preset of the " +
                                                    definition.getName() + ". Nothing was changed.",
                                                false);
}

void ManagePresetsDialogueWindow::loadPreset(const juce::String& name)
{
    const bool loaded = store->loadPreset(name);
    closeDialogue();
    if (!loaded)
        PresetPrompts::get().showClassicMessage(
            "Error // Preset not loaded", "The preset \"" + name + "\" could not be read. Nothing was changed.", false);
}
