// The simulation and arcade pages of a unit window on a strict simulated unit: where the front
// panel, the content area and each view go with "FlightCasePosition" unset or "right" in any
// case, the simulation room greyed by the simulation reverb and the arcade room never, and the
// arcade page's arrows, whose microphone steps need a cabinet played.
#include "ArcadeComponent.h"
#include "ModePageFixture.h"
#include "SimulationComponent.h"
#include "UserIRComponent.h"

#include "ecosystemgui/CabinetSelector.h"
#include "ecosystemgui/CartActionsComponent.h"
#include "ecosystemgui/FlipCabinetComponent.h"
#include "ecosystemgui/MicSelector.h"
#include "ecosystemgui/simulation/RecordingSet.h"
#include "gui/Button.h"
#include "gui/RoomSelector.h"
#include "remote/CabinetHandler.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndCabinetPanel.h"
#include "remote/panels/PresetAndIRPanel.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/RoomComponent.h"

namespace
{
using modepagetest::ModePageFixture;
using vq::ArcadeComponent;
using vq::SimulationComponent;

// Each test plugs a strict simulated unit, sets the feature where placement matters, and then
// builds a page on the session, so the page is made over a finished model. Changes that start on
// the unit or with a button reach the page through the message loop, so those tests pump until the
// value arrives before they look at the page. expectPlacement holds the geometry that the
// simulation and arcade pages share; each test adds the views of its own page.
class ModePages : public ModePageFixture
{
protected:
    // widest: the widest view of the column under the cart, which keeps 24 pixels to the
    // page's right edge; 0 for none.
    static void expectPlacement(const vq::ModePage& page, bool right, int widest = 0)
    {
        // An ASSERT in this helper leaves the helper alone and not the test that called it, so a
        // caller must still check for itself each pointer it uses afterwards.
        auto* flightCase = page.getFlightCase();
        ASSERT_NE(flightCase, nullptr);
        // Taller than the page below the bar, so shown scaled down to the bar's lower edge.
        const auto shown = modepagetest::shownBounds(page, *flightCase);
        const int caseWidth = shown.getWidth();
        EXPECT_EQ(shown.getY(), 48);
        EXPECT_EQ(shown.getBottom(), page.getHeight());
        // The panel fills the 1309 pixels between the bar and the page's lower edge (1357 - 48),
        // and its width shrinks by the same factor. A panel of 1100 by 1800 gives 1100 * 1309 /
        // 1800 = 799.9, so 800.
        EXPECT_EQ(caseWidth, juce::roundToInt(flightCase->getWidth() * 1309.0 / flightCase->getHeight()));
        // On the right the panel starts 236 past the content area's edge and so runs 236 beyond
        // the page. With a caseWidth of 800 it starts at 2412 - 800 + 236 = 1848 and ends at 2648,
        // while the content area takes x 0 to 1612. On the left the two meet at caseWidth without
        // a gap.
        EXPECT_EQ(shown.getX(), right ? page.getWidth() - caseWidth + 236 : 0);
        EXPECT_EQ(page.getContent()->getBounds(),
                  right ? juce::Rectangle<int>(0, 0, page.getWidth() - caseWidth, page.getHeight())
                        : juce::Rectangle<int>(caseWidth, 0, page.getWidth() - caseWidth, page.getHeight()));
        EXPECT_EQ(page.getNavigationBar()->getBounds(), juce::Rectangle<int>(0, 0, 2412, 48));
        // Child 0 is drawn first, so the room lies behind everything else. The bar must be the
        // last child, because the content area starts at y 0 and reaches under it.
        EXPECT_EQ(page.getIndexOfChildComponent(page.getRoom()), 0);
        EXPECT_EQ(page.getIndexOfChildComponent(page.getNavigationBar()), page.getNumChildComponents() - 1);

        // The store's shortcuts, hidden while no store or computer cabinet is played.
        auto* cart = page.getCartActions();
        auto* preview = page.getPreviewActions();
        ASSERT_NE(cart, nullptr);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(cart->getParentComponent(), page.getContent());
        EXPECT_EQ(preview->getParentComponent(), page.getContent());
        // At x 1400, or further left so that the column stays inside the content area.
        const int contentWidth = page.getContent()->getWidth();
        // The smallest of three limits wins: 1400, the cart's own 237 pixels, and the widest view
        // plus its margin of 24. In a content area 1612 wide, a widest view of 600 gives min(1400,
        // 1375, 988) = 988. With widest 0 the third term is 1400 again, which changes nothing, and
        // the result is 1375.
        const int cartX = std::min({1400, contentWidth - 237, widest > 0 ? contentWidth - widest - 24 : 1400});
        EXPECT_EQ(cart->getPosition(), juce::Point<int>(cartX, 900));
        EXPECT_LE(cart->getRight(), page.getContent()->getWidth());
        EXPECT_EQ(cart->getWidth(), 237);
        // The height is taken from the component itself, so this checks its place and width but
        // sets no rule for its height.
        EXPECT_EQ(preview->getBounds(), juce::Rectangle<int>(cartX, cart->getBottom() + 50, 237, preview->getHeight()));
        // The callers plug a unit without connecting the store, so no cabinet is played here.
        EXPECT_FALSE(cart->isVisible());
        EXPECT_FALSE(preview->isVisible());
    }
};

struct Placement
{
    // The text goes to setFlightCasePosition, which leaves the feature out of the file altogether
    // when the text is empty.
    const char* feature;
    bool right;
};
// Any value but "right" must keep the panel on the left, and "right" must count in whatever case
// it is written.
const Placement placementCases[] = {{"", false}, {"left", false}, {"right", true}, {"RIGHT", true}, {"rIgHt", true}};
} // namespace

TEST_F(ModePages, TheSimulationPagePlacesItsFrontPanelAndItsViewsByTheFeature)
{
    plug(3);
    for (const auto& c : placementCases)
    {
        // The trace names the feature value in a failure, which would otherwise not tell which
        // pass of the loop it came from.
        SCOPED_TRACE(c.feature);
        // The feature is set before the page is built, and every pass builds a new page, so the
        // result does not depend on a page noticing a later change.
        setFlightCasePosition(c.feature);
        SimulationComponent page(*session, navigation());
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
        EXPECT_TRUE(page.isVisible());
        // Checked before the next line reads the width through the pointer.
        ASSERT_NE(page.getFlip(), nullptr);
        // The flip view is passed as the widest of the column, so its width can push the cart and
        // the views below it to the left.
        expectPlacement(page, c.right, page.getFlip()->getWidth());
        EXPECT_NE(dynamic_cast<remote::SimulationMainFlightCase*>(page.getFlightCase()), nullptr);
        auto* recordingSet = page.getRecordingSet();
        ASSERT_NE(recordingSet, nullptr);
        EXPECT_EQ(recordingSet->getParentComponent(), page.getContent());
        EXPECT_EQ(recordingSet->getPosition(), juce::Point<int>(220, 600));
        auto* flip = page.getFlip();
        ASSERT_NE(flip, nullptr);
        EXPECT_EQ(flip->getParentComponent(), page.getContent());
        EXPECT_EQ(flip->getPosition(),
                  juce::Point<int>(page.getPreviewActions()->getX(), page.getPreviewActions()->getBottom() + 50));
        // This follows from the cart's place: with the content area 1612 wide and the flip view
        // 600, the column starts at 988 and the view ends at 1588, which is 1612 - 24.
        EXPECT_LE(flip->getRight(), page.getContent()->getWidth() - 24);
        EXPECT_FALSE(flip->isVisible()); // no cabinet played
    }
}

// The whole front panel shows between the bar and the page's lower edge, and the preset display
// at its top is the first thing under the pointer there: nothing covers it.
TEST_F(ModePages, EveryPageShowsTheWholeFrontPanelWithItsPresetDisplayBelowTheBar)
{
    const juce::Rectangle<int> belowTheBar(0, 48, 2412, 1357 - 48);
    // The top panel's type depends on the page, so both kinds are tried. A panel of neither kind,
    // or none at all, gives null, and check reports that as a failure.
    auto presetPanelOf = [](remote::FlightCase& flightCase) -> remote::PresetPanel*
    {
        if (auto* cabinets = dynamic_cast<remote::PresetAndCabinetPanel*>(flightCase.getTopPanel()))
            return cabinets->getPresetPanel();
        if (auto* irs = dynamic_cast<remote::PresetAndIRPanel*>(flightCase.getTopPanel()))
            return irs->getPresetPanel();
        return nullptr;
    };
    // The ASSERTs in here end this lambda alone, so a page that fails does not keep the following
    // pages from being checked.
    auto check = [&](vq::ModePage& page)
    {
        auto* flightCase = page.getFlightCase();
        ASSERT_NE(flightCase, nullptr);
        EXPECT_TRUE(belowTheBar.contains(modepagetest::shownBounds(page, *flightCase)));
        auto* presetPanel = presetPanelOf(*flightCase);
        ASSERT_NE(presetPanel, nullptr);
        for (juce::Component* part : std::initializer_list<juce::Component*>{
                 presetPanel->getSlotScreen(), presetPanel->getNameScreen(), presetPanel->getSaveButton()})
        {
            ASSERT_NE(part, nullptr);
            const auto shown = modepagetest::shownBounds(page, *part);
            EXPECT_TRUE(belowTheBar.contains(shown)) << shown.toString();
            // The slot screen lets the clicks through to the panel under it.
            auto* taker = part == presetPanel->getSlotScreen() ? static_cast<juce::Component*>(presetPanel) : part;
            // getComponentAt gives the topmost visible component at the point, so a sibling lying
            // over the part would be returned in its place. The part may have children of its own,
            // and a hit on one of them counts as well.
            auto* hit = page.getComponentAt(shown.getCentre());
            EXPECT_TRUE(hit == taker || taker->isParentOf(hit)) << (hit != nullptr ? hit->getName() : "nothing");
        }
    };
    // The panel has to stand on the left here: on the right, expectPlacement has it run 236 past
    // the page's edge, and it could not lie wholly inside belowTheBar.
    setFlightCasePosition("");
    plug(3);
    {
        SCOPED_TRACE("arcade");
        ArcadeComponent page(*session, navigation());
        check(page);
    }
    {
        SCOPED_TRACE("simulation");
        SimulationComponent page(*session, navigation());
        check(page);
    }
    // The session works on the rig's model, so it goes first, as in TearDown. Calling plug alone
    // would build the new rig while the old one still exists, and would then destroy the old rig
    // under the old session. The pages above are already gone, since each lives in its own block.
    session.reset();
    rig.reset();
    plug(7);
    {
        SCOPED_TRACE("user IR");
        vq::UserIRComponent page(*session, navigation());
        check(page);
    }
}

TEST_F(ModePages, TheSimulationRoomTurnsGreyWhileTheSimulationReverbIsOff)
{
    plug(3);
    auto& reverb = param("simulation/reverb/on-off");
    auto& room = param("simulation/reverb/room");
    // Both values stand before the page is built, so the first checks cover the state a new page
    // starts in, with the grey copy present but hidden.
    reverb.setValue(1);
    room.setValue(1);
    SimulationComponent page(*session, navigation());
    auto* picture = page.getRoom();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->hasOverlay());
    EXPECT_FALSE(picture->getOverlay().isVisible());

    // The change is made on the unit, not in the model, so it takes the way of a real one.
    // pumpUntil stops once the model has the value, and by then the grey copy must already show.
    ASSERT_TRUE(rig->turnOnUnit("simulation/reverb/on-off", 0));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reverb.getValue() == 0; }));
    EXPECT_TRUE(picture->getOverlay().isVisible());
    const auto loftGrey = picture->getOverlay().getImage().getPixelAt(1615, 700);
    // Equal colour channels are what makes a pixel grey; one sample inside the picture stands for
    // the whole.
    EXPECT_EQ(loftGrey.getRed(), loftGrey.getBlue());

    // Another room while the reverb is off: the new room, grey.
    ASSERT_TRUE(rig->turnOnUnit("simulation/reverb/room", 6));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return room.getValue() == 6; }));
    EXPECT_TRUE(picture->getOverlay().isVisible());
    const auto cryptGrey = picture->getOverlay().getImage().getPixelAt(1615, 700);
    // A different pixel shows that the grey copy was made anew from the new room and not kept from
    // the last one.
    EXPECT_NE(cryptGrey, loftGrey);
    EXPECT_EQ(cryptGrey.getRed(), cryptGrey.getGreen());
    keep(page, "simulation-page-reverb-off");

    // A room the unit reports outside the eight: no picture, an empty grey copy.
    room.setValue(183);
    // The value is set straight in the model and nothing is pumped in between, so the picture must
    // have followed by the time setValue returns.
    EXPECT_FALSE(picture->getImage().isValid());
    EXPECT_FALSE(picture->getOverlay().getImage().isValid());
    // The page must keep its size and not shrink to a picture that is no longer there.
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
}

TEST_F(ModePages, TheArcadePageTakesItsRoomsSizeAndPlacesItsViewsAroundTheMiddle)
{
    plug(3);
    for (const auto& c : placementCases)
    {
        SCOPED_TRACE(c.feature);
        setFlightCasePosition(c.feature);
        ArcadeComponent page(*session, navigation());
        ASSERT_NE(page.getRoom(), nullptr);
        EXPECT_EQ(page.getBounds().withZeroOrigin(), page.getRoom()->getBounds());
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
        // No widest view is given, so the cart is held back by 1400 and its own width alone.
        expectPlacement(page, c.right);
        EXPECT_NE(dynamic_cast<remote::ArcadeMainFlightCase*>(page.getFlightCase()), nullptr);

        const int w = page.getContent()->getWidth();
        ASSERT_NE(page.getRoomSelector(), nullptr);
        EXPECT_EQ(page.getRoomSelector()->getBounds().getCentre(), juce::Point<int>(w / 2, 100));
        // The cabinet choice stands on y = 1181; its arrows at its edges, 80 above its bottom.
        ASSERT_NE(page.getCabinetSelector(), nullptr);
        EXPECT_EQ(page.getCabinetSelector()->getParentComponent(), page.getContent());
        const auto choice = page.getCabinetSelector()->getBounds();
        EXPECT_EQ(choice.getBottom(), 1181);
        // Halving whole pixels can put the middle off by one when a width is odd.
        EXPECT_LE(std::abs(choice.getCentreX() - w / 2), 1);
        auto* previous = page.getPreviousCabinetButton();
        auto* next = page.getNextCabinetButton();
        EXPECT_EQ(previous->getX(), choice.getX());
        // The arrow's middle lies 80 above the choice's lower edge, at 1181 - 80 = 1101. An arrow
        // 60 high therefore starts at 1181 - 30 - 80 = 1071.
        EXPECT_EQ(previous->getY(), choice.getBottom() - previous->getHeight() / 2 - 80);
        EXPECT_EQ(next->getRight(), choice.getRight());
        EXPECT_EQ(next->getY(), previous->getY());
        // The microphone choice: a child of the page, placed against the content area at
        // (W / 2, 1080), measured from 250 right and 33 below its corner.
        auto* micSelector = page.getMicSelector();
        ASSERT_NE(micSelector, nullptr);
        EXPECT_EQ(micSelector->getParentComponent(), &page);
        // As a child of the page it needs the content area's own position added. With a content
        // area 1612 wide, x is 800 + 806 - 250 = 1356 when the panel is on the left and takes 800,
        // and 556 when it is on the right.
        EXPECT_EQ(micSelector->getPosition(), page.getContent()->getPosition() + juce::Point<int>(w / 2 - 250, 1047));
        // The microphone arrows, symmetric about the middle at y 1110.
        EXPECT_EQ(page.getPreviousMicrophoneButton()->getPosition(), juce::Point<int>(w / 2 - 120, 1110));
        // The left arrow is measured by its left edge and this one by its right, so the pair stays
        // symmetric whatever the width of the buttons.
        EXPECT_EQ(page.getNextMicrophoneButton()->getRight(), w / 2 + 120);
        EXPECT_EQ(page.getNextMicrophoneButton()->getY(), 1110);
        for (auto* child : {previous, next, page.getPreviousMicrophoneButton(), page.getNextMicrophoneButton()})
        {
            EXPECT_EQ(child->getParentComponent(), page.getContent());
            // A button without any width could still pass the position checks above.
            EXPECT_GT(child->getWidth(), 0);
        }
    }
}

TEST_F(ModePages, TheArcadeRoomNeverTurnsGrey)
{
    plug(3);
    // Both reverbs are off before the page is built, the state in which the simulation page would
    // show its room grey.
    param("simulation/reverb/on-off").setValue(0);
    param("user-ir/reverb/on-off").setValue(0);
    ArcadeComponent page(*session, navigation());
    auto* picture = page.getRoom();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->hasOverlay());
    const auto before = picture->getImage().getPixelAt(1615, 700);
    ASSERT_TRUE(rig->turnOnUnit("arcade/room", 5));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return param("arcade/room").getValue() == 5; }));
    // The picture did change, so the page follows its room, and the missing grey copy is not just
    // a page that stopped listening.
    EXPECT_NE(picture->getImage().getPixelAt(1615, 700), before);
    EXPECT_FALSE(picture->getOverlay().isVisible());
    EXPECT_FALSE(picture->hasOverlay());
    EXPECT_FALSE(picture->getOverlay().getImage().isValid());
}

TEST_F(ModePages, TheMicrophoneArrowsActOnlyWhileACabinetIsPlayed)
{
    plug(3);
    // The store step over a unit without cabinets: a handler, but nothing played.
    connectCabinets({});
    ArcadeComponent page(*session, navigation());
    auto* handler = session->getCabinetHandler();
    ASSERT_FALSE(handler->hasCurrentCabinet());
    auto& microphone = param("cabinet-handler/mic-0");
    // The counter watches the model and writesTo below watches the unit, so a step that reached
    // just one of them would still be found.
    guitest::ChangeCounter changes(microphone);
    page.getNextMicrophoneButton()->triggerClick();
    page.getPreviousMicrophoneButton()->triggerClick();
    // Called directly as well, so the method itself must refuse the step and not just the buttons.
    page.stepMicrophone(true);
    // Clicks may be carried out by the message loop, so it has to run for a while before a count
    // of zero means anything.
    testsupport::pumpFor(100);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(rig->writesTo("cabinet-handler/mic-0").empty());
}

TEST_F(ModePages, TheArcadeArrowsStepTheCabinetsAndTheFirstMicrophone)
{
    plug(3);
    connectCabinets({"Marrow 1x12", "Quill 2x12"});
    ArcadeComponent page(*session, navigation());
    auto* handler = session->getCabinetHandler();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handler->hasCurrentCabinet(); }));
    auto& library = session->getCabinetLibrary();
    // The first cabinet of the list, in slot 0, is the one played at the start.
    EXPECT_EQ(handler->getCurrentCabinet(), library.getCabinetByName("Marrow 1x12"));

    page.getNextCabinetButton()->triggerClick();
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return handler->getCurrentCabinet() == library.getCabinetByName("Quill 2x12"); }));
    // The unit must hold 1, the slot connectCabinets gave "Quill 2x12". Waiting for it also keeps
    // the step back from starting while this one is still on its way to the unit.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("cabinet-handler/speaker") == 1; }, 5000));
    page.getPreviousCabinetButton()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return handler->getCurrentCabinet() == library.getCabinetByName("Marrow 1x12"); }));

    // With a cabinet played the microphone arrows choose the first microphone.
    const auto* expected = handler->getNextMicrophone(0);
    // A null could equal the answer for a place without a microphone, and the wait below would
    // then pass without any step.
    ASSERT_NE(expected, nullptr);
    page.getNextMicrophoneButton()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handler->getMicrophone(0) == expected; }));
    const auto* back = handler->getPreviousMicrophone(0);
    page.getPreviousMicrophoneButton()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handler->getMicrophone(0) == back; }));
}

TEST_F(ModePages, WhatTheModelLacksIsLeftOutAndLogged)
{
    plug(3);
    // A second model over the same unit, given a tree with nothing but simulation/reverb/on-off.
    // It is declared before its session and the pages so that it outlives them.
    calvoramodel::Model bare(rig->getModel()->getCalvora(), 0);
    auto root = std::make_unique<model::ParameterSet>("calvora", "calvora");
    auto simulation = std::make_unique<model::ParameterSet>("simulation", "");
    auto reverb = std::make_unique<model::ParameterSet>("reverb", "reverb");
    // Each set is filled before it is moved into its parent, since the pointer is empty after the
    // move.
    reverb->addParameter(std::make_unique<model::NumericalParameter<int>>("on-off", "int", ""));
    simulation->addParameterSet(std::move(reverb));
    root->addParameterSet(std::move(simulation));
    bare.setParameterSet(std::move(root));
    remote::UnitSession bareSession(bare);

    {
        // The capture starts before the page is built, because the messages looked for come from
        // its construction.
        testsupport::LogCapture log;
        SimulationComponent page(bareSession, navigation());
        EXPECT_TRUE(log.text().contains("simulation/reverb/room")) << log.text();
        EXPECT_EQ(page.getRoom(), nullptr);
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
        // A missing room costs the page its picture alone; the other views are still made.
        EXPECT_NE(page.getRecordingSet(), nullptr);
    }
    {
        testsupport::LogCapture log;
        ArcadeComponent page(bareSession, navigation());
        EXPECT_TRUE(log.text().contains("\"arcade/room\"")) << log.text();
        // The quotation marks in the search matter: without them the message about "arcade/room"
        // would satisfy this check too.
        EXPECT_TRUE(log.text().contains("\"arcade\"")) << log.text();
        EXPECT_EQ(page.getRoom(), nullptr);
        EXPECT_EQ(page.getRoomSelector(), nullptr);
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
        // Without a handler the arrows do nothing.
        page.stepCabinet(true);
        page.stepMicrophone(false);
    }
}
