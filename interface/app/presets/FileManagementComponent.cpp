/*
 * Switches the preset sheet between closed, load view and save view, and carries out what the
 * views ask for through the preset store. showLoad and showSave set the mode, start the overlay's
 * fade and build a fresh hidden view; when the fade ends, overlayFaded shows the view that fits
 * the mode. close sets the mode back to 0 and fades the overlay out, and the sheet hides itself
 * once that is done. Views are never deleted on the spot but go through retire, since the call
 * that closes them may come from the view itself.
 */
#include "presets/FileManagementComponent.h"

#include "presets/PresetPrompts.h"

#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"

FileManagementComponent::FileManagementComponent(OstridInterface& facade, PresetStore::GuiStateTarget* windowContent,
                                                 juce::Component* owner, CurrentPresetCallback callback)
    : definition(facade.getProductDefinition()), store(facade, windowContent, definition),
      overlay(owner, juce::Colour(overlayColour)), currentPresetCallback(std::move(callback))
{
    jassert(currentPresetCallback);
    setName("File Management Component");
    setWantsKeyboardFocus(true);
    auto& back = overlay.getBackButton();
    back.setBounds(10, 10, 40, 40);
    overlay.addAndMakeVisible(back);
    back.addListener(static_cast<ModifierKeyButton::Listener*>(&overlay));
    overlay.onBack = [this] { close(); };
    overlay.onFadeFinished = [this](bool shown) { overlayFaded(shown); };
    addAndMakeVisible(overlay);
    setVisible(false);
}

FileManagementComponent::~FileManagementComponent()
{
    // A deletion still pending must not run on a half destroyed object, and a fade that ends
    // during destruction must not reach the views.
    cancelPendingUpdate();
    overlay.onFadeFinished = nullptr;
    loadView.reset();
    saveView.reset();
    retired.clear();
}

// Takes the view off the screen at once but keeps it alive in retired until handleAsyncUpdate runs
// from the message loop, when the view's own callback has returned. A null view is skipped, so
// callers can pass both views without asking which one is open.
void FileManagementComponent::retire(std::unique_ptr<juce::Component> view)
{
    if (view == nullptr)
        return;
    view->setVisible(false);
    removeChildComponent(view.get());
    retired.push_back(std::move(view));
    triggerAsyncUpdate();
}

void FileManagementComponent::handleAsyncUpdate()
{
    retired.clear();
}

void FileManagementComponent::showLoad()
{
    // Set before the fade starts, because overlayFaded picks the view by the mode.
    mode = 1;
    retire(std::move(saveView));
    setVisible(true);
    toFront(true);
    overlay.setShown(true);

    retire(std::move(loadView));
    loadView = std::make_unique<LoadPresetComponent>(definition);
    loadView->setCloseCallback([this] { close(); });
    loadView->setBounds(viewBounds);
    loadView->addListener(this);
    // Added hidden: overlayFaded makes it visible when the overlay has finished darkening.
    addChildComponent(*loadView);
}

void FileManagementComponent::showSave()
{
    mode = 2;
    retire(std::move(loadView));
    setVisible(true);
    toFront(true);
    overlay.setShown(true);

    // No close callback is set on this view: savePreset closes the sheet itself, and only after
    // the preset was stored.
    retire(std::move(saveView));
    saveView = std::make_unique<SavePresetComponent>(definition, currentPresetName);
    saveView->setBounds(viewBounds);
    saveView->addListener(this);
    addChildComponent(*saveView);
}

void FileManagementComponent::close()
{
    retire(std::move(loadView));
    retire(std::move(saveView));
    mode = 0;
    overlay.setShown(false);
}

void FileManagementComponent::overlayFaded(bool shown)
{
    if (shown)
    {
        juce::Component* view = mode == 1   ? static_cast<juce::Component*>(loadView.get())
                                : mode == 2 ? static_cast<juce::Component*>(saveView.get())
                                            : nullptr;
        if (view != nullptr)
        {
            // Made visible first, since only a component that is showing can take the keyboard
            // focus.
            view->setVisible(true);
            if (view->isShowing())
                view->grabKeyboardFocus();
        }
    }
    else if (mode == 0)
        setVisible(false);
}

void FileManagementComponent::resized()
{
    overlay.setBounds(getLocalBounds());
    // Kept for views built later. In a sheet of 800 x 600 the view gets y 50 and a height of 550,
    // which leaves the strip with the back button free.
    viewBounds = getLocalBounds().withTrimmedTop(headerHeight);
    if (loadView != nullptr)
        loadView->setBounds(viewBounds);
    if (saveView != nullptr)
        saveView->setBounds(viewBounds);
}

bool FileManagementComponent::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    close();
    return true;
}

void FileManagementComponent::report(const juce::String& title, const juce::String& body)
{
    PresetPrompts::get().showMessage(title, body, false, this);
}

void FileManagementComponent::loadPresetFile(const juce::File& file)
{
    if (!store.loadPresetFromFile(file))
    {
        // The sheet closes all the same; the current preset stays what it was.
        report("Preset not loaded", "The file " + file.getFullPathName() + " holds no preset of the " +
                                        definition.getName() + ". Nothing was changed.");
        return;
    }
    currentPresetName = file.getFileNameWithoutExtension();
}

void FileManagementComponent::loadPreset(const juce::String& name)
{
    if (!store.loadPreset(name))
    {
        report("Preset not loaded", "The preset \"" + name + "\" could not be read from " +
                                        PresetStore::getPresetFolder(definition).getFullPathName() +
                                        ". Nothing was changed.");
        return;
    }
    currentPresetName = name;
    currentPresetCallback(name);
}

void FileManagementComponent::savePresetFile(const juce::File& file)
{
    if (!store.savePresetToFile(file, {}))
        report("Configuration not exported",
               "The mixer configuration could not be written to " + file.getFullPathName() + ".");
}

void FileManagementComponent::savePreset(const juce::String& name)
{
    // The prompt runs modally and the callback is the caller's code, so this component may be gone
    // after either; self is tested before members are used again.
    juce::Component::SafePointer<FileManagementComponent> self(this);
    if (PresetStore::presetExists(name, definition))
    {
        const bool replace =
            PresetPrompts::get().showMessage("Preset already exists", "Click OK to replace", true, this);
        if (self == nullptr || !replace)
            return;
    }
    if (!store.savePreset(name))
    {
        report("Preset not saved", "The preset \"" + name + "\" could not be written to " +
                                       PresetStore::getPresetFolder(definition).getFullPathName() + ".");
        return;
    }
    currentPresetName = name;
    currentPresetCallback(name);
    if (self != nullptr)
        close();
}
