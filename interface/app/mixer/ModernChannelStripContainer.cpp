/*
 * Shows the strip or strips of one input or input pair and rebuilds them when an input's mode
 * changes. A click on the link bar changes no layout itself: it sets the modes of the two inputs,
 * and propertyChanged answers the change by picking a state for setLayoutState. That method gets
 * fresh strips from the factory, and placePair positions two single strips, sliding them in if the
 * pair was linked before. The animator's change message then lets changeListenerCallback drop the
 * stereo strip left behind the slide.
 */
#include "ModernChannelStripContainer.h"

#include "KivoModel/MixerNode.h"
#include "KivoProduct/ProductFactory.h"
#include "views/KivoModernLookAndFeel.h"

// Works out the first layout from the modes the inputs already have. For a pair, a stereo mode on
// the first input is enough for the linked layout, whatever the second one's mode. Pairings not
// covered, such as talkback on both, leave noState, and no strip is built until a mode change asks
// for one. For a lone input the fit callback already runs from in here.
ModernChannelStripContainer::ModernChannelStripContainer(int mix, InputChannelModel& a, InputChannelModel* b,
                                                         MonitorControllerModel& m, ProductFactory& f,
                                                         std::function<void()> fitCallback)
    : first(a), second(b), monitor(m), factory(f), mixIndex(mix), fit(std::move(fitCallback))
{
    setName("Stereo Channel Container");
    linkBar.setBounds(0, 217, 200, 25);
    linkBar.getButton().setButtonText("STEREO");
    linkBar.getButton().addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addChildComponent(linkBar);

    int state = noState;
    const int m1 = first.getMode();
    if (second == nullptr)
        state = m1 == InputChannelModel::talkbackMode ? loneTalkback : loneMono;
    else
    {
        const int m2 = second->getMode();
        if (m1 == InputChannelModel::monoMode && m2 == InputChannelModel::monoMode)
            state = twoMono;
        else if (m1 == InputChannelModel::monoMode && m2 == InputChannelModel::talkbackMode)
            state = talkbackSecond;
        else if (m1 == InputChannelModel::talkbackMode && m2 == InputChannelModel::monoMode)
            state = talkbackFirst;
        else if (m1 == InputChannelModel::stereoLeftMode || m1 == InputChannelModel::stereoRightMode)
            state = linked;
    }
    if (state != noState)
        setLayoutState(state);

    first.addListener(this);
    if (second != nullptr)
        second->addListener(this);
    animator.addChangeListener(this);
    setSize(second == nullptr ? 100 : 200, 640);
}

ModernChannelStripContainer::~ModernChannelStripContainer()
{
    // The listener goes first, so that ending the slides cannot call back into a container being
    // taken down.
    animator.removeChangeListener(this);
    animator.cancelAllAnimations(false);
    if (second != nullptr)
        second->removeListener(this);
    first.removeListener(this);
}

namespace
{
// The space of a strip the factory did not make.
class NoStrip : public ModernChannelStripComponent
{
public:
    NoStrip() { setSize(100, 640); }
    void setMix(int) override {}
    void setHighlighted(bool) override {}
};
} // namespace

// Takes ownership of the factory's component. The pointer is released only after the cast has
// succeeded; a component of another type is deleted with c, and it or a null result is replaced by
// a NoStrip. Callers rely on getting a non-null strip.
std::unique_ptr<ModernChannelStripComponent> ModernChannelStripContainer::asStrip(std::unique_ptr<juce::Component> c)
{
    if (auto* strip = dynamic_cast<ModernChannelStripComponent*>(c.get()))
    {
        c.release();
        return std::unique_ptr<ModernChannelStripComponent>(strip);
    }
    return std::make_unique<NoStrip>();
}

std::unique_ptr<ModernChannelStripComponent> ModernChannelStripContainer::makeMono(InputChannelModel& c)
{
    return asStrip(factory.createChannelStrip(mixIndex, c, nullptr));
}

std::unique_ptr<ModernChannelStripComponent> ModernChannelStripContainer::makeTalkback(InputChannelModel& c)
{
    return asStrip(factory.createTalkbackChannel(mixIndex, c));
}

std::unique_ptr<ModernChannelStripComponent> ModernChannelStripContainer::makeStereo()
{
    auto strip = asStrip(factory.createChannelStrip(mixIndex, first, second));
    // A NoStrip starts 100 wide and has to fill the 200 of a pair here.
    if (dynamic_cast<NoStrip*>(strip.get()) != nullptr)
        strip->setSize(200, 640);
    return strip;
}

// Needs stripA and stripB to exist. After the linked state they start just outside the 200 wide
// container, at x -100 and 200, and slide to 0 and 100. Otherwise they are placed at once and a
// leftover stereo strip goes: if talkbackFirst interrupts the slide from linked to twoMono,
// previous is twoMono here.
void ModernChannelStripContainer::placePair(int previous)
{
    if (previous == linked)
    {
        stripA->setTopLeftPosition(-100, 0);
        stripB->setTopLeftPosition(200, 0);
        addAndMakeVisible(*stripA);
        addAndMakeVisible(*stripB);
        animator.animateComponent(stripA.get(), stripA->getBounds().withX(0), 1.0f, moveDurationMs, false, 0.0, 0.0);
        animator.animateComponent(stripB.get(), stripB->getBounds().withX(100), 1.0f, moveDurationMs, false, 0.0, 0.0);
        // The stereo strip is covered by the slide and goes when it ends.
        if (stereoStrip != nullptr)
            stereoStrip->toBack();
        return;
    }
    stripA->setTopLeftPosition(0, 0);
    stripB->setTopLeftPosition(100, 0);
    addAndMakeVisible(*stripA);
    addAndMakeVisible(*stripB);
    stereoStrip.reset();
}

void ModernChannelStripContainer::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The animator reports the start of a slide as well as its end, hence the first test. While
    // linked, the stereo strip is the one in use and must stay.
    if (!animator.isAnimating() && layoutState != linked)
        stereoStrip.reset();
}

// Makes new strips even if the state is already the current one. twoMono and the two talkback pair
// states dereference second, so they may be set only for a pair. A width of -1 keeps the size; the
// lone and empty states set a width and call fit. An unknown number is handled like empty.
void ModernChannelStripContainer::setLayoutState(int state)
{
    const int previous = layoutState;
    layoutState = state;
    int width = -1;
    switch (state)
    {
        case twoMono:
            // Ends slides of strips that are about to be replaced; false leaves them where they
            // are instead of moving them to their targets.
            animator.cancelAllAnimations(false);
            stripA = makeMono(first);
            stripB = makeMono(*second);
            placePair(previous);
            linkBar.getButton().setButtonText("MONO");
            linkBar.getButton().setToggleState(false, juce::dontSendNotification);
            linkBar.setTopLeftPosition(0, 217);
            linkBar.setVisible(true);
            break;
        case linked:
            stereoStrip = makeStereo();
            stereoStrip->setTopLeftPosition(0, 0);
            // Added hidden and sent to the back before it is shown, so that it does not cover the
            // single strips sliding away above it.
            addChildComponent(*stereoStrip);
            stereoStrip->toBack();
            stereoStrip->setVisible(true);
            // The single strips stay parked out of view, A at -100 and B at 200, until another
            // layout replaces them. They are null if the pair was linked from the start.
            if (stripA != nullptr)
                animator.animateComponent(stripA.get(), stripA->getBounds().translated(-100, 0), 1.0f, moveDurationMs,
                                          false, 0.0, 0.0);
            if (stripB != nullptr)
                animator.animateComponent(stripB.get(), stripB->getBounds().translated(100, 0), 1.0f, moveDurationMs,
                                          false, 0.0, 0.0);
            linkBar.getButton().setButtonText("STEREO");
            linkBar.getButton().setToggleState(true, juce::dontSendNotification);
            linkBar.setTopLeftPosition(0, 217);
            linkBar.setVisible(true);
            break;
        case talkbackFirst:
        case talkbackSecond:
            animator.cancelAllAnimations(false);
            stripA = state == talkbackFirst ? makeTalkback(first) : makeMono(first);
            stripB = state == talkbackFirst ? makeMono(*second) : makeTalkback(*second);
            placePair(previous);
            linkBar.setVisible(false);
            break;
        case loneTalkback:
        case loneMono:
            stripA = state == loneTalkback ? makeTalkback(first) : makeMono(first);
            stripA->setTopLeftPosition(0, 0);
            addAndMakeVisible(*stripA);
            linkBar.setVisible(false);
            width = 100;
            break;
        case empty:
        default:
            stripA.reset();
            linkBar.setVisible(false);
            width = 0;
            break;
    }
    if (width >= 0)
    {
        setSize(width, 640);
        if (fit)
            fit();
    }
    // Strips added above have landed in front of the bar.
    linkBar.toFront(false);
}

void ModernChannelStripContainer::setMixIndex(int mix)
{
    mixIndex = mix;
    for (auto* strip : {stripA.get(), stripB.get(), stereoStrip.get()})
        if (strip != nullptr)
            strip->setMix(mix);
}

void ModernChannelStripContainer::setHighlighted(bool on)
{
    for (auto* strip : {stripA.get(), stripB.get(), stereoStrip.get()})
        if (strip != nullptr)
            strip->setHighlighted(on);
}

void ModernChannelStripContainer::paint(juce::Graphics& g)
{
    g.setColour(getLookAndFeel().findColour(KivoModernLookAndFeel::outlineColourId));
    g.drawVerticalLine(getWidth() - 1, 0.0f, (float) getHeight());
}

// Sets the second input before the first because the layout waits for the first one's change: when
// the second goes to stereoRightMode, or from there to mono, propertyChanged swaps nothing. One
// click thus gives one swap, with both modes settled.
void ModernChannelStripContainer::modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&)
{
    if (second == nullptr)
        return;
    if (layoutState == linked)
    {
        second->setMode(InputChannelModel::monoMode);
        first.setMode(InputChannelModel::monoMode);
        return;
    }
    second->setMode(InputChannelModel::stereoRightMode);
    first.setMode(InputChannelModel::stereoLeftMode);
    // On linking, the second input takes the first one's level in each mix both have; with 4 and 3
    // sends, 3 are copied.
    auto from = first.getMixNodes();
    auto to = second->getMixNodes();
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        to[i]->setLevel(from[i]->getLevel());
}

// Picks the layout from the input that changed and its new mode. Mono on the second input changes
// the layout only if it was the talkback input before; on unlinking, the first input's own change
// does it.
void ModernChannelStripContainer::propertyChanged(InputChannelModel* channel, int property, const juce::var& value)
{
    if (property != InputChannelModel::modeProperty || !(value.isInt() || value.isInt64()))
        return;
    const int m = (int) value;
    const bool fromFirst = channel == &first;
    if (m == InputChannelModel::talkbackMode)
        setLayoutState(fromFirst ? (second != nullptr ? talkbackFirst : loneTalkback) : talkbackSecond);
    else if (m == InputChannelModel::stereoLeftMode)
        setLayoutState(linked);
    else if (m == InputChannelModel::monoMode)
    {
        if (second == nullptr)
            setLayoutState(loneMono);
        else if (fromFirst)
            setLayoutState(twoMono);
        else if (lastModeSecond == InputChannelModel::talkbackMode)
            setLayoutState(twoMono);
    }
    // Recorded last, as the test above needs the second input's previous mode.
    if (!fromFirst)
        lastModeSecond = m;
}
