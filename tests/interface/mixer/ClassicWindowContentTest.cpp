// The classic mixer content on the test product with its classic strips and sections, inside a
// stand-in window that applies the content's width limits as the mixer window does.
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "ClassicTestViews.h"
#include "TestProductDefinition.h"
#include "mixer/ClassicWindowContent.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoProduct/ProductFactory.h"
#include "KivoProduct/ProductRegistration.h"
#include "UacLib/UacUnits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivotest;

namespace
{
// A top-level window holding the content: limits clamp its width, widths resize it at once.
struct StandInWindow : juce::Component, WindowContentHost
{
    // Returns true when the new limits forced a different width. For example, a window 400 wide
    // given limits of 500 to 900 becomes 500 wide and the call returns true; with limits of 300 to
    // 900 it stays as it is and returns false.
    bool setWidthLimits(int minimum, int maximum, bool) override
    {
        minimumWidth = minimum;
        // A maximum below the minimum is raised to it, because jlimit() needs an ordered range.
        // Limits of 300 and 200 therefore fix the width at 300.
        maximumWidth = juce::jmax(minimum, maximum);
        const int clamped = juce::jlimit(minimumWidth, maximumWidth, getWidth());
        if (clamped == getWidth())
            return false;
        // Goes through setContentWidth() so that the content is resized together with the window.
        setContentWidth(clamped, getHeight(), false);
        return true;
    }
    void setContentWidth(int width, int height, bool) override
    {
        setSize(width, height);
        // The content receives the window before SetUp() can store it here, so a call made during
        // its construction resizes the window alone.
        if (content != nullptr)
            content->setSize(width, height);
    }
    // Not owned; the fixture's unique_ptr holds the content.
    juce::Component* content = nullptr;
    int minimumWidth = 0, maximumWidth = 0;
};

class ClassicWindowContentTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        registerProducts();
        // Set before the factory is made and cleared in TearDown(), since the pointer refers to a
        // member of this fixture and must not outlast it.
        testproduct::setClassicViewMaker(&views);
        device = std::make_unique<SimulatedInterface>(testproduct::testProductDefinition, nullptr, false,
                                                      testproduct::descriptorVariant);
        // createFactory() returns a raw pointer that the unique_ptr takes over.
        factory.reset(testproduct::testProductDefinition.createFactory(device->getInterface()));
        ASSERT_NE(factory, nullptr);
        ASSERT_TRUE(factory->hasClassicViews());
        window.setBounds(100, 100, 400, 653);
        // Needs to be a real desktop window: isShowing() is true only for a component whose
        // top-level parent has a peer, and the clock box tests rely on it.
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        content = std::make_unique<ClassicWindowContent>(device->getInterface(), *factory, &window, &commands);
        // Linked before initialise(), so that width changes requested from there on reach the
        // content as well as the window.
        window.content = content.get();
        window.addAndMakeVisible(*content);
        content->initialise();
        settle();
    }

    void TearDown() override
    {
        content.reset();
        factory.reset();
        device.reset();
        testproduct::setClassicViewMaker(nullptr);
        SimulatedInterfaceTest::TearDown();
    }

    // Runs the message loop for 20 ms so that queued clicks and change notices are handled before
    // a test looks at the result.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // Restores the state from just the given keys; a key left out is absent from the XML and takes
    // its default, so restore({}) gives the default layout. Finishing the animation makes the
    // widths final before they are measured.
    void restore(std::initializer_list<std::pair<const char*, juce::String>> keys)
    {
        juce::XmlElement gui("gui");
        for (auto& [key, value] : keys)
            gui.setAttribute(key, value);
        content->restoreGuiState(gui);
        content->finishAnimation();
        settle();
    }

    // Adds up the strips of the panels that are shown; together with the side section this is the
    // width that the tests expect the content to need.
    int stripsWidth() const
    {
        int w = 0;
        for (auto* strip : content->getStrips())
            w += strip->getWidth();
        return w;
    }

    testproduct::ClassicTestViews views;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<ProductFactory> factory;
    StandInWindow window;
    std::unique_ptr<ClassicWindowContent> content;
};
} // namespace

TEST_F(ClassicWindowContentTest, PanelsBuildTheirStripsAndTheWindowFollowsTheContent)
{
    restore({});
    // Defaults: analogue and DAW strips shown, digital strips and the system section hidden.
    const struct
    {
        int panel;
        bool visible;
    } defaults[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (auto& d : defaults)
        EXPECT_EQ(content->isPanelVisible(d.panel), d.visible) << d.panel;
    // Panels are numbered 0 to 3, so 4 lies just past the end: it reads as hidden, and a request
    // to show it is refused.
    EXPECT_FALSE(content->isPanelVisible(4));
    EXPECT_FALSE(content->setPanelVisible(4, true));
    const int side = content->getSideSection()->getWidth();
    const int natural = stripsWidth() + side;
    // The maximum leaves room for each strip that is shown plus the side section. The minimum
    // keeps the side section alone, so the window may be narrower than its strips.
    EXPECT_EQ(content->getMaximumWidth(), natural);
    EXPECT_EQ(content->getMinimumWidth(), side);
    EXPECT_EQ(window.getWidth(), natural); // 1400 asked, the limit holds
    EXPECT_TRUE(viewstest::layoutProblems(*content).isEmpty())
        << viewstest::layoutProblems(*content).joinIntoString("\n");

    // Hiding the analogue panel of a window as wide as its content shrinks the window.
    const int analogue = stripsWidth();
    ASSERT_TRUE(content->setPanelVisible(WindowContent::analogueInputs, false));
    EXPECT_LT(stripsWidth(), analogue);
    EXPECT_EQ(window.getWidth(), stripsWidth() + side);

    // Showing the system section makes room for it.
    const int before = window.getWidth();
    ASSERT_TRUE(content->setPanelVisible(WindowContent::systemPanel, true));
    // The system section changes width through an animation, so it has to be finished before
    // widths are read. The analogue panel above is measured straight after the call.
    content->finishAnimation();
    const int system = content->getSystemSection()->getWidth();
    EXPECT_GT(system, 0);
    EXPECT_EQ(window.getWidth(), before + system);
    // The system section sits against the window's right edge, with the side section directly to
    // its left and equally high.
    EXPECT_EQ(content->getSystemSection()->getBounds(),
              juce::Rectangle<int>(window.getWidth() - system, 0, system, content->getSideSection()->getHeight()));
    EXPECT_EQ(content->getSideSection()->getRight(), window.getWidth() - system);
    ASSERT_TRUE(content->setPanelVisible(WindowContent::systemPanel, false));
    content->finishAnimation();
    EXPECT_EQ(window.getWidth(), before);
}

TEST_F(ClassicWindowContentTest, WideningStopsAtTheDisplaysEdgeLessTwoPixels)
{
    restore({});
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    content->setPanelVisible(WindowContent::analogueInputs, false);
    // The left edge is placed 500 pixels before the display's right edge. As setSize() keeps the
    // top-left corner, stopping 2 pixels short leaves the window 498 wide, less than the strips
    // ask for.
    window.setTopLeftPosition(area.getRight() - 500, 100);
    content->setPanelVisible(WindowContent::analogueInputs, true);
    EXPECT_EQ(window.getRight(), area.getRight() - 2);
}

TEST_F(ClassicWindowContentTest, GuiKeysAreWrittenAndReadBackAndBadValuesTakeTheirDefaults)
{
    restore({{"analogue-inputs-visible", "0"}, {"daw-inputs-visible", "1"}, {"system-visible", "1"}});
    juce::XmlElement gui("gui");
    content->writeGuiState(gui);
    // The digital panel was not among the restored keys, so its 0 shows that defaults are written
    // out too.
    const std::pair<const char*, int> written[] = {{"analogue-inputs-visible", 0},
                                                   {"digital-inputs-visible", 0},
                                                   {"daw-inputs-visible", 1},
                                                   {"system-visible", 1},
                                                   {"window-width", content->getWidth()}};
    for (auto& [key, value] : written)
        EXPECT_EQ(gui.getIntAttribute(key, -1), value) << key;
    // Checked for presence alone, since the position depends on the display the test runs on.
    EXPECT_TRUE(gui.hasAttribute("window-pos-x"));
    EXPECT_TRUE(gui.hasAttribute("window-pos-y"));

    // Numbers outside the limits are clamped: 99999 gives the maximum and -5 the minimum. Text
    // that is not wholly a number gives the maximum, so "12px" must not be read as 12, which would
    // end at the minimum. An expectedWidth of 0 stands for the minimum and is not a width in
    // pixels.
    const struct
    {
        const char* width;
        const char* analogue;
        bool analogueShown;
        int expectedWidth; // -1: the maximum
    } table[] = {
        {"99999", "1", true, -1}, {"-5", "1", true, 0}, {"abc", "1", true, -1},
        {"12px", "zz", true, -1}, {"", "0", false, -1},
    };
    for (auto& c : table)
    {
        restore({{"window-width", c.width}, {"analogue-inputs-visible", c.analogue}, {"system-visible", "0"}});
        EXPECT_EQ(content->isPanelVisible(0), c.analogueShown) << c.width;
        // Read after restore(), because the limits depend on which panels that call has shown.
        const int expected = c.expectedWidth < 0 ? content->getMaximumWidth() : content->getMinimumWidth();
        EXPECT_EQ(window.getWidth(), expected) << c.width;
    }
}

TEST_F(ClassicWindowContentTest, StoredPositionNearAnEdgeOrOffEveryDisplayCentresTheWindow)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The second and third rows still start on the display, but too close to its right or bottom
    // edge; the last two start far outside it. The kept row comes first and moves the window away
    // from the centre, so the next row has something to correct.
    const struct
    {
        int x, y;
        bool kept;
    } table[] = {
        {area.getX() + 50, area.getY() + 60, true},
        {area.getRight() - 24, area.getY() + 60, false},
        {area.getX() + 50, area.getBottom() - 10, false},
        {area.getRight() + 3000, 50, false},
        {-4000, -4000, false},
    };
    for (auto& c : table)
    {
        restore({{"window-pos-x", juce::String(c.x)}, {"window-pos-y", juce::String(c.y)}});
        // A kept position is compared by its corner, a rejected one by the window's centre, which
        // holds whatever size the window has.
        if (c.kept)
            EXPECT_EQ(window.getPosition(), juce::Point<int>(c.x, c.y));
        else
            EXPECT_EQ(window.getBounds().getCentre(), area.getCentre()) << c.x << "," << c.y;
    }
}

TEST_F(ClassicWindowContentTest, TheLinkButtonLinksAndUnlinksAPair)
{
    restore({});
    ChannelStripContainer* pair = nullptr;
    // Takes the first pair that is still two mono strips, wherever it is, because the link
    // button's effect is tested from that state.
    for (auto* strip : content->getStrips())
        if (strip->getState() == ChannelStripContainer::twoMono)
        {
            pair = strip;
            break;
        }
    ASSERT_NE(pair, nullptr);
    auto& mixer = device->mixer();
    // Joins the modes of all input channels into one string, so that a single comparison covers
    // the whole mixer. After unlinking, it shows that no channel was left in a changed mode.
    const auto modes = [&]
    {
        juce::StringArray out;
        for (int i = 0; i < mixer.getNumInputChannels(); ++i)
            out.add(juce::String(mixer.getInputChannel(i)->getMode()));
        return out.joinIntoString("");
    };
    const auto before = modes();
    pair->getLinkButton().triggerClick();
    // The click arrives through the message queue, so the state changes only once the loop has
    // run.
    settle();
    EXPECT_EQ(pair->getState(), ChannelStripContainer::linkedStereo);
    EXPECT_NE(modes(), before);
    EXPECT_NE(pair->getStereoStrip(), nullptr);
    pair->getLinkButton().triggerClick();
    settle();
    EXPECT_EQ(pair->getState(), ChannelStripContainer::twoMono);
    EXPECT_EQ(modes(), before);
}

TEST_F(ClassicWindowContentTest, WithTheInternalClockNoClockBoxShows)
{
    restore({});
    ASSERT_EQ(device->system().getCurrentClockSource(), SystemModel::internalClock);
    // The lock notices are delivered by hand, with no signal changing, so the content has to
    // decide from the clock source that no warning is due.
    for (int property : {SystemModel::opticalPort1LockProperty, SystemModel::opticalPort2LockProperty})
        static_cast<SystemModel::Listener&>(*content).propertyChanged(property);
    EXPECT_FALSE(content->getClockInvalidBox().isShowing());
    EXPECT_FALSE(content->getRateMismatchBox().isShowing());
}

TEST_F(ClassicWindowContentTest, TheShowPanelCommandsToggleTheirPanelsAndAreTickedWhileTheyShow)
{
    restore({});
    // The window manager's chain goes on to the content, then to the interface.
    ASSERT_EQ(factory->getCommandTarget(*content), content.get());
    EXPECT_EQ(content->getNextCommandTarget(), &device->getInterface());
    juce::Array<juce::CommandID> ids;
    content->getAllCommands(ids);
    EXPECT_EQ(ids, juce::Array<juce::CommandID>({0x20009, 0x2000a, 0x2000b}));
    // invokeDirectly() looks for its target from here, so without this line the commands below
    // would not be sure to reach the content.
    commands.setFirstCommandTarget(content.get());

    const struct
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        int panel;
    } table[] = {
        {0x20009, "Show Analogue Inputs", "Show analogue inputs.", WindowContent::analogueInputs},
        {0x2000a, "Show Digital Inputs", "Show digital inputs.", WindowContent::digitalInputs},
        {0x2000b, "Show DAW Returns", "Show DAW returns.", WindowContent::dawReturns},
    };
    for (auto& c : table)
    {
        // Registered with the command manager, under Ctrl and the panel's digit.
        const auto* registered = commands.getCommandForID(c.id);
        ASSERT_NE(registered, nullptr) << c.name;
        EXPECT_EQ(registered->shortName, c.name);
        EXPECT_EQ(registered->description, c.description);
        ASSERT_EQ(registered->defaultKeypresses.size(), 1);
        // The digit is the panel number plus one: panel 0 gives '1' and panel 2 gives '3'.
        EXPECT_EQ(registered->defaultKeypresses[0],
                  juce::KeyPress('1' + c.panel, juce::ModifierKeys::commandModifier, 0));

        // Two rounds see each panel both shown and hidden, whatever its default, and leave it as
        // it was found.
        for (int round = 0; round < 2; ++round)
        {
            const bool shown = content->isPanelVisible(c.panel);
            juce::ApplicationCommandInfo info(c.id);
            content->getCommandInfo(c.id, info);
            EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0, shown) << c.name;
            EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0, false) << c.name;
            // The false asks for a synchronous call, so the new visibility can be checked on the
            // next line.
            ASSERT_TRUE(commands.invokeDirectly(c.id, false)) << c.name;
            EXPECT_EQ(content->isPanelVisible(c.panel), !shown) << c.name;
            // Here shown is the state before the command. A panel that was shown must now have no
            // strips, and one that was hidden must have some.
            EXPECT_EQ(content->getStrips(c.panel).empty(), shown) << c.name;
        }
    }
    // The system panel is the window manager's command; the content leaves other ids alone.
    EXPECT_FALSE(content->perform(juce::ApplicationCommandTarget::InvocationInfo(0x2000c)));
    EXPECT_FALSE(content->isPanelVisible(WindowContent::systemPanel));
}

TEST_F(ClassicWindowContentTest, LinkingAndUnlinkingWriteThePairsPansToTheMixerUnit)
{
    restore({});
    auto& mixer = device->mixer();
    // The first analogue strip holds the linkable pair of inputs 0 and 1.
    auto analogue = content->getStrips(0);
    ASSERT_FALSE(analogue.empty());
    auto* pair = analogue.front();
    ASSERT_EQ(pair->getState(), ChannelStripContainer::twoMono);
    // Both inputs get the same level, so any difference between the gains below comes from the
    // pan.
    for (int i : {0, 1})
        mixer.getInputChannel(i)->setNodeLevel(0, -10.0);
    auto* unit = mixer.getMixerUnitForOutput(0);
    ASSERT_NE(unit, nullptr);
    // The last gain written from input `in` to output `out` of the main mix.
    const auto written = [&](int in, int out)
    {
        const auto number =
            UacLib::UacMixerUnit::mixerControlNumber(in, mixer.getUnitOutputIndex(out), unit->getNumChannels());
        int value = 1; // nothing written
        // Runs through the whole log without stopping at a match, so a later write replaces an
        // earlier one and the final gain counts.
        for (auto& set : SimulatedInterface::controlSets((uint8_t) unit->getId(), 1))
            if (set.channel == number)
                value = set.asInt16();
        return value;
    };
    // The expected gain is the input's level combined with its pan. Hard left, an input at -10 dB
    // keeps -10 on the left and gets -128 on the right; centred, it gets -10 - 6 = -16 on both.
    // The second step starts from the linked state that the first one leaves.
    const struct
    {
        const char* step;
        int state;
        int leftOfFirst, rightOfFirst, leftOfSecond, rightOfSecond;
    } steps[] = {
        // Linked: the first input hard left, the second hard right, each at its own level.
        {"link", ChannelStripContainer::linkedStereo, raw(-10.0), raw(-128.0), raw(-128.0), raw(-10.0)},
        // Unlinked: both back in the centre, 6 dB down on either side.
        {"unlink", ChannelStripContainer::twoMono, raw(-16.0), raw(-16.0), raw(-16.0), raw(-16.0)},
    };
    for (auto& step : steps)
    {
        // Cleared before each click, so written() cannot find a gain from an earlier step and take
        // it for one sent by this step.
        SimulatedInterface::clearLog();
        pair->getLinkButton().triggerClick();
        settle();
        EXPECT_EQ(pair->getState(), step.state) << step.step;
        EXPECT_EQ(written(0, 0), step.leftOfFirst) << step.step;
        EXPECT_EQ(written(0, 1), step.rightOfFirst) << step.step;
        EXPECT_EQ(written(1, 0), step.leftOfSecond) << step.step;
        EXPECT_EQ(written(1, 1), step.rightOfSecond) << step.step;
        // A status of 0 on each logged request means that the device accepted it.
        for (auto& set : SimulatedInterface::controlSets())
            EXPECT_EQ(set.status, 0) << step.step;
    }
}

TEST_F(ClassicWindowContentTest, AnOpticalModeChangeRebuildsOnlyTheDigitalStrips)
{
    restore({{"digital-inputs-visible", "1"}});
    auto& system = device->system();
    system.pollSampleRate();
    // ADAT carries eight channels at rates up to 48 kHz and fewer above that, so the strip counts
    // below hold only at these rates.
    ASSERT_LE(system.getSampleRate(), 48000);
    system.setOpticalInputMode(0, SystemModel::adatMode);
    settle();
    // Port 1 in ADAT: its eight channels (four strips of pairs); port 2 adds its own.
    const auto adat = content->getStrips(1).size();
    ASSERT_GT(adat, 0u);
    // Tags the strip components that exist now. A rebuilt strip is a new component without the
    // tag, so marked() can tell strips that were kept from strips that were replaced, even when
    // their number is the same.
    const auto mark = [this]
    {
        for (auto* strip : content->getStrips())
            strip->getProperties().set("before", true);
    };
    const auto marked = [this](int group)
    {
        int n = 0;
        for (auto* strip : content->getStrips(group))
            n += strip->getProperties().contains("before") ? 1 : 0;
        return n;
    };
    // Tagged after the first mode change has settled, so the ADAT strips carry the tag and its
    // loss can be seen.
    mark();
    system.setOpticalInputMode(0, SystemModel::spdifMode);
    settle();
    // S/PDIF carries two channels: one strip of a pair less three.
    EXPECT_EQ(content->getStrips(1).size(), adat - 3);
    // No tagged strip is left in the digital group, so port 2's strips were replaced as well. In
    // the other groups the tagged count must equal the number of strips.
    EXPECT_EQ(marked(1), 0);
    for (int group : {0, 2, 3})
        EXPECT_EQ(marked(group), (int) content->getStrips(group).size()) << group;
    // The window follows the rebuilt strips and stays as wide as its content allows.
    EXPECT_EQ(window.getWidth(), content->getMaximumWidth());

    // Back to ADAT: the digital strips come back, the others stay as they are.
    mark();
    system.setOpticalInputMode(0, SystemModel::adatMode);
    settle();
    EXPECT_EQ(content->getStrips(1).size(), adat);
    EXPECT_EQ(marked(1), 0);
    for (int group : {0, 2, 3})
        EXPECT_EQ(marked(group), (int) content->getStrips(group).size()) << group;
}

TEST_F(ClassicWindowContentTest, TheClockBoxesFollowThePortOfTheChosenClock)
{
    restore({});
    auto& system = device->system();
    const auto id = device->getDeviceId();
    system.pollSampleRate();
    const auto rate = (uint32_t) system.getSampleRate();
    // Any rate that differs from the current one will do; this picks 44100 or 48000, whichever the
    // device is not using.
    const auto otherRate = rate == 48000 ? 44100u : 48000u;
    auto& invalid = content->getClockInvalidBox();
    auto& mismatch = content->getRateMismatchBox();
    // Gives one word for the box that shows, or both words joined if both do. Comparing with a
    // single word therefore also proves that the other box is closed.
    const auto boxes = [&]
    { return juce::String(invalid.isShowing() ? "invalid" : "") + (mismatch.isShowing() ? "mismatch" : ""); };

    // On the internal clock the second port's signal coming and going shows nothing.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort2Clock, 1, rate), 0);
    // The model learns of the simulator's change with a delay, so the test waits for the model
    // before going on. Otherwise the signal could be gone again before it was noticed.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return system.isOpticalInputValid(1) == SystemModel::lockedAtCurrentRate; }));
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort2Clock, 0, rate), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return system.isOpticalInputValid(1) == SystemModel::unlocked; }));
    // Waiting for a condition cannot show that nothing appears, so the test waits for the model,
    // lets the queue run once more and then looks.
    settle();
    EXPECT_EQ(boxes(), "");

    // Clocked from the second port: losing its signal warns, another rate warns otherwise, the
    // signal back at the current rate closes the warning.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort2Clock, 1, rate), 0);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return system.isOpticalInputValid(1) == SystemModel::lockedAtCurrentRate; }));
    // The port is chosen after it has locked at the current rate, so the switch itself gives no
    // reason for a warning.
    system.setPreferredClockSource(SystemModel::opticalPort2Clock);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return system.getCurrentClockSource() == SystemModel::opticalPort2Clock; }));
    settle();
    EXPECT_EQ(boxes(), "");
    // Each step starts from the state of the one before, so the order covers the change from one
    // box to the other in both directions and then the closing of the invalid box.
    const struct
    {
        int valid;
        uint32_t rate;
        const char* shown;
    } steps[] = {{0, rate, "invalid"}, {1, otherRate, "mismatch"}, {0, rate, "invalid"}, {1, rate, ""}};
    for (auto& step : steps)
    {
        ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort2Clock, step.valid, step.rate), 0);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return boxes() == step.shown; })) << step.shown << ": " << boxes();
    }
    // Losing the signal did not move the device to another clock source: the second port is still
    // the current one.
    EXPECT_TRUE(
        testsupport::pumpUntil([&] { return system.getCurrentClockSource() == SystemModel::opticalPort2Clock; }));

    // The first port is not the clock: its signal does not matter.
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // Valid comes first and invalid second, so the first port really loses a lock while the second
    // port stays the clock. Both of the first port's clocks are set each time, so the result does
    // not depend on which one the ADAT mode uses.
    for (int valid : {1, 0})
    {
        for (uint8_t clock : {SystemModel::opticalPort1AdatClock, SystemModel::opticalPort1Clock})
            ASSERT_EQ(UACSIM_SetClock(id, clock, valid, rate), 0);
        const int state = valid != 0 ? SystemModel::lockedAtCurrentRate : SystemModel::unlocked;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return system.isOpticalInputValid(0) == state; }));
    }
    settle();
    EXPECT_EQ(boxes(), "");
    // Over the whole test the simulator refused no request, so the mode and clock changes were
    // ones that the device accepts.
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}
