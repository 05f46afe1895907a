// The master strip of one output pair in the modern master section: a 100-pixel bar with the
// mix's name and a thin level bar, or, expanded, 253 pixels with the mix kind, a level knob for
// cue outputs, a meter per side and a scrolling level history.
#pragma once

#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "views/ComponentMouseEvent.h"
#include "views/HistoryMeter.h"
#include "views/IlluminatedButton.h"
#include "views/ModernCombinedMeterComponent.h"
#include "views/ModernMeterComponent.h"
#include "views/ModernSlider.h"
#include "views/RestrictableLabel.h"

#include <utility/ComponentAnimatorExtended.h>

#include <functional>
#include <memory>

class MixMasterComponent : public juce::Component,
                           private juce::Slider::Listener,
                           private ModifierKeyButton::Listener,
                           private MixerOutputChannelModel::Listener,
                           private MonitorControllerModel::Listener,
                           private juce::Label::Listener,
                           private juce::Timer
{
public:
    static constexpr int collapsedHeight = 100;
    static constexpr int expandedHeight = 253;

    MixMasterComponent(MixerOutputChannelModel& left, MixerOutputChannelModel& right,
                       std::function<void(int)> selectCallback, MonitorControllerModel& monitor);
    ~MixMasterComponent() override;

    void setExpanded(bool expanded);
    bool isExpanded() const { return state == 1; }
    double getFadePosition() const { return fadePosition; }

    RestrictableLabel& getNameLabel() { return name; }
    juce::Label& getKindLabel() { return kindLabel; }
    IlluminatedButton* getSoloButton() { return solo.get(); }
    ModernSlider& getLevelKnob() { return levelKnob; }
    ModernCombinedMeterComponent& getMeterA() { return meterA; }
    ModernCombinedMeterComponent& getMeterB() { return meterB; }
    ModernMeterComponent& getLevelBar() { return levelBar; }
    HistoryMeter& getHistory() { return history; }
    bool isCue() const { return left.getKind() == 5; }

    void paint(juce::Graphics&) override;
    // Runs the name-colour fade to its end at once (the animation's final frame).
    void finishFade();

private:
    struct Layout
    {
        juce::Component* child;
        juce::Rectangle<int> collapsed, expanded;
        float collapseAlpha, expandAlpha;
        int collapseDelay, collapseMs, expandDelay, expandMs;
    };

    // Mouse events of the component and every child.
    struct MouseWatcher : juce::MouseListener
    {
        explicit MouseWatcher(MixMasterComponent& o) : owner(o) {}
        void mouseDown(const juce::MouseEvent&) override { owner.pressed(); }
        void mouseEnter(const juce::MouseEvent&) override { owner.hover(true); }
        void mouseExit(const juce::MouseEvent&) override { owner.hover(false); }
        MixMasterComponent& owner;
    };
    void pressed();
    void hover(bool over);
    void sliderValueChanged(juce::Slider*) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void propertyChanged(MixerOutputChannelModel*, int property, const juce::var& value) override;
    void propertyChanged(int, const juce::var&) override {}
    void indexedPropertyChanged(int property, int index, const juce::var& value) override;
    void labelTextChanged(juce::Label*) override;
    void timerCallback() override;
    void startSteps(bool expand);
    void applyFadeColour();

    MixerOutputChannelModel& left;
    MixerOutputChannelModel& right;
    MonitorControllerModel& monitor;
    std::function<void(int)> select;
    int state = 0;
    double fadePosition = 0.0;
    bool mouseOver = false;
    juce::ColourGradient nameGradient;

    RestrictableLabel name{"MIX MASTER"};
    juce::Label kindLabel{"Mix Type Label"};
    std::unique_ptr<IlluminatedButton> solo;
    ModernSlider levelKnob{"Mix Master Level Slider", ModernSlider::level};
    ModernCombinedMeterComponent meterA{nullptr, false};
    ModernCombinedMeterComponent meterB{nullptr, false};
    ModernMeterComponent levelBar{1};
    HistoryMeter history;
    // The steps point into the layout, which is not changed after construction.
    std::vector<Layout> layout;
    std::vector<utility::ComponentAnimatorExtended::Step> collapseSteps, expandSteps;
    utility::ComponentAnimatorExtended animator;
    MouseWatcher mouseWatcher{*this};
};
