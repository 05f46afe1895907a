// The routing tab on a simulated Dravik: what a click on a toggle or the mode button writes into
// the routing matrix (unit 51), when the loud-source question comes, and how the strips look.
#include "SimulatedInterface.h"
#include "SystemTestSupport.h"
#include "ViewsTestSupport.h"

#include "KivoModel/SystemModel.h"
#include "system/RoutingComponents.h"
#include "utility/AnimationClock.h"

using namespace kivotest;
using systemtest::DialogueAnswer;
using Source = KivoTypes::RoutingSource;

namespace
{
constexpr Source mainMix{Source::mainMix, 0}, cueMix{Source::cueMix, 0}, direct{Source::direct, 0};
constexpr int mainCol = 0, cueCol = 1, directCol = 2;

std::vector<int> routingWrites()
{
    std::vector<int> codes;
    for (auto& r : SimulatedInterface::controlSets(entity::routingMatrix, 6))
        codes.push_back(r.channel * 1000 + r.asByte());
    return codes;
}

class RoutingPanelTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<SimulatedInterface>();
        panel = std::make_unique<OutputRoutingComponent>(device->system(), std::vector<int>{0, 1}, std::vector<int>{});
        panel->setBounds(0, 0, 600, 300);
        SimulatedInterface::clearLog();
    }
    void TearDown() override
    {
        panel.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }

    RoutingModel& pair(int n) { return *device->system().getRoutingModel(n); }
    StereoRoutingComponent& strip(int n) { return panel->getStrip(n); }
    juce::ToggleButton& toggle(int stripIndex, int row, int column)
    {
        return strip(stripIndex).getRow(row).getToggle(column);
    }
    // The codes a pair of outputs takes in that mode, as the matrix is written.
    std::vector<int> expected(int leftChannel, Source left, Source right, bool split)
    {
        auto* definition = pair(leftChannel / 2).getDefinition();
        return {leftChannel * 1000 + definition->getSourceCode(left.type, left.index, leftChannel, split),
                (leftChannel + 1) * 1000 + definition->getSourceCode(right.type, right.index, leftChannel + 1, split)};
    }
    std::vector<bool> lit(int stripIndex, int row)
    {
        std::vector<bool> on;
        auto& r = strip(stripIndex).getRow(row);
        for (int i = 0; i < r.getNumToggles(); ++i)
            on.push_back(r.getToggle(i).getToggleState());
        return on;
    }

    viewstest::ScopedModernLook look;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<OutputRoutingComponent> panel;
};
} // namespace

TEST_F(RoutingPanelTest, BuildsOneStripPerPairWithTheHeadphonePairAsAPicture)
{
    ASSERT_EQ(panel->getNumStrips(), 2);
    EXPECT_NE(strip(0).getModeButton(), nullptr);
    EXPECT_EQ(strip(0).getHeadphonePicture(), nullptr);
    EXPECT_EQ(strip(0).getModeButton()->getButtonText(), "STEREO");
    EXPECT_EQ(strip(1).getModeButton(), nullptr);
    ASSERT_NE(strip(1).getHeadphonePicture(), nullptr);
    {
        // The artwork generator's picture, drawn into its place.
        auto& picture = *strip(1).getHeadphonePicture();
        ASSERT_FALSE(picture.getLocalBounds().isEmpty());
        const auto drawn = picture.createComponentSnapshot(picture.getLocalBounds());
        int covered = 0;
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                covered += drawn.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        EXPECT_GT(covered, drawn.getWidth() * drawn.getHeight() / 8);
    }
    EXPECT_EQ(strip(0).getRow(0).getLabelButton().getButtonText(), "1 + 2");
    EXPECT_EQ(strip(1).getRow(0).getLabelButton().getButtonText(), "3 + 4");
    EXPECT_FALSE(strip(0).getRow(0).getLabelButton().isEnabled());

    ASSERT_EQ(panel->getNumHeaders(), 3);
    EXPECT_EQ(panel->getHeader(0).getText(), "MAIN MIX");
    EXPECT_EQ(panel->getHeader(1).getText(), "CUE MIX");
    EXPECT_EQ(panel->getHeader(2).getText(), "DAW THRU");
    // Each header stands over its toggle column.
    for (int i = 0; i < 3; ++i)
    {
        auto& t = toggle(0, 0, i);
        const auto toggleCentre = panel->getLocalPoint(&t, t.getLocalBounds().getCentre()).x;
        EXPECT_NEAR(panel->getHeader(i).getBounds().getCentreX(), toggleCentre, 1) << i;
    }
    // The first report set the strips to one row before the layout existed: nothing animates.
    EXPECT_EQ(strip(0).getHeight(), 40);
    EXPECT_EQ(strip(1).getHeight(), 40);
    EXPECT_FALSE(panel->getAnimator().isAnimating());
    EXPECT_EQ(lit(0, 0), (std::vector<bool>{true, false, false}));
    // The second row is there for mono mode only: hidden while the strip has one row.
    EXPECT_EQ(strip(0).getRow(1).getY(), 50);
    EXPECT_FALSE(strip(0).getRow(1).isVisible());
    EXPECT_FALSE(toggle(0, 1, mainCol).isVisible());
    EXPECT_TRUE(viewstest::layoutProblems(strip(0)).isEmpty())
        << viewstest::layoutProblems(strip(0)).joinIntoString("\n");
}

TEST_F(RoutingPanelTest, ToggleClicksOnAStereoPairAskOnlyForTheDirectSource)
{
    const struct
    {
        const char* what;
        int column;
        DialogueAnswer answer; // none: no question may come
        Source expectedSource;
        bool writes;
    } cases[] = {
        {"CUE MIX never asks", cueCol, DialogueAnswer::none, cueMix, true},
        {"MAIN MIX never asks", mainCol, DialogueAnswer::none, mainMix, true},
        {"DAW THRU cancelled", directCol, DialogueAnswer::cancel, mainMix, false},
        {"DAW THRU confirmed", directCol, DialogueAnswer::ok, direct, true},
    };
    for (auto& c : cases)
    {
        SimulatedInterface::clearLog();
        systemtest::DialogueAnswerer answerer(c.answer);
        toggle(0, 0, c.column).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(answerer.questionsSeen(), c.answer == DialogueAnswer::none ? 0 : 1) << c.what;
        EXPECT_EQ(pair(0).getMode(), RoutingModel::stereoMode) << c.what;
        EXPECT_EQ(pair(0).getLeftSource(), c.expectedSource) << c.what;
        EXPECT_EQ(routingWrites(),
                  c.writes ? expected(0, c.expectedSource, c.expectedSource, false) : std::vector<int>{})
            << c.what;
        // The toggles follow the model, never the click alone.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(toggle(0, 0, i).getToggleState(), i == (c.expectedSource == mainMix  ? mainCol
                                                              : c.expectedSource == cueMix ? cueCol
                                                                                           : directCol))
                << c.what << " toggle " << i;
    }
}

TEST_F(RoutingPanelTest, SwitchingToMonoKeepsASplittableSourceAndAsksForAnyOther)
{
    utility::ManualAnimationClock clock;
    auto& modeButton = *strip(0).getModeButton();

    // MAIN MIX cannot feed one output alone: the question comes; Cancel leaves the pair stereo.
    {
        systemtest::DialogueAnswerer answerer(DialogueAnswer::cancel);
        modeButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(answerer.questionsSeen(), 1);
    }
    EXPECT_EQ(pair(0).getMode(), RoutingModel::stereoMode);
    EXPECT_TRUE(routingWrites().empty());
    // OK: both outputs take DAW THRU.
    {
        systemtest::DialogueAnswerer answerer(DialogueAnswer::ok);
        modeButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(answerer.questionsSeen(), 1);
    }
    EXPECT_EQ(pair(0).getMode(), RoutingModel::splitMode);
    EXPECT_EQ(routingWrites(), expected(0, direct, direct, true));
    EXPECT_EQ(modeButton.getButtonText(), "MONO");
    EXPECT_EQ(strip(0).getRow(0).getLabelButton().getButtonText(), "1");
    EXPECT_EQ(lit(0, 0), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(lit(0, 1), (std::vector<bool>{false, false, true}));
    // Both rows show only the splittable sources; the hidden toggle keeps its column.
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_FALSE(toggle(0, row, mainCol).isVisible()) << row;
        EXPECT_TRUE(toggle(0, row, cueCol).isVisible()) << row;
        EXPECT_TRUE(toggle(0, row, directCol).isVisible()) << row;
        EXPECT_EQ(toggle(0, row, cueCol).getX(),
                  strip(0).getRow(row).getTogglesX() + strip(0).getRow(row).getToggleWidth());
    }

    // The strip opens from 40 to 80 pixels over half a second, pushing the headphone pair down.
    EXPECT_EQ(strip(0).getHeight(), 40);
    clock.advance(240);
    EXPECT_GT(strip(0).getHeight(), 40);
    EXPECT_LT(strip(0).getHeight(), 80);
    clock.runUntilIdle();
    EXPECT_EQ(strip(0).getHeight(), 80);
    EXPECT_EQ(strip(1).getY(), strip(0).getBottom());

    // In mono each output takes its own source, without a question for CUE MIX.
    SimulatedInterface::clearLog();
    {
        systemtest::DialogueAnswerer answerer(DialogueAnswer::none);
        toggle(0, 1, cueCol).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_EQ(pair(0).getLeftSource(), direct);
    EXPECT_EQ(pair(0).getRightSource(), cueMix);
    EXPECT_EQ(lit(0, 1), (std::vector<bool>{false, true, false}));

    // Back to stereo: the left output's source feeds the pair, and the strip closes again.
    SimulatedInterface::clearLog();
    {
        systemtest::DialogueAnswerer answerer(DialogueAnswer::none);
        modeButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_EQ(pair(0).getMode(), RoutingModel::stereoMode);
    EXPECT_EQ(routingWrites(), expected(0, direct, direct, false));
    EXPECT_EQ(modeButton.getButtonText(), "STEREO");
    EXPECT_EQ(strip(0).getRow(0).getLabelButton().getButtonText(), "1 + 2");
    EXPECT_TRUE(toggle(0, 0, mainCol).isVisible());
    clock.runUntilIdle();
    EXPECT_EQ(strip(0).getHeight(), 40);

    // A pair fed by CUE MIX goes to mono without a question and keeps CUE MIX on both outputs.
    toggle(0, 0, cueCol).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    SimulatedInterface::clearLog();
    {
        systemtest::DialogueAnswerer answerer(DialogueAnswer::none);
        modeButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_EQ(pair(0).getMode(), RoutingModel::splitMode);
    EXPECT_EQ(routingWrites(), expected(0, cueMix, cueMix, true));
}

TEST_F(RoutingPanelTest, ARefusedWriteShowsThePreviousChoiceAgain)
{
    // The driver refuses the first routing write: the model restores the pair and the toggles
    // show MAIN MIX again, not the clicked CUE MIX.
    SimulatedInterface::refuse("AudioControlRequestSet", entity::routingMatrix, 6, 1);
    toggle(0, 0, cueCol).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto writes = routingWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), expected(0, mainMix, mainMix, false).back());
    EXPECT_EQ(pair(0).getLeftSource(), mainMix);
    EXPECT_EQ(lit(0, 0), (std::vector<bool>{true, false, false}));
}

TEST_F(RoutingPanelTest, ATabWhoseFilterMatchesNoPairShowsOnlyItsHeaders)
{
    // The Dravik has no digital outputs: a digital tab finds no pair.
    OutputRoutingComponent digital(device->system(), {2}, {0});
    digital.setBounds(0, 0, 600, 300);
    EXPECT_EQ(digital.getNumStrips(), 0);
    ASSERT_EQ(digital.getNumHeaders(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(digital.getHeader(i).getWidth(), 0);
    // A filter picks pairs by their number among the pairs of the listed categories.
    OutputRoutingComponent second(device->system(), {0, 1}, {2});
    ASSERT_EQ(second.getNumStrips(), 1);
    EXPECT_EQ(&second.getStrip(0).getModel(), &pair(1));
}

TEST_F(RoutingPanelTest, PaintsTheTabInBothModes)
{
    utility::ManualAnimationClock clock;
    panel->setSize(560, 200);
    systemtest::save(systemtest::paintOnPanel(*panel), "routing-stereo.png");
    toggle(0, 0, cueCol).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    strip(0).getModeButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    clock.runUntilIdle();
    const auto image = viewstest::paint(*panel);
    systemtest::save(systemtest::paintOnPanel(*panel), "routing-mono.png");
    // The bar joining the two outputs of the mono pair is drawn between their labels.
    auto& row0 = strip(0).getRow(0);
    const auto barPoint = panel->getLocalPoint(&row0, row0.getLabelButton().getBounds().getCentre()).translated(0, 20);
    EXPECT_TRUE(viewstest::near(image.getPixelAt(barPoint.x, barPoint.y),
                                look.look.findColour(KivoModernLookAndFeel::buttonOnColourId), 10))
        << viewstest::describe(image.getPixelAt(barPoint.x, barPoint.y));
    EXPECT_TRUE(viewstest::layoutProblems(*panel).isEmpty()) << viewstest::layoutProblems(*panel).joinIntoString("\n");
}
