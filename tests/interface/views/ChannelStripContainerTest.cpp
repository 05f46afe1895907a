/*
 * Runs a container for one or two channels through its six states, using a fake channel that
 * behaves like a listener-driven model and a factory that hands out bare, named strips. A mode
 * change reaches the container as a propertyChanged call, and the container answers by asking the
 * factory for strips, changing its width or sliding strips on the manual clock. In the other
 * direction, a click on the link button makes the container write modes to both channels, which
 * the fakes keep in their logs. The channels and the factory are declared before the container in
 * the tests, so they outlive it.
 */
#include "ViewsTestSupport.h"
#include "support/TestSupport.h"

#include "views/ChannelStripContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using Channel = ChannelStripContainer::Channel;

// An input channel as the mixer model keeps it: setMode refuses values outside 0 to 3 and
// repeats, tells its listeners (last added first), and answers a new listener at once.
class FakeChannel : public Channel
{
public:
    explicit FakeChannel(int m = 0) : mode(m) {}
    int getMode() const override { return mode; }
    void setMode(int m) override
    {
        // Logged before the checks, so a refused or repeated mode shows in the log as well.
        log.push_back(m);
        if (m < 0 || m > 3 || m == mode)
            return;
        // The new mode is stored before anyone is told, so a listener that calls getMode during
        // the report already sees it.
        mode = m;
        // Counts down and checks the index again inside the loop, because a listener may remove
        // itself or others while it is being told, which shortens the list.
        for (int i = (int) listeners.size(); --i >= 0;)
            if (i < (int) listeners.size())
                listeners[(size_t) i]->propertyChanged(this, modeProperty, mode);
    }
    void addListener(Listener* l) override
    {
        listeners.push_back(l);
        // A string comes first under property 0, so a container under construction at once meets a
        // report that is not a mode.
        l->propertyChanged(this, 0, juce::String("Input"));
        l->propertyChanged(this, modeProperty, mode);
    }
    void removeListener(Listener* l) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    // Sends a report without touching mode or log, which also lets values through that setMode
    // would refuse. The list of listeners must not change during the loop.
    void report(int property, const juce::var& value)
    {
        for (auto* l : listeners)
            l->propertyChanged(this, property, value);
    }

    int mode;
    std::vector<int> log;
    std::vector<Listener*> listeners;
};

struct Strip : juce::Component, ChannelStripContainer::LinkButtonPlacing
{
    // The name given to the component tells the kinds of strip apart in the checks, and the Y is
    // the height the strip asks for the link button.
    Strip(const juce::String& kind, int buttonY) : juce::Component(kind), y(buttonY) {}
    int getLinkButtonY() const override { return y; }
    int y;
};

class FakeFactory : public ChannelStripContainer::StripFactory
{
public:
    std::unique_ptr<juce::Component> createMonoStrip(Channel& c) override { return make("mono", c, 300); }
    std::unique_ptr<juce::Component> createTalkbackStrip(Channel& c) override { return make("talkback", c, 0); }
    std::unique_ptr<juce::Component> createStereoStrip(Channel& c, Channel&) override { return make("stereo", c, 250); }
    std::unique_ptr<juce::Component> make(const juce::String& kind, Channel& c, int y)
    {
        // Recorded before the null check, so requests are counted even when no strip is handed
        // out.
        made.add(kind);
        if (nullStrips)
            return nullptr;
        auto s = std::make_unique<Strip>(kind, y);
        s->getProperties().set("channel", (juce::int64)(juce::pointer_sized_int) &c);
        return s;
    }
    juce::StringArray made;
    bool nullStrips = false;
};

struct ContainerTest : ::testing::Test
{
    // The container calls the lambda when its width changes; it captures the fixture, which
    // therefore has to outlive the container. A null partner stands for a single channel.
    std::unique_ptr<ChannelStripContainer> make(FakeChannel& c, FakeChannel* p)
    {
        return std::make_unique<ChannelStripContainer>(c, p, factory, [this] { ++widthCalls; });
    }
    static juce::String kind(juce::Component* c) { return c != nullptr ? c->getName() : "none"; }

    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
    FakeFactory factory;
    int widthCalls = 0;
};
} // namespace

TEST_F(ContainerTest, FirstStateFollowsTheModesOfTheChannels)
{
    // States 0 to 3 belong to pairs: both mono, linked, channel in talkback, partner in talkback.
    // States 4 and 5 belong to a single channel, in talkback or not, and the last takes no width
    // at all.
    const struct
    {
        int channelMode;
        int partnerMode; // -1: no partner
        int state;
        int width;
        bool linked;
        const char* a;
        const char* b;
    } cases[] = {
        {0, 0, 0, 200, false, "mono", "mono"},      {1, 2, 1, 200, true, "none", "none"},
        {3, 0, 2, 200, false, "talkback", "mono"},  {0, 3, 3, 200, false, "mono", "talkback"},
        {3, -1, 4, 100, false, "talkback", "none"}, {0, -1, 5, 0, false, "none", "none"},
    };
    for (auto c : cases)
    {
        // The partner is built in every case, so -1 is raised to 0, a mode it can hold; the next
        // line then passes null instead of it.
        FakeChannel channel(c.channelMode), partner(juce::jmax(0, c.partnerMode));
        auto container = make(channel, c.partnerMode < 0 ? nullptr : &partner);
        SCOPED_TRACE(testing::Message() << "modes " << c.channelMode << "/" << c.partnerMode);
        EXPECT_EQ(container->getState(), c.state);
        EXPECT_EQ(container->getWidth(), c.width);
        EXPECT_EQ(container->getHeight(), 640);
        EXPECT_EQ(container->getLinkButton().getToggleState(), c.linked);
        EXPECT_EQ(kind(container->getStripA()), c.a);
        EXPECT_EQ(kind(container->getStripB()), c.b);
        // The link button shows in the two states where both channels can be linked or unlinked, 0
        // and 1.
        EXPECT_EQ(container->getLinkButton().isVisible(), c.state <= 1);
        EXPECT_TRUE(channel.log.empty()) << "building the container changed a mode";
        EXPECT_EQ(channel.listeners.size(), 1u);
        EXPECT_EQ(kind(container->getStereoStrip()), c.state == 1 ? "stereo" : "none");
        // Destroyed by hand while both channels still exist, so that it can be seen to have
        // removed itself from their listeners.
        container.reset();
        EXPECT_TRUE(channel.listeners.empty());
        EXPECT_TRUE(partner.listeners.empty());
    }
}

TEST_F(ContainerTest, LinkingSlidesTheMonoStripsApartOver600MsAndUnlinkingSlidesThemBack)
{
    FakeChannel channel(0), partner(0);
    auto container = make(channel, &partner);
    auto& button = container->getLinkButton();
    EXPECT_EQ(button.getName(), "Channel Link Button");
    // The button is centred on the pair, (200 - 35) / 2 = 82.5 rounded to 83, and its Y of 300
    // comes from the mono strip.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(83, 300, 35, 35)) << "placed for the mono strip";
    auto* a = container->getStripA();
    auto* b = container->getStripB();
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(0, 0, 100, 640));
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(100, 0, 100, 640));

    button.triggerClick(); // delivered through the message loop
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !channel.log.empty(); }));
    // A linked pair has mode 1 on the channel and mode 2 on its partner.
    EXPECT_EQ(partner.log, std::vector<int>({2}));
    EXPECT_EQ(channel.log, std::vector<int>({1}));
    EXPECT_EQ(container->getState(), 1);
    ASSERT_NE(container->getStereoStrip(), nullptr);
    EXPECT_EQ(container->getStereoStrip()->getBounds(), juce::Rectangle<int>(0, 0, 200, 640));
    EXPECT_EQ(container->getStereoStrip()->getParentComponent()->getIndexOfChildComponent(container->getStereoStrip()),
              0)
        << "the stereo strip lies behind the others";
    // The Y now comes from the stereo strip, which asks for 250.
    EXPECT_EQ(button.getY(), 250);
    // The button is the last child and so lies in front of the strips that slide past it.
    EXPECT_EQ(container->getIndexOfChildComponent(&button), container->getNumChildComponents() - 1);

    clock.advance(300);
    EXPECT_LT(a->getX(), 0);
    EXPECT_GT(a->getX(), -100) << "half-way through the slide";
    EXPECT_GT(b->getX(), 100);
    // The total is now 620 ms, past the end of the slide: strip A has gone 100 pixels left and
    // strip B 100 right, just outside the width of 200.
    clock.advance(320);
    EXPECT_EQ(a->getX(), -100);
    EXPECT_EQ(b->getX(), 200);
    EXPECT_FALSE(container->getAnimator().isAnimating());

    // Unlinking: both to mono, partner first; new mono strips slide in from outside.
    button.triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return channel.log.size() == 2; }));
    EXPECT_EQ(partner.log, std::vector<int>({2, 0}));
    EXPECT_EQ(channel.log, std::vector<int>({1, 0}));
    EXPECT_EQ(container->getState(), 0);
    EXPECT_FALSE(button.getToggleState());
    // The pointers have to be fetched again because unlinking makes new mono strips.
    a = container->getStripA();
    b = container->getStripB();
    EXPECT_EQ(a->getX(), -100);
    EXPECT_EQ(b->getX(), 200);
    clock.advance(620);
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(0, 0, 100, 640));
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(100, 0, 100, 640));
}

TEST_F(ContainerTest, ModeReportsMoveBetweenTheStates)
{
    FakeChannel channel(0), partner(0);
    auto container = make(channel, &partner);
    // The order matters: each report starts from the state the one before it left.
    const struct
    {
        FakeChannel* who;
        juce::var value;
        int state;
        bool linked;
    } reports[] = {
        {&partner, 3, 3, false},                 // partner to talkback
        {&partner, 0, 0, false},                 // partner back from talkback
        {&channel, 3, 2, false},                 // channel to talkback
        {&channel, 0, 0, false},                 // channel back to mono
        {&channel, 1, 1, true},                  // linked by the model
        {&partner, 2, 1, true},                  // the partner's half of the link changes nothing
        {&channel, 1, 1, true},                  // a repeated report keeps the strips where they are
        {&partner, 0, 1, false},                 // partner first on unlinking: state stays
        {&channel, 0, 0, false},                 // then the channel
        {&channel, juce::String("3"), 0, false}, // not an integer: ignored
        {&channel, 2.0, 0, false},               // not an integer: ignored
    };
    for (auto& r : reports)
    {
        // Sets the field directly instead of calling setMode, so the container receives the one
        // report below and nothing else, while getMode agrees with the value.
        r.who->mode = (int) r.value;
        r.who->report(Channel::modeProperty, r.value);
        // Longer than the 600 ms slide, so the positions checked for state 1 are final.
        clock.advance(700);
        SCOPED_TRACE(testing::Message() << (r.who == &channel ? "channel " : "partner ") << r.value.toString());
        EXPECT_EQ(container->getState(), r.state);
        EXPECT_EQ(container->getLinkButton().getToggleState(), r.linked);
        if (r.state == 1)
        {
            EXPECT_EQ(container->getStripA()->getX(), -100);
            EXPECT_EQ(container->getStripB()->getX(), 200);
        }
    }
    // Other properties are not modes.
    channel.report(0, 3);
    // The value 3 would mean talkback under modeProperty; under property 0 it must not change the
    // state.
    EXPECT_EQ(container->getState(), 0);
}

TEST_F(ContainerTest, ASingleChannelLeavingTalkbackTakesNoRoomInTheRow)
{
    FakeChannel channel(3);
    auto container = make(channel, nullptr);
    EXPECT_EQ(container->getState(), 4);
    EXPECT_EQ(container->getWidth(), 100);
    // Building the container may already have called back, so the changes are counted from here:
    // one for the width going from 100 to 0, one for its return.
    const int before = widthCalls;
    channel.setMode(0);
    EXPECT_EQ(container->getState(), 5);
    EXPECT_EQ(container->getWidth(), 0);
    EXPECT_EQ(container->getStripA(), nullptr);
    EXPECT_EQ(widthCalls, before + 1);
    channel.setMode(3);
    EXPECT_EQ(container->getState(), 4);
    EXPECT_EQ(container->getWidth(), 100);
    EXPECT_EQ(kind(container->getStripA()), "talkback");
    EXPECT_EQ(widthCalls, before + 2);
    // A lone channel has nothing to link with.
    channel.report(Channel::modeProperty, 1);
    EXPECT_NE(container->getState(), 1);
}

TEST_F(ContainerTest, AFactoryWithoutStripsLeavesTheContainerEmptyButWorking)
{
    factory.nullStrips = true;
    FakeChannel channel(0), partner(0);
    auto container = make(channel, &partner);
    EXPECT_EQ(container->getStripA(), nullptr);
    // The walk goes through talkback on either side and ends linked, so each step tries to replace
    // strips that were never there.
    channel.setMode(3);
    partner.setMode(3);
    channel.setMode(0);
    channel.setMode(1);
    clock.runUntilIdle();
    EXPECT_EQ(container->getState(), 1);
    // With no strip to give a Y, the button stands at 217.
    EXPECT_EQ(container->getLinkButton().getY(), 217);
    EXPECT_GT(factory.made.size(), 4);
}

// Pictures 1 to 3 are for off and 4 to 6 for on, each in the order normal, over, down. Down wins
// over the mouse position, so off and down gives 3 with the mouse over it or not.
TEST(ChannelLinkButton, SixPicturesByToggleAndMouse)
{
    const struct
    {
        bool on, over, down;
        int picture;
    } cases[] = {{false, false, false, 1}, {false, true, false, 2}, {false, true, true, 3}, {false, false, true, 3},
                 {true, false, false, 4},  {true, true, false, 5},  {true, true, true, 6},  {true, false, true, 6}};
    for (auto c : cases)
        EXPECT_EQ(ChannelLinkButton::imageNumber(c.on, c.over, c.down), c.picture);
    ChannelLinkButton button;
    EXPECT_EQ(button.getWidth(), 35);
    EXPECT_EQ(button.getHeight(), 35);
    // Every picture is built in and painted over the whole button.
    for (bool on : {false, true})
    {
        button.setToggleState(on, juce::dontSendNotification);
        const auto image = viewstest::paint(button);
        // The pixel (17, 17) is the middle of the 35 x 35 button, where a picture that failed to
        // load would leave nothing.
        EXPECT_GT(image.getPixelAt(17, 17).getAlpha(), 200);
    }
}
