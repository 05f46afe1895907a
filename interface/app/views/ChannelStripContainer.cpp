/*
 * Shows one channel or a pair as mono, stereo or talkback strips and follows the channels' modes.
 * The constructor picks the first layout from the modes before it registers for reports. After
 * that a click on the link button builds no strips itself: it writes modes to the channels, whose
 * reports come back through ModeListener to modeChanged, which chooses a state for applyState to
 * build.
 */
#include "views/ChannelStripContainer.h"

// Forwards mode reports alone, so changes of a channel's other properties never reach the layout
// code.
class ChannelStripContainer::ModeListener : public Channel::Listener
{
public:
    explicit ModeListener(ChannelStripContainer& c) : container(c) {}
    void propertyChanged(Channel* source, int property, const juce::var& value) override
    {
        if (property == Channel::modeProperty)
            container.modeChanged(source, value);
    }

private:
    ChannelStripContainer& container;
};

ChannelStripContainer::ChannelStripContainer(Channel& c, Channel* p, StripFactory& f, std::function<void()> callback)
    : channel(c), partner(p), factory(f), widthCallback(std::move(callback))
{
    linkButton.setTopLeftPosition(linkButtonX, linkButtonY);
    // The toggle flips before listeners are called, so buttonClicked reads the state the user
    // asked for.
    linkButton.setClickingTogglesState(true);
    linkButton.addListener(this);
    // Added hidden; placeLinkButton reveals it once a two-mono or stereo layout is applied.
    addChildComponent(linkButton);

    primaryMode = channel.getMode();
    partnerMode = partner != nullptr ? partner->getMode() : 0;
    int first = singleHidden;
    if (partner != nullptr)
    {
        // Mode 1 or 2 on the primary channel starts linked whatever the partner's mode is.
        if (primaryMode != 0 && primaryMode != 3)
        {
            linkButton.setToggleState(true, juce::dontSendNotification);
            first = linkedStereo;
        }
        else if (primaryMode == 3)
            first = talkbackAndMono;
        else if (partnerMode == 3)
            first = monoAndTalkback;
        else
        {
            // A channel in mono beside a partner that claims a stereo side is shown unlinked.
            linkButton.setToggleState(false, juce::dontSendNotification);
            first = twoMono;
        }
    }
    else
    {
        linkButton.setToggleState(false, juce::dontSendNotification);
        first = primaryMode == 3 ? singleTalkback : singleHidden;
    }
    // The starting layout is in place before any width is reported.
    setSize(partner != nullptr ? 2 * stripWidth : primaryMode == 3 ? stripWidth : 0, stripHeight);
    // state still holds its default twoMono here, so a pair is placed without sliding. For a
    // single channel this already runs widthCallback, before the owner holds the finished
    // container.
    applyState(first);

    // The channels answer the registration with their modes, which chose the first state
    // already: those echoes must not pass through intermediate states.
    modeListener = std::make_unique<ModeListener>(*this);
    registering = true;
    channel.addListener(modeListener.get());
    if (partner != nullptr)
        partner->addListener(modeListener.get());
    registering = false;
}

ChannelStripContainer::~ChannelStripContainer()
{
    // The channels outlive the container, so they must let go of the listener before it is
    // destroyed with the members.
    channel.removeListener(modeListener.get());
    if (partner != nullptr)
        partner->removeListener(modeListener.get());
    animator.cancelAllAnimations(false);
    linkButton.removeListener(this);
}

// Takes ownership of strip; null empties the slot. The old strip's slide is cancelled and the
// strip detached before the assignment destroys it. Callers create the new strip as the argument,
// so old and new strips of a channel exist together for a moment.
void ChannelStripContainer::replace(std::unique_ptr<juce::Component>& slot, std::unique_ptr<juce::Component> strip)
{
    if (slot != nullptr)
    {
        animator.cancelAnimation(slot.get(), false);
        removeChildComponent(slot.get());
    }
    slot = std::move(strip);
    if (slot != nullptr)
        addAndMakeVisible(*slot);
}

// A null strip, or one that does not implement LinkButtonPlacing, leaves the button at
// linkButtonY.
void ChannelStripContainer::placeLinkButton(juce::Component* strip)
{
    int y = linkButtonY;
    if (auto* placing = dynamic_cast<LinkButtonPlacing*>(strip))
        y = placing->getLinkButtonY();
    linkButton.setTopLeftPosition(linkButtonX, y);
    linkButton.setVisible(true);
}

void ChannelStripContainer::setWidthAndTell(int width)
{
    setSize(width, stripHeight);
    if (widthCallback)
        widthCallback();
}

// Builds new strips even when the state is unchanged. state is stored before the switch, so a
// widthCallback that reads getState sees the new value, while previous decides whether a pair
// slides in.
void ChannelStripContainer::applyState(int newState)
{
    const int previous = state;
    state = newState;
    const juce::Rectangle<int> left(0, 0, stripWidth, stripHeight), right(stripWidth, 0, stripWidth, stripHeight);

    // Places the pair of strips side by side, sliding them in when they come from the stereo strip.
    const auto placePair = [&]
    {
        if (previous == linkedStereo)
        {
            if (stripA != nullptr)
            {
                // Each strip starts one width outside its place: the left one moves from x -100 to
                // 0, the right one from 200 to 100.
                stripA->setBounds(left.translated(-stripWidth, 0));
                animator.animateComponent(stripA.get(), left, 1.0f, slideTimeMs, 0.0, 0.0);
            }
            if (stripB != nullptr)
            {
                stripB->setBounds(right.translated(stripWidth, 0));
                animator.animateComponent(stripB.get(), right, 1.0f, slideTimeMs, 0.0, 0.0);
            }
        }
        else
        {
            if (stripA != nullptr)
                stripA->setBounds(left);
            if (stripB != nullptr)
                stripB->setBounds(right);
        }
    };

    switch (newState)
    {
        case twoMono:
            if (partner == nullptr)
                break;
            // The stereo strip is not removed here. The new mono strips are added in front of it
            // and cover it as they slide in; it lives until the next linkedStereo replaces it.
            replace(stripA, factory.createMonoStrip(channel));
            replace(stripB, factory.createMonoStrip(*partner));
            placePair();
            placeLinkButton(stripA.get());
            break;
        case linkedStereo:
            if (partner == nullptr)
                break;
            replace(stereoStrip, factory.createStereoStrip(channel, *partner));
            if (stereoStrip != nullptr)
            {
                stereoStrip->setBounds(0, 0, 2 * stripWidth, stripHeight);
                // The old mono strips must stay in front to uncover it. They end at x -100 and
                // 200, just outside the 200 pixel wide container.
                stereoStrip->toBack();
            }
            // Sliding to fixed places keeps a repeated report from pushing the strips further out.
            if (stripA != nullptr)
                animator.animateComponent(stripA.get(), left.translated(-stripWidth, 0), 1.0f, slideTimeMs, 0.0, 0.0);
            if (stripB != nullptr)
                animator.animateComponent(stripB.get(), right.translated(stripWidth, 0), 1.0f, slideTimeMs, 0.0, 0.0);
            placeLinkButton(stereoStrip.get());
            break;
        case talkbackAndMono:
        case monoAndTalkback:
            if (partner == nullptr)
                break;
            replace(stripA, newState == talkbackAndMono ? factory.createTalkbackStrip(channel)
                                                        : factory.createMonoStrip(channel));
            replace(stripB, newState == talkbackAndMono ? factory.createMonoStrip(*partner)
                                                        : factory.createTalkbackStrip(*partner));
            placePair();
            break;
        case singleTalkback:
            replace(stripA, factory.createTalkbackStrip(channel));
            if (stripA != nullptr)
                stripA->setBounds(left);
            setWidthAndTell(stripWidth);
            break;
        case singleHidden:
        default:
            replace(stripA, nullptr);
            setWidthAndTell(0);
            break;
    }
    // replace adds new strips in front of the button, so it has to be raised again after each
    // change.
    linkButton.toFront(false);
}

// The partner is written first because its mode 2, or its 0 when leaving stereo, changes no layout
// in modeChanged. The primary's report then builds the new layout once, with the partner already
// set.
void ChannelStripContainer::buttonClicked(juce::Button*)
{
    if (partner == nullptr)
        return;
    if (linkButton.getToggleState() && state != linkedStereo)
    {
        partner->setMode(2);
        channel.setMode(1);
    }
    else if (state != twoMono)
    {
        partner->setMode(0);
        channel.setMode(0);
    }
}

void ChannelStripContainer::modeChanged(Channel* source, const juce::var& value)
{
    if (!value.isInt() && !value.isInt64())
        return;
    const int mode = (int) value;
    const bool fromPartner = partner != nullptr && source == partner;
    if (!fromPartner && source != &channel)
        return;
    // Drops only an echo equal to the mode the constructor read; a different mode reported during
    // registration still takes effect.
    if (registering && mode == (fromPartner ? partnerMode : primaryMode))
        return;

    switch (mode)
    {
        case 3:
            if (fromPartner)
                applyState(monoAndTalkback);
            else if (partner != nullptr)
                applyState(talkbackAndMono);
            else
            {
                setSize(stripWidth, stripHeight);
                applyState(singleTalkback);
            }
            break;
        case 1:
            if (partner != nullptr)
            {
                applyState(linkedStereo);
                // Without a notification the button follows a change made elsewhere and does not
                // trigger buttonClicked, which could write modes back.
                linkButton.setToggleState(true, juce::dontSendNotification);
            }
            break;
        case 0:
            if (partner == nullptr)
                applyState(singleHidden);
            else
            {
                // On unlinking, the partner goes from 2 to 0 and is skipped here, leaving the
                // rebuild to the primary's report. A partner leaving talkback, from 3 to 0, must
                // rebuild by itself, as the primary's mode need not change.
                if (!fromPartner || partnerMode == 3)
                    applyState(twoMono);
                linkButton.setToggleState(false, juce::dontSendNotification);
            }
            break;
        default:
            break;
    }
    // Stored last because the case for mode 0 still needs the partner's previous mode.
    if (fromPartner)
        partnerMode = mode;
    else
        primaryMode = mode;
}
