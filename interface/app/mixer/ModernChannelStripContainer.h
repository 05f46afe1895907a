// Holds the strip (or strips) of one mono input or input pair in the modern mixer window and
// swaps them, sliding, when the pair is linked or unlinked or an input becomes the talkback input.
#pragma once

#include "ModernChannelStrips.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "views/IlluminatedButton.h"

#include <functional>
#include <memory>

class ProductFactory;

class ModernChannelStripContainer : public juce::Component,
                                    private juce::ChangeListener,
                                    private ModifierKeyButton::Listener,
                                    private InputChannelModel::Listener
{
public:
    // Layout states: 0 two mono strips, 1 linked pair, 2 talkback + mono, 3 mono + talkback,
    // 4 lone talkback, 5 lone mono, 6 none.
    enum State
    {
        twoMono = 0,
        linked = 1,
        talkbackFirst = 2,
        talkbackSecond = 3,
        loneTalkback = 4,
        loneMono = 5,
        empty = 6,
        noState = -1
    };

    static constexpr int moveDurationMs = 600;

    // The strips come from the factory's modern slots; a strip the factory does not make is left
    // as an empty space of a strip's width.
    ModernChannelStripContainer(int mix, InputChannelModel& first, InputChannelModel* second,
                                MonitorControllerModel& monitor, ProductFactory& factory,
                                std::function<void()> fitCallback);
    ~ModernChannelStripContainer() override;

    void setLayoutState(int state);
    int getLayoutState() const { return layoutState; }
    int getMixIndex() const { return mixIndex; }
    void setMixIndex(int mix);
    void setHighlighted(bool on);

    ModernChannelStripComponent* getStripA() const { return stripA.get(); }
    ModernChannelStripComponent* getStripB() const { return stripB.get(); }
    // After unlinking, the stereo strip stays behind the mono strips that slide in over it until
    // the slide ends.
    ModernChannelStripComponent* getStereoStrip() const { return stereoStrip.get(); }
    bool isSliding() const { return animator.isAnimating(); }
    ModernLinkButton& getLinkBar() { return linkBar; }

    void paint(juce::Graphics&) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;
    std::unique_ptr<ModernChannelStripComponent> makeMono(InputChannelModel&);
    std::unique_ptr<ModernChannelStripComponent> makeTalkback(InputChannelModel&);
    std::unique_ptr<ModernChannelStripComponent> makeStereo();
    static std::unique_ptr<ModernChannelStripComponent> asStrip(std::unique_ptr<juce::Component>);
    void placePair(int previous);

    InputChannelModel& first;
    InputChannelModel* second;
    MonitorControllerModel& monitor;
    ProductFactory& factory;
    int lastModeSecond = 0;
    ModernLinkButton linkBar;
    std::unique_ptr<ModernChannelStripComponent> stripA, stripB, stereoStrip;
    int layoutState = noState;
    int mixIndex;
    juce::ComponentAnimator animator;
    std::function<void()> fit;
};
