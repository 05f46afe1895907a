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
// look and makes it the default while it exists.
class ClassicWindowContent : public WindowContent, public SystemModel::Listener, public MonitorControllerModel::Listener
{
public:
    // Nothing is owned; the factory must supply the side and system sections.
    ClassicWindowContent(OstridInterface& interface, ProductFactory& factory, WindowContentHost* host);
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

    void resized() override;
    void paint(juce::Graphics&) override;

    // What the system model and the monitor controller report.
    void propertyChanged(int property) override;
    void indexedPropertyChanged(int property, int index) override;
    void propertyChanged(int property, const juce::var& value) override;

    // The strips in their order on screen.
    std::vector<ChannelStripContainer*> getStrips() const;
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
    std::vector<std::unique_ptr<ChannelAdapter>> adapters;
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
