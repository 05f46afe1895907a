/*
 * Drives the modern mixer window content on a simulated interface and checks both directions: what
 * a click or a moved fader does to the models and to the control writes the simulator logs, and
 * how a change in the models reaches the views. The fixture builds device, factory and content in
 * that order, because each takes the one before it. Strips exist only while the panel of their
 * kind is shown, so a test opens a panel before it fetches a container by its kind and index.
 * Tests that inspect writes clear the log just before the action, so that what they find comes
 * from that action. The later fixture runs the same content on a larger interface.
 */
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoProduct/ProductFactory.h"
#include "mixer/DravikModernViews.h"
#include "mixer/ModernWindowContent.h"
#include "mixer/MonitorSectionComponent.h"
#include "support/TestSupport.h"

using namespace kivotest;

namespace
{
using Key = std::pair<int, int>;

// Member order matters here: members are destroyed in reverse, so the look, the command manager
// and the views outlive the factory that points to the views and the content built from it.
class ModernMixerTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<SimulatedInterface>();
        // Needs the device in place, since it reads device->getInterface(). It is separate from
        // SetUp() so that a derived fixture can put a different device there first.
        makeContent();
        content->initialise();
        // Building and initialising the content may already write to the device. Emptying the log
        // last means a test starts with no writes but its own.
        SimulatedInterface::clearLog();
    }
    // The content takes its sections and strips from the Dravik's factory with the modern views.
    void makeContent()
    {
        factory = std::make_unique<dravikFactory>(device->getInterface());
        factory->setModernViewMaker(&views);
        content = std::make_unique<ModernWindowContent>(device->getInterface(), *factory);
    }
    void TearDown() override
    {
        // The content was given references to the factory and the device's interface, and the
        // factory was given that same interface. They therefore go in the reverse order of their
        // making, before the base class tears down.
        content.reset();
        factory.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }

    std::vector<Key> keys() const
    {
        std::vector<Key> k;
        // The order is that of the map's iteration. The expected lists in the tests rely on it
        // ascending by kind first and then by index, as in {0, 0}, {0, 2}, {2, 0}.
        for (auto& [key, c] : content->getContainers())
            k.push_back(key);
        return k;
    }
    // The panel of this kind must be visible, otherwise there is no entry for the key. The index
    // is that of the container's first channel, so the second channel of a pair has no key of its
    // own: input 1 is found in container (0, 0).
    ModernChannelStripContainer& container(int kind, int index) const
    {
        return *content->getContainers().at({kind, index});
    }
    InputChannelModel& input(int i) { return *device->mixer().getInputChannel(i); }

    static void click(juce::Button& b, juce::ModifierKeys mods = {})
    {
        // triggerClick() only posts a message, so the click happens inside the dispatch loop
        // below. The button reads the modifiers at that moment, which is why they are set before
        // the loop and cleared only after it; clearing them sooner would turn a Ctrl-click into a
        // plain one.
        juce::ModifierKeys::currentModifiers = mods;
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        juce::ModifierKeys::currentModifiers = {};
    }

    viewstest::ScopedModernLook look;
    juce::ApplicationCommandManager commands;
    DravikModernViews views{&commands};
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<ProductFactory> factory;
    std::unique_ptr<ModernWindowContent> content;
};

TEST_F(ModernMixerTest, PanelsBuildAndRemoveTheStripsOfTheirKind)
{
    EXPECT_TRUE(keys().empty());
    // Kind 3 is refused: the call returns false and the panel stays hidden, unlike the kinds that
    // have strips.
    EXPECT_FALSE(content->setPanelVisible(3, true));
    EXPECT_FALSE(content->isPanelVisible(3));

    ASSERT_TRUE(content->setPanelVisible(0, true));
    // Mic 1 and 2 are a linkable pair in one container; the third input stands alone.
    EXPECT_EQ(keys(), (std::vector<Key>{{0, 0}, {0, 2}}));
    // A strip is 100 wide, so the pair takes 200 and the lone input 100. That gives 300 for all
    // strips and puts the lone container at x = 200.
    EXPECT_EQ(container(0, 0).getWidth(), 200);
    EXPECT_EQ(container(0, 0).getLayoutState(), ModernChannelStripContainer::twoMono);
    EXPECT_EQ(container(0, 2).getLayoutState(), ModernChannelStripContainer::loneMono);
    EXPECT_EQ(content->getStripsWidth(), 300);
    EXPECT_EQ(container(0, 2).getX(), 200);

    content->setPanelVisible(2, true);
    EXPECT_EQ(keys(), (std::vector<Key>{{0, 0}, {0, 2}, {2, 0}, {2, 2}}));
    content->setPanelVisible(0, false);
    EXPECT_EQ(keys(), (std::vector<Key>{{2, 0}, {2, 2}}));
    // The remaining containers close up to the left when the panel before them goes. The two that
    // are left fill the 400 in the sum below; 420 is added for the rest of the window, and the
    // displays' total width caps the result.
    EXPECT_EQ(container(2, 0).getX(), 0);
    // The window's widest size follows the strips.
    EXPECT_EQ(content->getMaximumWidth(),
              juce::jmin(400 + 420, juce::Desktop::getInstance().getDisplays().getTotalBounds(false).getWidth()));
}

TEST_F(ModernMixerTest, LinkingAndTalkbackChangeTheContainersState)
{
    content->setPanelVisible(0, true);
    // This reference is used to the end of the test: linking, unlinking and talkback change the
    // strips inside the container, not the container itself.
    auto& pair = container(0, 0);
    ASSERT_NE(pair.getStripA(), nullptr);
    EXPECT_EQ(pair.getStripA()->getName(), "Mono Channel");

    click(pair.getLinkBar().getButton());
    EXPECT_EQ(input(0).getMode(), InputChannelModel::stereoLeftMode);
    EXPECT_EQ(input(1).getMode(), InputChannelModel::stereoRightMode);
    EXPECT_EQ(pair.getLayoutState(), ModernChannelStripContainer::linked);
    ASSERT_NE(pair.getStereoStrip(), nullptr);
    EXPECT_EQ(pair.getStereoStrip()->getName(), "Stereo Channel Component");
    EXPECT_EQ(pair.getLinkBar().getButton().getButtonText(), "STEREO");

    click(pair.getLinkBar().getButton());
    EXPECT_EQ(input(0).getMode(), InputChannelModel::monoMode);
    EXPECT_EQ(pair.getLayoutState(), ModernChannelStripContainer::twoMono);
    EXPECT_EQ(pair.getLinkBar().getButton().getButtonText(), "MONO");

    // Unlinking slides the new mono strips in from both sides over the stereo strip, which stays
    // behind them until the slide ends.
    click(pair.getLinkBar().getButton());
    ASSERT_EQ(pair.getLayoutState(), ModernChannelStripContainer::linked);
    // The modes are set on the models here instead of through the link button, because click()
    // runs the message loop and the slide would already have moved. Without the loop the starting
    // positions can be read exactly: strip A just outside the left edge at -100, strip B just
    // outside the right edge at 200.
    input(1).setMode(InputChannelModel::monoMode);
    input(0).setMode(InputChannelModel::monoMode);
    ASSERT_EQ(pair.getLayoutState(), ModernChannelStripContainer::twoMono);
    ASSERT_NE(pair.getStereoStrip(), nullptr);
    EXPECT_TRUE(pair.isSliding());
    EXPECT_EQ(pair.getStripA()->getX(), -100);
    EXPECT_EQ(pair.getStripB()->getX(), 200);
    // A lower child index is painted first, so this checks that the stereo strip lies behind the
    // mono strips while they slide over it.
    EXPECT_LT(pair.getIndexOfChildComponent(pair.getStereoStrip()), pair.getIndexOfChildComponent(pair.getStripA()));
    // The slide ends when the stereo strip is gone. Only then do the mono strips have to be at
    // their final places, 0 and 100.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pair.getStereoStrip() == nullptr; }, 5000));
    EXPECT_EQ(pair.getStripA()->getX(), 0);
    EXPECT_EQ(pair.getStripB()->getX(), 100);

    device->monitor().setTalkbackInput(2);
    // Checked only if the device accepted the third input as talkback; otherwise its container has
    // no talkback state to look at.
    if (input(2).getMode() == InputChannelModel::talkbackMode)
    {
        EXPECT_EQ(container(0, 2).getLayoutState(), ModernChannelStripContainer::loneTalkback);
        EXPECT_EQ(container(0, 2).getStripA()->getName(), "Talkback Channel");
        EXPECT_EQ(container(0, 2).getWidth(), 100);
    }
    // Moving talkback to the first input of a pair keeps the pair's container but hides its link
    // bar, so the two inputs can't be linked from there while one of them is the talkback.
    device->monitor().setTalkbackInput(0);
    ASSERT_EQ(input(0).getMode(), InputChannelModel::talkbackMode);
    EXPECT_EQ(pair.getLayoutState(), ModernChannelStripContainer::talkbackFirst);
    EXPECT_FALSE(pair.getLinkBar().isVisible());
    EXPECT_EQ(pair.getStripA()->getName(), "Talkback Channel");
}

TEST_F(ModernMixerTest, StripControlsWriteTheDevice)
{
    content->setPanelVisible(0, true);
    auto* strip = dynamic_cast<MonoChannelComponent*>(container(0, 0).getStripA());
    ASSERT_NE(strip, nullptr);
    auto& base = strip->getBase();

    // The synchronous notification runs the slider's listeners inside setValue(), so the model and
    // the log can be checked on the next lines without running the message loop.
    base.getFader().setValue(-10.0, juce::sendNotificationSync);
    EXPECT_EQ(input(0).getNodeLevel(0), -10.0);
    EXPECT_FALSE(SimulatedInterface::controlSets(entity::mixer, 1).empty());

    // Level and pan are both logged under selector 1 of the mixer unit. Without clearing, the
    // fader's writes would satisfy the check for the pan knob. The slider notifies only when its
    // value changes, so the pan must also not start at 0.0.
    SimulatedInterface::clearLog();
    base.getPanKnob().setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(input(0).getNodePan(0), 0.0);
    EXPECT_FALSE(SimulatedInterface::controlSets(entity::mixer, 1).empty());

    // The polarity button is shown only on some inputs, so its write is checked only when it is
    // there. The device counts channels from 1, hence channel 1 for input 0.
    if (base.getPolarityButton().isVisible())
    {
        click(base.getPolarityButton());
        EXPECT_TRUE(input(0).getPolarity());
        const auto phase = SimulatedInterface::controlSets(entity::inputFeature, 13);
        ASSERT_FALSE(phase.empty());
        EXPECT_EQ(phase.back().channel, 1);
        EXPECT_EQ(phase.back().asByte(), 1);
    }
    EXPECT_EQ(base.getGainButton().isVisible(), input(0).isGainBoostAvailable());

    // A mouse on a button reaches that button, not what lies over the strip.
    for (auto* button : {static_cast<juce::Component*>(&strip->getMuteButton()),
                         static_cast<juce::Component*>(&strip->getSoloButton())})
        EXPECT_EQ(strip->getComponentAt(button->getBounds().getCentre()), button);
    click(strip->getMuteButton());
    EXPECT_TRUE(input(0).isCut());
    EXPECT_TRUE(strip->getMuteButton().getToggleState());
    click(strip->getSoloButton());
    EXPECT_TRUE(input(0).isSolo());
    EXPECT_TRUE(strip->getSoloButton().getToggleState());

    // Ctrl-click solos the other channel alone.
    auto* other = dynamic_cast<MonoChannelComponent*>(container(0, 0).getStripB());
    ASSERT_NE(other, nullptr);
    // Input 0 is still soloed from the click above. The Ctrl-click has to clear that solo in the
    // model, and the first strip's button has to follow although it wasn't clicked itself.
    click(other->getSoloButton(), juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(input(1).isSolo());
    EXPECT_FALSE(input(0).isSolo());
    EXPECT_FALSE(strip->getSoloButton().getToggleState());
}

TEST_F(ModernMixerTest, StereoFaderMovesBothSendsAndPanOnlyItsOwn)
{
    content->setPanelVisible(0, true);
    click(container(0, 0).getLinkBar().getButton());
    auto* stereo = dynamic_cast<StereoChannelComponent*>(container(0, 0).getStereoStrip());
    ASSERT_NE(stereo, nullptr);
    for (auto* button : {static_cast<juce::Component*>(&stereo->getMuteButton()),
                         static_cast<juce::Component*>(&stereo->getSoloButton())})
        EXPECT_EQ(stereo->getComponentAt(button->getBounds().getCentre()), button);
    // The right half's fader stands for both channels: its value goes to the send of input 0 as
    // well as input 1.
    stereo->getRightBase().getFader().setValue(-20.0, juce::sendNotificationSync);
    EXPECT_EQ(input(0).getNodeLevel(0), -20.0);
    EXPECT_EQ(input(1).getNodeLevel(0), -20.0);
    // Read after linking, because linking may itself set the pans. The knob below must then change
    // only the right channel's pan.
    const double leftPan = input(0).getNodePan(0);
    stereo->getRightBase().getPanKnob().setValue(0.75, juce::sendNotificationSync);
    EXPECT_EQ(input(1).getNodePan(0), 0.75);
    EXPECT_EQ(input(0).getNodePan(0), leftPan);
}

TEST_F(ModernMixerTest, ModelChangesShowWithoutBeingWrittenBack)
{
    content->setPanelVisible(0, true);
    auto* strip = dynamic_cast<MonoChannelComponent*>(container(0, 2).getStripA());
    ASSERT_NE(strip, nullptr);
    input(2).setNodeLevel(0, -30.0);
    input(2).setCut(true);
    SimulatedInterface::clearLog();
    input(2).setName("Vox");
    EXPECT_EQ(strip->getBase().getFader().getValue(), -30.0);
    EXPECT_TRUE(strip->getMuteButton().getToggleState());
    EXPECT_EQ(strip->getMuteButton().getOnColour(), juce::Colour(0xFFFA005A)); // lit red, seen at a glance
    EXPECT_EQ(strip->getSoloButton().getOnColour(), juce::Colour(0xFFFFE500)); // and solo yellow
    EXPECT_EQ(strip->getName().getText(), "Vox");

    // A speaker cut made on the unit's front panel puts the speaker button out.
    auto* controls = dynamic_cast<dravikMonitorControls*>(content->getMonitorSection().getMonitorControls());
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->getSpeakerButton().getToggleState());
    // A full pass of polling lets the mixer finish what is still outstanding before the log is
    // cleared, so that a write found later can only come from the cut made below.
    pollWholePass(device->mixer());
    SimulatedInterface::clearLog();
    // The cut is set in the simulated unit, past the models, so the mixer learns of it only
    // through the next polling pass. The button shows the opposite of the cut: cut 1 means unlit.
    // The empty log at the end proves that showing the change didn't send it back.
    const uint8_t on = 1;
    UACSIM_SetControl(device->getDeviceId(), entity::monitorController, MonitorControllerModel::cutSelector, 0, &on, 1);
    pollWholePass(device->mixer());
    EXPECT_FALSE(controls->getSpeakerButton().getToggleState());
    EXPECT_TRUE(SimulatedInterface::controlSets().empty());
}

TEST_F(ModernMixerTest, MonitorControlsWriteTheMonitorController)
{
    auto* controls = dynamic_cast<dravikMonitorControls*>(content->getMonitorSection().getMonitorControls());
    ASSERT_NE(controls, nullptr);
    struct Case
    {
        juce::Button* button;
        int selector;
        int expected;
    } cases[] = {{&controls->getMonoButton(), MonitorControllerModel::monoSelector, 1},
                 {&controls->getPolarityButton(), MonitorControllerModel::polaritySelector, 1},
                 {&controls->getSpeakerButton(), MonitorControllerModel::cutSelector, 1}};
    for (auto& c : cases)
    {
        // Cleared for each case, since exactly one write per click is expected and the writes of
        // the case before would be counted too.
        SimulatedInterface::clearLog();
        click(*c.button);
        const auto writes = SimulatedInterface::controlSets(entity::monitorController, (uint8_t) c.selector);
        ASSERT_EQ(writes.size(), 1u) << c.button->getName();
        EXPECT_EQ(writes.back().asByte(), c.expected) << c.button->getName();
    }
    // The speaker button is lit while the speakers are on, so clicking it writes a cut of 1 and
    // leaves the button unlit.
    EXPECT_TRUE(device->monitor().getCut());
    EXPECT_FALSE(controls->getSpeakerButton().getToggleState());
}

TEST_F(ModernMixerTest, MonitorControlsCarryTheirButtonsAndLogosAsLaidOut)
{
    auto* controls = dynamic_cast<dravikMonitorControls*>(content->getMonitorSection().getMonitorControls());
    ASSERT_NE(controls, nullptr);
    auto& polarity = controls->getPolarityButton();
    EXPECT_EQ(polarity.getOffColour(), juce::Colour(0xFFD5D6DA));
    EXPECT_EQ(polarity.strokeThickness, 1.5f);
    EXPECT_TRUE(polarity.isConnectedOnLeft() && polarity.isConnectedOnRight());
    EXPECT_FALSE(polarity.isConnectedOnTop() || polarity.isConnectedOnBottom());

    // Speaker and headphones: filled icons on a button, a second icon for the lit state.
    for (auto* button : {&controls->getSpeakerButton(), &controls->getHeadphonesButton()})
    {
        EXPECT_FALSE(button->isIconOnly()) << button->getName();
        EXPECT_EQ(button->strokeThickness, 0.0f) << button->getName();
        EXPECT_FALSE(button->onIcon.isEmpty()) << button->getName();
        EXPECT_TRUE(button->getButtonText().isEmpty()) << button->getName();
    }

    // The logos are drawings with their white turned to translucent black, fitted into their
    // rectangles: the maker's logo right of the first 60 pixels, the word mark below it.
    for (auto* picture : {controls->getMakerLogo(), controls->getWordMark()})
    {
        ASSERT_NE(picture, nullptr);
        // Replacing a colour with itself alters nothing, but the return value tells whether the
        // drawing contains it. White must be gone and the translucent black present.
        EXPECT_FALSE(picture->replaceColour(juce::Colours::white, juce::Colours::white));
        EXPECT_TRUE(picture->replaceColour(juce::Colour(0x6F000000), juce::Colour(0x6F000000)));
    }
    const auto x = (float) controls->getLocalBounds().reduced(25, 0).getX();
    // The width less a margin of 25 on both sides. The maker's logo starts 60 further right and is
    // 60 narrower, so both rectangles end at the same right edge.
    const auto a = (float) controls->getWidth() - 50.0f;
    EXPECT_EQ(controls->getMakerLogoArea(), juce::Rectangle<float>(x + 60.0f, 104.0f, a - 60.0f, 40.0f));
    EXPECT_EQ(controls->getWordMarkArea(), juce::Rectangle<float>(x, 120.0f, a, 85.0f));
}

TEST_F(ModernMixerTest, MixSelectionSwitchesEveryStrip)
{
    content->setPanelVisible(0, true);
    auto& master = content->getMasterSection();
    ASSERT_GE(master.getNumMixMasters(), 2);
    EXPECT_TRUE(master.getMixMaster(0)->isExpanded());
    EXPECT_EQ(master.getMixMaster(0)->getSoloButton(), nullptr);
    EXPECT_EQ(master.getMixMaster(0)->getKindLabel().getText(), "MIX MASTER");

    // Set while mix 0 is still selected, so that the strip can show -40 only if it changes to the
    // node of mix 1 on selection.
    input(2).setNodeLevel(1, -40.0);
    master.select(1);
    EXPECT_EQ(content->getSelectedMix(), 1);
    EXPECT_TRUE(master.getMixMaster(1)->isExpanded());
    EXPECT_FALSE(master.getMixMaster(0)->isExpanded());
    // The expanded master's meters fade in and its name moves up; the collapsed one's meters go.
    auto& expanded = *master.getMixMaster(1);
    auto& collapsed = *master.getMixMaster(0);
    // Both masters animate, so their end states are waited for together: the expanded name label
    // shrinks to a height of 34 above the meters, and the collapsed one grows to 80 once its
    // meters are hidden.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            return expanded.getMeterA().getAlpha() == 1.0f && expanded.getNameLabel().getHeight() == 34 &&
                   !collapsed.getMeterA().isVisible() && collapsed.getNameLabel().getHeight() == 80;
        },
        5000));
    EXPECT_TRUE(expanded.getKindLabel().isVisible());
    EXPECT_FALSE(collapsed.getKindLabel().isVisible());
    auto* strip = dynamic_cast<MonoChannelComponent*>(container(0, 2).getStripA());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getBase().getNode(), input(2).getMixNodes()[1]);
    EXPECT_EQ(strip->getBase().getFader().getValue(), -40.0);

    // The fader now writes the send into mix 1.
    strip->getBase().getFader().setValue(-12.0, juce::sendNotificationSync);
    EXPECT_EQ(input(2).getNodeLevel(1), -12.0);
    // The strip must have let go of its former node, otherwise the fader would change the send
    // into mix 0 too.
    EXPECT_NE(input(2).getNodeLevel(0), -12.0);

    // A cue pair's knob sets both outputs.
    auto* cue = master.getMixMaster(1);
    if (cue->isCue())
    {
        // Mix n plays on outputs 2n and 2n + 1, so the knob of mix 1 sets outputs 2 and 3.
        cue->getLevelKnob().setValue(-20.0, juce::sendNotificationSync);
        auto outputs = device->mixer().getOutputChannels();
        EXPECT_EQ(outputs[2]->getVolume(), -20.0);
        EXPECT_EQ(outputs[3]->getVolume(), -20.0);
    }
}

TEST_F(ModernMixerTest, CommandsToggleThePanelsAndTheFiltersFollow)
{
    auto& section = content->getMonitorSection();
    // Gives the command manager a fixed target, so that the commands reach the section without any
    // window having the keyboard focus.
    commands.setFirstCommandTarget(&section);
    EXPECT_FALSE(section.getMicButton().getToggleState());
    EXPECT_TRUE(commands.invokeDirectly(MonitorSectionComponent::showAnalogueInputs, false));
    EXPECT_TRUE(content->isPanelVisible(0));
    EXPECT_TRUE(section.getMicButton().getToggleState());
    EXPECT_TRUE(commands.invokeDirectly(MonitorSectionComponent::showDawReturns, false));
    EXPECT_TRUE(content->isPanelVisible(2));
    EXPECT_TRUE(commands.invokeDirectly(MonitorSectionComponent::showAnalogueInputs, false));
    EXPECT_FALSE(content->isPanelVisible(0));
    EXPECT_FALSE(section.getMicButton().getToggleState());

    auto* mapping = commands.getKeyMappings();
    ASSERT_NE(mapping, nullptr);
    const auto keysFor = mapping->getKeyPressesAssignedToCommand(MonitorSectionComponent::showDigitalInputs);
    ASSERT_EQ(keysFor.size(), 1);
    EXPECT_EQ(keysFor[0], juce::KeyPress('2', juce::ModifierKeys::commandModifier, 0));
    // The command manager outlives the content, so it must not keep pointing to a section that
    // TearDown() destroys.
    commands.setFirstCommandTarget(nullptr);
}

TEST_F(ModernMixerTest, WindowWidthFollowsTheStrips)
{
    juce::DocumentWindow window("Mixer", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar(false);
    window.setResizable(true, false);
    // The window doesn't own the content, which belongs to the fixture. The second argument makes
    // the window follow the content's size, so that opening a panel widens both.
    window.setContentNonOwned(content.get(), true);
    window.setTopLeftPosition(0, 0);
    window.addToDesktop();
    window.setVisible(true);
    content->setPanelVisible(0, true);
    const int withAnalogue = content->getWidth();
    EXPECT_EQ(withAnalogue, juce::jmin(300 + 420, content->getMaximumWidth()));
    content->setPanelVisible(2, true);
    EXPECT_GT(content->getWidth(), withAnalogue);
    content->setPanelVisible(2, false);
    EXPECT_EQ(content->getWidth(), withAnalogue);
    // Detaches the content before the local window is destroyed, as the fixture still holds it.
    window.clearContentComponent();
}
TEST_F(ModernMixerTest, TalkbackStripShowsSendsOnlyOutsideTheMainMix)
{
    content->setPanelVisible(0, true);
    device->monitor().setTalkbackInput(2);
    ASSERT_EQ(input(2).getMode(), InputChannelModel::talkbackMode);
    auto* talkback = dynamic_cast<TalkbackChannelComponent*>(container(0, 2).getStripA());
    ASSERT_NE(talkback, nullptr);
    // In the main mix the talkback strip has neither fader nor pan knob on show; they appear once
    // another mix is selected.
    EXPECT_FALSE(talkback->isShowingSends());
    EXPECT_FALSE(talkback->getBase().getFader().isVisible());
    EXPECT_FALSE(talkback->getBase().getPanKnob().isVisible());

    click(talkback->getTalkbackButton());
    EXPECT_TRUE(device->monitor().getTalkback());
    EXPECT_TRUE(talkback->isIconLit());

    // The pointer to the strip is used again after this, so a change of mix has to switch the
    // existing strip, not build a new one.
    content->setSelectedMix(1);
    EXPECT_TRUE(talkback->isShowingSends());
    EXPECT_TRUE(talkback->getBase().getFader().isVisible());
}

TEST_F(ModernMixerTest, RenamingAMixGoesToTheLeftOutputOnly)
{
    auto outputs = device->mixer().getOutputChannels();
    ASSERT_GE(outputs.size(), 2u);
    const auto rightName = outputs[1]->getName();
    auto& name = content->getMasterSection().getMixMaster(0)->getNameLabel();
    EXPECT_EQ(name.getMaximumLength(), 16);
    // Each mix has a left and a right output, but only the left one carries the name. A rename of
    // that output elsewhere comes back into the label, as the last check shows.
    name.setText("Phones", juce::sendNotificationSync);
    EXPECT_EQ(outputs[0]->getName(), "Phones");
    EXPECT_EQ(outputs[1]->getName(), rightName);
    outputs[0]->setName("Monitors");
    EXPECT_EQ(name.getText(), "Monitors");
}

TEST_F(ModernMixerTest, AnEmptyViewStateShowsAnalogueInputsAndDawReturns)
{
    content->restoreGuiState(juce::XmlElement("gui"));
    EXPECT_TRUE(content->isPanelVisible(0));
    EXPECT_FALSE(content->isPanelVisible(1));
    EXPECT_TRUE(content->isPanelVisible(2));
    juce::XmlElement saved("gui");
    content->writeGuiState(saved);
    EXPECT_TRUE(saved.getBoolAttribute("analogue-inputs-visible"));
    // The default of true makes a missing attribute fail: a hidden panel has to be written out as
    // false, not left out.
    EXPECT_FALSE(saved.getBoolAttribute("digital-inputs-visible", true));
    EXPECT_TRUE(saved.getBoolAttribute("daw-inputs-visible"));
    // The highlight is not part of the view state.
    EXPECT_TRUE(content->setPanelVisible(4, true));
    // Kind 4 is accepted, unlike kind 3, yet it never counts as a visible panel.
    EXPECT_FALSE(content->isPanelVisible(4));
}
} // namespace

namespace
{
// The same window on the extended interface: a second cue mix in a second mixer unit and a second
// optical port.
class ExtendedMixerTest : public ModernMixerTest
{
protected:
    void SetUp() override
    {
        // Calls the base of ModernMixerTest directly, because ModernMixerTest::SetUp() would build
        // the content on the ordinary device. The remaining steps, and their order, are the same
        // as there.
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<ExtendedInterface>();
        makeContent();
        content->initialise();
        SimulatedInterface::clearLog();
    }
};
} // namespace

TEST_F(ExtendedMixerTest, TheSecondCueMixHasItsMasterAndWritesTheSecondMixerUnit)
{
    // With both optical ports in S/PDIF mode the first channels of each port show.
    ASSERT_TRUE(content->setPanelVisible(1, true));
    // Each port has eight channels, so the second port starts at index 8. With three analogue
    // inputs in front, that channel is mixer input 3 + 8 = 11.
    EXPECT_EQ(keys(), (std::vector<Key>{{1, 0}, {1, 8}}));
    auto& master = content->getMasterSection();
    ASSERT_EQ(master.getNumMixMasters(), 3);
    master.select(2);
    EXPECT_EQ(content->getSelectedMix(), 2);

    // Digi 9 (the second port's first channel, mixer input 11) sends into the second cue mix.
    auto* strip = dynamic_cast<MonoChannelComponent*>(container(1, 8).getStripA());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getBase().getNode(), input(11).getMixNodes()[2]);
    strip->getBase().getFader().setValue(-12.0, juce::sendNotificationSync);
    EXPECT_EQ(input(11).getNodeLevel(2), -12.0);
    // Each input has two entries in the mixer unit, left and right, at twice its index and one
    // above: 22 and 23 for input 11. A level of -12 dB with a centred pan gives -12 - 6 = -18 dB
    // for both.
    std::vector<int> written;
    for (auto& r : SimulatedInterface::controlSets(entity::mixer2, 1))
        if (r.channel == 11 * 2 || r.channel == 11 * 2 + 1)
            written.push_back(r.asInt16());
    EXPECT_EQ(written, (std::vector<int>{raw(-18.0), raw(-18.0)})) << "centred: -6 dB each side";
    // The second cue mix lives entirely in the second unit, so the first one must not have
    // received anything.
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::mixer, 1).empty());

    // Its master's knob sets the third output pair, in the second unit's feature unit.
    auto* cue = master.getMixMaster(2);
    ASSERT_TRUE(cue->isCue());
    cue->getLevelKnob().setValue(-20.0, juce::sendNotificationSync);
    const auto outputs = device->mixer().getOutputChannels();
    EXPECT_EQ(outputs[4]->getVolume(), -20.0);
    EXPECT_EQ(outputs[5]->getVolume(), -20.0);
    const auto volumes = SimulatedInterface::controlSets(entity::mixFeature2, 2);
    ASSERT_EQ(volumes.size(), 2u);
    // Outputs 4 and 5 are counted from 1 again within their own unit, so they appear there as
    // channels 1 and 2.
    EXPECT_EQ(volumes[0].channel, 1);
    EXPECT_EQ(volumes[1].channel, 2);

    // Its solo is the second aux mix's.
    ASSERT_NE(cue->getSoloButton(), nullptr);
    click(*cue->getSoloButton());
    const auto solo = SimulatedInterface::controlSets(entity::monitorController, 21);
    ASSERT_FALSE(solo.empty());
    EXPECT_EQ(solo.back().asByte(), 2);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

namespace
{
// The Dravik's modern views, recording what the content asks the factory for.
struct RecordingViews : DravikModernViews
{
    std::unique_ptr<juce::Component> createMasterSection(OstridInterface& i, juce::Component& c) override
    {
        // Each override notes the request and then passes it on, so the content still gets real
        // views and can be operated as usual.
        asked.add("master");
        askedBy = &c;
        return DravikModernViews::createMasterSection(i, c);
    }
    std::unique_ptr<juce::Component> createMonitorSection(OstridInterface& i, juce::Component& c) override
    {
        asked.add("monitor");
        return DravikModernViews::createMonitorSection(i, c);
    }
    std::unique_ptr<juce::Component> createChannelStrip(OstridInterface& i, int mix, InputChannelModel& c,
                                                        InputChannelModel* other) override
    {
        // A linked pair is noted with both indices, as "strip 0+1 mix 0", and a single channel as
        // "strip 0 mix 0".
        asked.add("strip " + juce::String(c.getIndex()) +
                  (other != nullptr ? "+" + juce::String(other->getIndex()) : juce::String()) + " mix " +
                  juce::String(mix));
        return DravikModernViews::createChannelStrip(i, mix, c, other);
    }
    std::unique_ptr<juce::Component> createTalkbackChannel(OstridInterface& i, int mix, InputChannelModel& c) override
    {
        asked.add("talkback " + juce::String(c.getIndex()));
        return DravikModernViews::createTalkbackChannel(i, mix, c);
    }
    juce::StringArray asked;
    juce::Component* askedBy = nullptr;
};
} // namespace

TEST_F(ModernMixerTest, SectionsAndStripsComeFromTheFactorysSlots)
{
    // The content from SetUp() took its sections from the ordinary views. It has to go, and the
    // recording views must be set, before a new content asks the factory.
    content.reset();
    RecordingViews recording;
    factory->setModernViewMaker(&recording);
    content = std::make_unique<ModernWindowContent>(device->getInterface(), *factory);
    content->initialise();
    EXPECT_EQ(recording.asked.joinIntoString(", "), juce::String("master, monitor"));
    EXPECT_EQ(recording.askedBy, content.get());
    EXPECT_EQ(content->getMonitorSection().getComponentID(), dravikFactory::masterSectionId);
    EXPECT_EQ(factory->getCommandTarget(*content), &content->getMonitorSection());

    recording.asked.clear();
    content->setPanelVisible(0, true);
    // (A new container takes the channels' modes again when it starts listening.)
    recording.asked.removeDuplicates(false);
    EXPECT_EQ(recording.asked.joinIntoString(", "), juce::String("strip 0 mix 0, strip 1 mix 0, strip 2 mix 0"));
    recording.asked.clear();
    // Linking asks for one strip for both channels, not for two.
    click(container(0, 0).getLinkBar().getButton());
    EXPECT_EQ(recording.asked.joinIntoString(", "), juce::String("strip 0+1 mix 0"));
    recording.asked.clear();
    device->monitor().setTalkbackInput(2);
    ASSERT_EQ(input(2).getMode(), InputChannelModel::talkbackMode);
    EXPECT_EQ(recording.asked.joinIntoString(", "), juce::String("talkback 2"));
}

TEST_F(ModernMixerTest, AFactoryWithoutModernViewsGivesSectionsThatTakeNoRoom)
{
    content.reset();
    // Without a maker the factory returns null for every slot, and the content has to cope with
    // missing sections and strips.
    factory->setModernViewMaker(nullptr);
    juce::Component someContent;
    EXPECT_EQ(factory->createMasterSection(someContent), nullptr);
    EXPECT_EQ(factory->createMonitorSection(someContent), nullptr);
    EXPECT_EQ(factory->createChannelStrip(0, input(0), &input(1)), nullptr);
    EXPECT_EQ(factory->createTalkbackChannel(0, input(0)), nullptr);
    content = std::make_unique<ModernWindowContent>(device->getInterface(), *factory);
    content->initialise();
    EXPECT_EQ(content->getMinimumWidth(), 0);
    content->setPanelVisible(0, true);
    // The strips are empty spaces of a strip's width; linking still works on the models.
    EXPECT_EQ(content->getStripsWidth(), 300);
    // The link bar belongs to the container, not to a strip, so it is there even when the strips
    // are empty.
    click(container(0, 0).getLinkBar().getButton());
    EXPECT_EQ(input(0).getMode(), InputChannelModel::stereoLeftMode);
    EXPECT_EQ(container(0, 0).getWidth(), 200);
}
