#pragma once

#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "system/TalkbackSetupComponent.h"
#include "views/ComponentMouseEvent.h"
#include "views/IndicatorLED.h"
#include "views/ModernSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class OstridInterface;
class ProductDefinition;

// The system panel: optical port formats, the preferred clock with a lock lamp per digital input,
// the mono mode, the function key's mode, the DIM and ALT trims, and the routing and talkback
// tabs. Which groups show is fixed from the product when the panel is built; every control
// follows the models and a click only asks them.
class SystemComponent : public juce::Component,
                        public juce::Slider::Listener,
                        public juce::Button::Listener,
                        public SystemModel::Listener,
                        public MonitorControllerModel::Listener,
                        public ComponentMouseEvent::Listener,
                        public juce::ComboBox::Listener
{
public:
    static constexpr int width = 740;
    static constexpr int minimumHeight = 660;
    static constexpr int groupColumnWidth = 160;

    explicit SystemComponent(OstridInterface& facade);
    ~SystemComponent() override;

    int getAdatDivisor() const { return adatDivisor; }
    int getSelectedClockIndex() const { return selectedClock; }
    juce::GroupComponent* findGroup(const juce::String& name) const;
    juce::TabbedComponent* getTabs() const { return tabs.get(); }
    TalkbackSetupComponent& getTalkbackPage() { return talkback; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getInputPortButtons() const { return inputPortButtons; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getOutputPortButtons() const { return outputPortButtons; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getClockButtons() const { return clockButtons; }
    const std::vector<std::unique_ptr<IndicatorLED>>& getLockLeds() const { return lockLeds; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getMonoButtons() const { return monoButtons; }
    juce::ComboBox* getFunctionKeyBox() const { return functionKeyBox.get(); }
    ModernSlider* getDimSlider() const { return dimSlider.get(); }
    ModernSlider* getAltSlider() const { return altSlider.get(); }

    void paint(juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged(juce::Slider*) override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void componentMouseUp(const juce::MouseEvent&) override;
    void indexedPropertyChanged(int property, int index) override;
    void indexedPropertyChanged(int property, int index, const juce::var& value) override;
    void propertyChanged(int property) override;
    void propertyChanged(int property, const juce::var& value) override;

    // The function key's mode of each combo item id (1 to 5).
    static int functionKeyModeOfItem(int itemId);
    static int itemOfFunctionKeyMode(int mode);

private:
    juce::Label& addLabel(const juce::String& name, const juce::String& text, float fontHeight,
                          juce::Justification justification);
    juce::ToggleButton& addToggle(std::vector<std::unique_ptr<juce::ToggleButton>>& list, const juce::String& name,
                                  const juce::String& text = {});
    juce::GroupComponent& addGroup(const juce::String& name, const juce::String& caption, int height);
    void buildPortGroup(bool inputs, int ports);
    void buildClockGroup();
    void buildMonoGroup();
    void buildFunctionKeyGroup();
    void buildTrimGroup();
    void rebuildRoutingTabs();
    void showPortMode(std::vector<std::unique_ptr<juce::ToggleButton>>& buttons, int port, int mode);
    void showClockSource(int id);
    void updateLockLeds();
    static int divisorForRate(int rate) { return rate > 48000 ? 2 : 1; }

    OstridInterface& facade;
    SystemModel& system;
    MonitorControllerModel& monitor;
    const ProductDefinition& product;
    int numInputPorts = 0, numOutputPorts = 0;
    bool hasAltTrim = false, hasDim = false;
    int adatDivisor = 1;
    int selectedClock = 0;
    bool registered = false;

    struct Group
    {
        juce::GroupComponent* frame = nullptr;
        int height = 0;
    };
    std::vector<std::unique_ptr<juce::GroupComponent>> frames;
    std::vector<Group> groups; // in column order
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Label* inputHeadings[2] = {nullptr, nullptr};
    juce::Label* outputHeadings[2] = {nullptr, nullptr};
    std::vector<juce::Label*> inputPortLabels, outputPortLabels;
    std::vector<std::unique_ptr<juce::ToggleButton>> inputPortButtons, outputPortButtons, clockButtons, monoButtons;
    std::vector<std::unique_ptr<IndicatorLED>> lockLeds;
    juce::Label* monoLabels[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<juce::ComboBox> functionKeyBox;
    std::unique_ptr<ModernSlider> dimSlider, altSlider;
    juce::Label *dimLabel = nullptr, *altLabel = nullptr;
    juce::Label routingHeading{"Routing Heading", "ROUTING"};
    TalkbackSetupComponent talkback;
    std::unique_ptr<juce::TabbedComponent> tabs;
    ComponentMouseEvent mouseForwarder;
    juce::Rectangle<int> columnArea, routingArea, innerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SystemComponent)
};

// The window that shows the system panel, titled "SYSTEM PANEL". It keeps its position in the
// "window-pos-x" and "window-pos-y" attributes of the settings element it is given, and uses a
// stored position only where it lies well inside a display.
class SystemWindow : public juce::DocumentWindow
{
public:
    static constexpr int displayMargin = 24;

    SystemWindow(OstridInterface& facade, juce::XmlElement* settings);
    ~SystemWindow() override;

    SystemComponent& getPanel() { return *panel; }
    void closeButtonPressed() override;

    // The stored position when it lies inside a display, at least the margin away from its right
    // and bottom edges; else the fallback.
    static juce::Point<int> choosePosition(juce::Point<int> stored, juce::Point<int> fallback,
                                           const juce::Array<juce::Rectangle<int>>& displays);
    // Told when the close button was pressed, after the window is gone.
    std::function<void()> onClosed;

private:
    std::unique_ptr<SystemComponent> panel;
    juce::XmlElement* settings;
};
