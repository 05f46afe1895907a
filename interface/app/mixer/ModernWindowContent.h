// The content of the modern mixer window: a horizontally scrolling row of channel strips, with
// the master and monitor sections fixed on the right. Keeps the strips in step with the device's
// inputs, links, talkback input and active digital inputs, chooses the mix every strip shows and
// fits the window's width when strips come and go.
#pragma once

#include "ModernChannelStripContainer.h"

#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "presets/FileManagementComponent.h"
#include "views/GenericDialogueWindow.h"
#include "views/WindowContent.h"

#include <utility/FlexBoxAnimated.h>
#include <utility/FlexItemAnimator.h>

#include <functional>
#include <map>
#include <memory>

class OstridInterface;
class MixerModel;
class ProductFactory;
class MonitorSectionComponent;
class MasterSectionComponent;

class ModernWindowContent : public WindowContent,
                            private SystemModel::Listener,
                            private MonitorControllerModel::Listener
{
public:
    // Panels: 0 analogue inputs, 1 digital inputs, 2 DAW returns (the input kinds they show);
    // 4 the strip highlight (channel types under the names), never stored.
    static constexpr int highlightPanel = 4;
    static constexpr int stripHeight = 640;
    static constexpr int contentHeight = stripHeight + 13;
    static constexpr int nominalStripWidth = 100;

    using TitleCallback = std::function<void(const juce::String&)>;

    // The master and monitor sections and the strips come from the factory's modern slots (a
    // section it does not make takes no room). The window that shows the content sizes itself
    // through the host when there is one; without, the content sizes its top-level window
    // directly. The factory must outlive the content.
    ModernWindowContent(OstridInterface& facade, ProductFactory& factory, WindowContentHost* host = nullptr,
                        TitleCallback setTitle = {});
    ~ModernWindowContent() override;

    // Builds the strips of the always-shown inputs and hides the three input panels.
    void initialise() override;
    bool isInitialised() const { return initialised; }

    // View state ("gui" element).
    void writeGuiState(juce::XmlElement& gui) override;
    void restoreGuiState(juce::XmlElement gui) override;

    int getMinimumWidth() override { return minimumWidth; }
    int getMaximumWidth() override { return maximumWidth; }
    int getContentHeight() override { return contentHeight; }

    bool setPanelVisible(int panel, bool visible) override;
    bool isPanelVisible(int panel) override;
    void addListener(WindowContentListener* listener) override;
    void removeListener(WindowContentListener* listener) override;

    // File > Open and Save: the preset sheet over the mixer, with the load or the save view.
    void openPresetManager() override;
    void openSavePresetDialogue() override;
    FileManagementComponent& getPresetSheet() { return *presetSheet; }

    void setSelectedMix(int mix);
    int getSelectedMix() const { return selectedMix; }
    void rebuildPanel(int kind, bool show);
    void fitWindowWidth();

    // The strip containers in left-to-right order, keyed by (kind, index within kind).
    const std::map<std::pair<int, int>, std::unique_ptr<ModernChannelStripContainer>>& getContainers() const
    {
        return containers;
    }
    int getStripsWidth() const;
    // The Dravik's sections, when the factory made them.
    MonitorSectionComponent& getMonitorSection()
    {
        jassert(monitorView != nullptr);
        return *monitorView;
    }
    MasterSectionComponent& getMasterSection()
    {
        jassert(masterView != nullptr);
        return *masterView;
    }
    juce::Viewport& getViewport() { return viewport; }
    int getUserWidth() const { return userWidth; }
    GenericDialogueWindow& getClockInvalidBox() { return *clockInvalidBox; }
    GenericDialogueWindow& getRateMismatchBox() { return *rateMismatchBox; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    class ViewPortFadeOverlay : public juce::Component
    {
    public:
        ViewPortFadeOverlay();
        void paint(juce::Graphics&) override;

    private:
        juce::ColourGradient gradient;
    };

    void indexedPropertyChanged(int property, int index) override;
    void propertyChanged(int property) override;
    void propertyChanged(int property, const juce::var& value) override;
    void layoutStrips();
    void opticalLockChanged(int port);
    void rememberUserWidth();
    void notifyPanelListeners();
    juce::ResizableWindow* getWindow() const;
    int widthOnDisplay(const juce::Component& window) const;
    static int readDisplayWidth();

    OstridInterface& facade;
    ProductFactory& factory;
    MixerModel& mixer;
    SystemModel& system;
    MonitorControllerModel& monitor;
    std::map<int, bool> panels{{0, false}, {1, false}, {2, false}, {4, false}};
    std::map<std::pair<int, int>, std::unique_ptr<ModernChannelStripContainer>> containers;
    int masterWidth = 200, monitorWidth = 0;
    int minimumWidth = 0, maximumWidth = 1800;
    int displayWidth = 0;
    int userWidth = 0;
    bool initialised = false;
    int selectedMix = 0;

    juce::Component holder;
    juce::Viewport viewport{"Input Channels Viewport"};
    juce::Component strips;
    std::unique_ptr<juce::Component> masterSection, monitorSection;
    MasterSectionComponent* masterView = nullptr;
    MonitorSectionComponent* monitorView = nullptr;
    ViewPortFadeOverlay overlay;
    utility::FlexBoxAnimated flex;
    utility::FlexItemAnimator flexAnimator;
    juce::Array<WindowContentListener*> panelListeners;
    WindowContentHost* host;
    TitleCallback setTitle;
    std::unique_ptr<GenericDialogueWindow> clockInvalidBox, rateMismatchBox;

    // A loaded preset's view state goes to this content.
    struct GuiStateTarget : PresetStore::GuiStateTarget
    {
        explicit GuiStateTarget(ModernWindowContent& c) : content(c) {}
        void restoreGuiState(std::unique_ptr<juce::XmlElement> gui) override
        {
            if (gui != nullptr)
                content.restoreGuiState(*gui);
        }
        ModernWindowContent& content;
    };
    GuiStateTarget guiStateTarget{*this};
    std::unique_ptr<FileManagementComponent> presetSheet;
};
