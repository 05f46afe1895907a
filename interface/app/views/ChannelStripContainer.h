#pragma once

#include "views/ChannelLinkButton.h"

#include "utility/ClockedComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Holds the strips of one input channel or of a pair of channels: two mono strips side by side
// that the link button joins into one stereo strip (the mono strips slide apart to uncover it),
// a talkback strip beside a mono strip, or a single channel's strip.
class ChannelStripContainer : public juce::Component, private juce::Button::Listener
{
public:
    // What the container needs of an input channel: its mode (0 mono, 1 left of a stereo pair,
    // 2 right of a stereo pair, 3 talkback), a way to set it, and reports of its properties.
    class Channel
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            virtual void propertyChanged(Channel*, int property, const juce::var& value) = 0;
        };

        static constexpr int modeProperty = 8;

        virtual ~Channel() = default;
        virtual int getMode() const = 0;
        virtual void setMode(int mode) = 0;
        // A new listener hears the channel's current values at once.
        virtual void addListener(Listener*) = 0;
        virtual void removeListener(Listener*) = 0;
    };

    // Makes the strips of the product; any of them may be null (nothing is shown in its place).
    class StripFactory
    {
    public:
        virtual ~StripFactory() = default;
        virtual std::unique_ptr<juce::Component> createMonoStrip(Channel&) = 0;
        virtual std::unique_ptr<juce::Component> createTalkbackStrip(Channel&) = 0;
        virtual std::unique_ptr<juce::Component> createStereoStrip(Channel&, Channel& partner) = 0;
    };

    // A strip that wants the link button at a height of its own implements this.
    class LinkButtonPlacing
    {
    public:
        virtual ~LinkButtonPlacing() = default;
        virtual int getLinkButtonY() const = 0;
    };

    enum State
    {
        twoMono = 0,
        linkedStereo = 1,
        talkbackAndMono = 2,
        monoAndTalkback = 3,
        singleTalkback = 4,
        singleHidden = 5
    };

    static constexpr int stripWidth = 100;
    static constexpr int stripHeight = 640;
    static constexpr int slideTimeMs = 600;
    static constexpr int linkButtonX = 83, linkButtonY = 217;

    // The channels and the factory outlive the container.
    ChannelStripContainer(Channel& channel, Channel* partner, StripFactory& factory,
                          std::function<void()> widthCallback);
    ~ChannelStripContainer() override;

    int getState() const { return state; }
    ChannelLinkButton& getLinkButton() { return linkButton; }
    juce::Component* getStripA() const { return stripA.get(); }
    juce::Component* getStripB() const { return stripB.get(); }
    juce::Component* getStereoStrip() const { return stereoStrip.get(); }
    utility::ClockedComponentAnimator& getAnimator() { return animator; }

private:
    class ModeListener;

    void applyState(int newState);
    void placeLinkButton(juce::Component* strip);
    void replace(std::unique_ptr<juce::Component>& slot, std::unique_ptr<juce::Component> strip);
    void buttonClicked(juce::Button*) override;
    void modeChanged(Channel* source, const juce::var& value);
    void setWidthAndTell(int width);

    Channel& channel;
    Channel* partner;
    StripFactory& factory;
    std::function<void()> widthCallback;
    int primaryMode = 0, partnerMode = 0;
    ChannelLinkButton linkButton;
    int state = twoMono;
    std::unique_ptr<juce::Component> stripA, stripB, stereoStrip;
    utility::ClockedComponentAnimator animator;
    std::unique_ptr<ModeListener> modeListener;
    bool registering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelStripContainer)
};
