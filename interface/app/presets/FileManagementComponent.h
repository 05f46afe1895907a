#pragma once

#include "presets/PresetViews.h"

#include "views/OverlayComponent.h"

#include "KivoProduct/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OstridInterface;
class ProductDefinition;

// The preset sheet of the modern mixer window: darkens and freezes the mixer behind an overlay
// and shows the load or the save view over it. The back arrow and Escape close it. Every store
// operation that fails is reported, and leaves the current preset, the list and the open view
// as they were. Message thread only.
class FileManagementComponent : public juce::Component,
                                public LoadPresetComponent::Listener,
                                public SavePresetComponent::Listener,
                                private juce::AsyncUpdater
{
public:
    using CurrentPresetCallback = std::function<void(const juce::String& name)>;

    static constexpr juce::uint32 overlayColour = 0xE9000000;
    static constexpr int headerHeight = 50;

    // Neither the facade, the window content (may be null) nor the owner is owned; the owner is
    // the component frozen behind the overlay. The callback hears of every preset loaded or
    // saved by name.
    FileManagementComponent(OstridInterface& facade, PresetStore::GuiStateTarget* windowContent, juce::Component* owner,
                            CurrentPresetCallback currentPresetCallback);
    ~FileManagementComponent() override;

    void showLoad();
    void showSave();
    void close();

    int getMode() const { return mode; }
    const juce::String& getCurrentPresetName() const { return currentPresetName; }
    LoadPresetComponent* getLoadView() const { return loadView.get(); }
    SavePresetComponent* getSaveView() const { return saveView.get(); }
    OverlayComponent& getOverlay() { return overlay; }
    juce::Rectangle<int> getViewBounds() const { return viewBounds; }

    void loadPresetFile(const juce::File&) override;
    void loadPreset(const juce::String&) override;
    void savePresetFile(const juce::File&) override;
    void savePreset(const juce::String&) override;

    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    void overlayFaded(bool shown);
    void retire(std::unique_ptr<juce::Component> view);
    void handleAsyncUpdate() override;
    void report(const juce::String& title, const juce::String& body);

    const ProductDefinition& definition;
    PresetStore store;
    OverlayComponent overlay;
    std::unique_ptr<LoadPresetComponent> loadView;
    std::unique_ptr<SavePresetComponent> saveView;
    // Views closed from inside their own callbacks, deleted once those have returned.
    std::vector<std::unique_ptr<juce::Component>> retired;
    juce::Rectangle<int> viewBounds;
    int mode = 0;
    juce::String currentPresetName;
    CurrentPresetCallback currentPresetCallback;
};
