#pragma once

#include "views/ChannelStripContainer.h"
#include "views/GenericDialogueWindow.h"
#include "views/KivoLookAndFeel.h"
#include "views/WindowContent.h"

#include "utility/ClockedComponentAnimator.h"

#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "KivoProduct/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class InputChannelModel;
class MixerModel;
class OstridInterface;
class ProductFactory;

// The mixer window's content in the classic style: a scrolling row of channel strips grouped by
// input kind (analogue, digital, DAW playback, then the always shown group), followed by the
// factory's side section and its system section, which slides open and closed. Holds the classic
// look and makes it the default while it exists. It answers the View menu's show-panel commands
// itself (the modern window's monitor section does in the other style) and hands the others on to
// the interface.
class ClassicWindowContent : public WindowContent,
                             public juce::ApplicationCommandTarget,
                             public SystemModel::Listener,
                             public MonitorControllerModel::Listener
{
public:
    enum CommandIds
    {
        showAnalogueInputs = 0x20009,
        showDigitalInputs = 0x2000a,
        showDawReturns = 0x2000b
    };

    // Nothing is owned; the factory must supply the side and system sections. The content's
    // commands are registered with the command manager when one is given.
    ClassicWindowContent(OstridInterface& interface, ProductFactory& factory, WindowContentHost* host,
                         juce::ApplicationCommandManager* commands = nullptr);
    ~ClassicWindowContent() override;

    void initialise() override;
    void writeGuiState(juce::XmlElement& gui) override;
    void restoreGuiState(juce::XmlElement gui) override;
    int getMinimumWidth() override { return minimumWidth; }
    int getMaximumWidth() override { return maximumWidth; }
    int getContentHeight() override { return stripHeight + 13; }
    bool setPanelVisible(int panel, bool visible) override;
    bool isPanelVisible(int panel) override;
    void addListener(WindowContentListener* listener) override;
    void removeListener(WindowContentListener* listener) override;
    void openPresetManager() override;
    void openSavePresetDialogue() override;

    // Show Analogue Inputs, Show Digital Inputs, Show DAW Returns (Ctrl+1 to 3): each toggles its
    // panel and is ticked while the panel shows.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override;
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform(const InvocationInfo&) override;

    void resized() override;
    void paint(juce::Graphics&) override;

    // What the system model and the monitor controller report.
    void propertyChanged(int property) override;
    void indexedPropertyChanged(int property, int index) override;
    void propertyChanged(int property, const juce::var& value) override;

    // The strips in their order on screen; those of one layout group.
    std::vector<ChannelStripContainer*> getStrips() const;
    std::vector<ChannelStripContainer*> getStrips(int group) const;
    juce::Viewport& getViewport() { return viewport; }
    juce::Component* getSideSection() const { return sideSection.get(); }
    juce::Component* getSystemSection() const { return systemSection.get(); }
    GenericDialogueWindow& getClockInvalidBox() { return clockInvalidBox; }
    GenericDialogueWindow& getRateMismatchBox() { return rateMismatchBox; }
    // Ends the system section's slide at once (tests, and before a new one starts).
    void finishAnimation();

    static constexpr int stripWidthUnit = 100;
    static constexpr int defaultStripUnits = 14;
    static constexpr int animationMs = 800;
    static constexpr int absoluteMaximumWidth = 1800;

private:
    class ChannelAdapter;
    class StripMaker;
    struct GuiTarget : PresetStore::GuiStateTarget
    {
        explicit GuiTarget(ClassicWindowContent& c) : content(c) {}
        void restoreGuiState(std::unique_ptr<juce::XmlElement> gui) override
        {
            if (gui != nullptr)
                content.restoreGuiState(*gui);
        }
        ClassicWindowContent& content;
    };

    void buildGroup(int group, bool show);
    void layoutStrips();
    void recomputeWidths();
    void showSystemSection(bool show);
    void tellListeners();
    void clockLockChanged(int port);

    OstridInterface& interface;
    ProductFactory& factory;
    WindowContentHost* host;
    MixerModel* mixer;
    SystemModel* system;
    MonitorControllerModel* monitor;
    KivoLookAndFeel look;
    std::map<int, bool> panels;
    std::multimap<std::pair<int, int>, std::unique_ptr<ChannelAdapter>> adapters; // keyed as the strips
    std::unique_ptr<StripMaker> stripMaker;
    std::multimap<std::pair<int, int>, std::unique_ptr<ChannelStripContainer>> strips;
    juce::Component stripHolder;
    juce::Viewport viewport{"Input Channels Viewport"};
    std::unique_ptr<juce::Component> sideSection, systemSection;
    GenericDialogueWindow clockInvalidBox, rateMismatchBox;
    juce::Array<WindowContentListener*> listeners;
    utility::ClockedComponentAnimator systemAnimator;
    GuiTarget guiTarget{*this};
    bool initialised = false;
    int sideWidth = 0, systemWidth = 0, stripHeight = 640;
    int minimumWidth = 0, maximumWidth = absoluteMaximumWidth;
    int screenWidth = 1800;
    int systemShownWidth = 0; // the system section's width in the row now (0 hidden)
    int naturalWidth = 0;     // the strips, the side section and the shown system section

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClassicWindowContent)
};
