// The channel strips of the modern mixer window: mono, linked stereo pair and talkback input.
// Each shows one mix at a time; its fader and pan knob act on the input's send into that mix.
#pragma once

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerNode.h"
#include "KivoModel/MonitorControllerModel.h"
#include "views/ChannelIndicatorColour.h"
#include "views/ChannelStripName.h"
#include "views/ComponentMouseEvent.h"
#include "views/CustomScaledFader.h"
#include "views/IlluminatedButton.h"
#include "views/MeterGroupComponent.h"
#include "views/ModernSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The common base of the modern strips: which mix they show and whether the channel type shows.
class ModernChannelStripComponent : public juce::Component
{
public:
    using juce::Component::Component;
    virtual void setMix(int mix) = 0;
    virtual void setHighlighted(bool on) = 0;
};

// The part of a strip serving one input: gain and polarity buttons, pan knob and fader bound to
// the channel's send into the shown mix. Linked channels' sends follow the fader.
class ChannelBaseComponent : public juce::Component,
                             private MixerNode::Listener,
                             private InputChannelModel::Listener,
                             private juce::Slider::Listener,
                             private ComponentMouseEvent::Listener,
                             private ModifierKeyButton::Listener
{
public:
    ChannelBaseComponent(InputChannelModel& channel, bool showFader);
    ~ChannelBaseComponent() override;

    void setMixNode(int mix);
    void addLinkedChannel(InputChannelModel& other);
    void setFaderOffset(float offset);

    IlluminatedButton& getGainButton() { return gainButton; }
    ModernPolarityButton& getPolarityButton() { return polarityButton; }
    ModernSlider& getPanKnob() { return panKnob; }
    CustomScaledFader& getFader() { return fader; }
    MixerNode* getNode() const { return node; }

    void resized() override;

private:
    void propertyChanged(MixerNode*, int property, const juce::var& value) override;
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;
    void sliderValueChanged(juce::Slider*) override;
    void componentMouseUp(const juce::MouseEvent&) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

    InputChannelModel& channel;
    MixerNode* node = nullptr;
    juce::Array<InputChannelModel*> linkedChannels;
    juce::Array<MixerNode*> linkedNodes;
    int mixIndex = 0;
    float faderOffset = 0.0f;
    IlluminatedButton gainButton{"Gain Button", 15};
    ModernPolarityButton polarityButton{"Polarity Button"};
    ModernSlider panKnob{"Pan Slider", ModernSlider::pan};
    CustomScaledFader fader{"Channel Fader"};
    ComponentMouseEvent mouseEvents;
};

// Shared layout and painting of the three strips.
class ModernStripBase : public ModernChannelStripComponent,
                        protected InputChannelModel::Listener,
                        protected juce::Label::Listener,
                        protected ModifierKeyButton::Listener
{
public:
    ModernStripBase(const juce::String& componentName, InputChannelModel& channel, const juce::String& colourName,
                    int meterCount);
    ~ModernStripBase() override;

    void setHighlighted(bool on) override { name.setShowType(on); }
    void paint(juce::Graphics&) override;

    ChannelStripName& getName() { return name; }
    ChannelIndicatorColour& getColourBar() { return colourBar; }
    MeterGroupComponent& getMeters() { return meters; }

protected:
    // Shows the meters and the colour bar above the strip's own controls, shows the given mix and
    // gives the strip its size; the last step of each strip's constructor.
    void finishStrip(int mix, int width);
    // Lays out the colour bar and name; returns the area below the name.
    juce::Rectangle<int> layoutHead();
    // Centres the meters in the column, at the given share of its width and its full height.
    void placeMeters(juce::Rectangle<int> column, float widthShare);
    void labelTextChanged(juce::Label*) override;
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;

    InputChannelModel& channel;
    ChannelStripName name;
    ChannelIndicatorColour colourBar;
    MeterGroupComponent meters;
};

// A strip with solo and mute buttons, which show the solo and cut state of its (first) channel.
class SoloMuteStrip : public ModernStripBase
{
public:
    IlluminatedButton& getSoloButton() { return soloButton; }
    IlluminatedButton& getMuteButton() { return muteButton; }

protected:
    SoloMuteStrip(const juce::String& componentName, InputChannelModel& channel, const juce::String& colourName,
                  int meterCount, const juce::String& soloText, const juce::String& muteText);

    // Lays the solo and mute buttons side by side in the row.
    void layoutSoloMute(juce::Rectangle<int> row);
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;

    IlluminatedButton soloButton{"Solo Button", 2};
    IlluminatedButton muteButton{"mute Button", 1};
};

class MonoChannelComponent : public SoloMuteStrip
{
public:
    MonoChannelComponent(int mix, InputChannelModel& channel);
    ~MonoChannelComponent() override;

    void setMix(int mix) override;
    void resized() override;

    ChannelBaseComponent& getBase() { return base; }

private:
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

    ChannelBaseComponent base;
};

class StereoChannelComponent : public SoloMuteStrip
{
public:
    StereoChannelComponent(int mix, InputChannelModel& left, InputChannelModel& right);
    ~StereoChannelComponent() override;

    void setMix(int mix) override;
    void resized() override;

    ChannelBaseComponent& getLeftBase() { return leftBase; }
    ChannelBaseComponent& getRightBase() { return rightBase; }

private:
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

    InputChannelModel& right;
    ChannelBaseComponent leftBase;
    ChannelBaseComponent rightBase;
};

class TalkbackChannelComponent : public ModernStripBase, private MonitorControllerModel::Listener
{
public:
    TalkbackChannelComponent(int mix, InputChannelModel& channel, MonitorControllerModel& monitor);
    ~TalkbackChannelComponent() override;

    void setMix(int mix) override;
    void resized() override;
    void paint(juce::Graphics&) override;

    IlluminatedButton& getTalkbackButton() { return talkbackButton; }
    ChannelBaseComponent& getBase() { return base; }
    bool isShowingSends() const { return showSends; }
    bool isIconLit() const { return iconLit; }

private:
    void propertyChanged(int property, const juce::var& value) override;
    using ModernStripBase::propertyChanged;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

    MonitorControllerModel& monitor;
    bool showSends = false;
    bool iconLit = false;
    juce::Label talkbackLabel{"Talkback Label", "TALKBACK"};
    IlluminatedButton talkbackButton{"Talkback Button", 15};
    ChannelBaseComponent base;
    juce::Rectangle<float> iconArea;
};
