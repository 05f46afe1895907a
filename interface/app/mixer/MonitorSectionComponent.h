// The two fixed sections at the right of the modern mixer window: the monitor section (input
// panel filters with their commands, and the model's monitor controls) and the master section
// (one mix master per output pair; the expanded one chooses the mix every strip shows).
#pragma once

#include "MixMasterComponent.h"

#include "KivoModel/MonitorControllerModel.h"
#include "views/ComponentMouseEvent.h"
#include "views/IlluminatedButton.h"
#include "views/WindowContent.h"

#include <utility/FlexBoxAnimated.h>
#include <utility/FlexItemAnimator.h>

#include <memory>

class OstridInterface;
class ModernWindowContent;
class MixerOutputChannelModel;

// The monitor controls of the Dravik: talkback, polarity, mono, speaker and headphone buttons
// under the product's word mark and the maker's logo.
class dravikMonitorControls : public juce::Component,
                              private MonitorControllerModel::Listener,
                              private ModifierKeyButton::Listener
{
public:
    explicit dravikMonitorControls(MonitorControllerModel& monitor);
    ~dravikMonitorControls() override;

    IlluminatedButton& getTalkButton() { return talk; }
    ModernPolarityButton& getPolarityButton() { return polarity; }
    IlluminatedButton& getMonoButton() { return mono; }
    IlluminatedButton& getSpeakerButton() { return speaker; }
    IlluminatedButton& getHeadphonesButton() { return headphones; }

    juce::Drawable* getWordMark() const { return wordMark.get(); }
    juce::Drawable* getMakerLogo() const { return makerLogo.get(); }
    // Where the drawings are fitted, centred.
    juce::Rectangle<float> getWordMarkArea() const { return wordMarkArea; }
    juce::Rectangle<float> getMakerLogoArea() const { return makerLogoArea; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void propertyChanged(int property, const juce::var& value) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

    MonitorControllerModel& monitor;
    IlluminatedButton talk;
    ModernPolarityButton polarity{"Polarity Button"};
    IlluminatedButton mono;
    IlluminatedButton speaker;
    IlluminatedButton headphones;
    std::unique_ptr<juce::Drawable> wordMark, makerLogo;
    juce::Rectangle<float> wordMarkArea, makerLogoArea;
};

class MonitorSectionComponent : public juce::Component,
                                public juce::ApplicationCommandTarget,
                                public WindowContentListener,
                                private juce::Button::Listener,
                                private ComponentMouseEvent::Listener
{
public:
    enum CommandIds
    {
        showAnalogueInputs = 0x20009,
        showDigitalInputs = 0x2000a,
        showDawReturns = 0x2000b
    };

    // Registers its commands with the command manager when one is given.
    MonitorSectionComponent(OstridInterface& facade, ModernWindowContent& content,
                            std::unique_ptr<juce::Component> monitorControls,
                            juce::ApplicationCommandManager* commands = nullptr);
    ~MonitorSectionComponent() override;

    juce::Button& getMicButton() { return mic; }
    juce::Button& getOpticalButton() { return optical; }
    juce::Button& getDawButton() { return daw; }
    juce::Component* getMonitorControls() const { return controls.get(); }

    // The window content's panels changed: the three filters follow.
    void panelLayoutChanged() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override;
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform(const InvocationInfo&) override;

    void resized() override;
    void paint(juce::Graphics&) override;
    void parentHierarchyChanged() override;

private:
    void buttonClicked(juce::Button*) override;
    void componentMouseEnter(const juce::MouseEvent&) override;
    void componentMouseExit(const juce::MouseEvent&) override;
    juce::Button* buttonForPanel(int panel);

    OstridInterface& facade;
    ModernWindowContent& content;
    std::unique_ptr<juce::Component> controls;
    ChannelFilterButton mic{"Mic View Button", "MIC"};
    ChannelFilterButton optical{"Optical View Button", "OPT"};
    ChannelFilterButton daw{"Daw View Buitton", "DAW"};
    ComponentMouseEvent mouseEvents;
};

class MasterSectionComponent : public juce::Component
{
public:
    static constexpr int animationMs = 250;

    MasterSectionComponent(OstridInterface& facade, ModernWindowContent& content);
    ~MasterSectionComponent() override;

    int getNumMixMasters() const { return (int) masters.size(); }
    MixMasterComponent* getMixMaster(int index) const;
    // What a click on mix master k does.
    void select(int k);

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    ModernWindowContent& content;
    std::vector<MixerOutputChannelModel*> outputs;
    std::vector<std::unique_ptr<MixMasterComponent>> masters;
    utility::FlexBoxAnimated flex;
    utility::FlexItemAnimator flexAnimator;
};
