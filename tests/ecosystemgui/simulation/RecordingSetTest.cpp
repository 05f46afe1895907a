// The cabinet simulation view: the floor zone's mapping of "distance" and "center" to the
// stand's floor point and back, drags held inside the zone, the stands' sides and the view
// point, the microphone pictures and their turn, the zone following the cabinet, and cabinet
// values that cannot be drawn.
#include "CabinetViewFixtures.h"
#include "GuiTestSupport.h"

#include "ecosystemgui/CabinetPictureCache.h"
#include "ecosystemgui/simulation/CabinetComponent.h"
#include "ecosystemgui/simulation/MicPlacement.h"
#include "ecosystemgui/simulation/MicPlacementShadow.h"
#include "ecosystemgui/simulation/MicStandComponent.h"
#include "ecosystemgui/simulation/RecordingSet.h"
#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/MouseOverLabel.h"

#include <gtest/gtest.h>

namespace
{
using namespace cabinetviewtest;
using ecosystemgui::MicZoneDefinition;
using ecosystemgui::simulation::MicPlacement;
using ecosystemgui::simulation::RecordingSet;

using Mapping = MicPlacement::ZoneMapping;

// The mapping keeps a pointer to the zone, so the zone must outlive it; a temporary passed here
// would be gone by the first use. Distance runs from 0 to 160 and center from 0 to 100.
Mapping mappingOver(const MicZoneDefinition& zone, bool enabled = true)
{
    return Mapping{enabled, 0, distanceMaximum, 0, centreMaximum, &zone};
}

TEST(ZoneMapping, MapsTheParameterPairsOntoTheZoneAndBack)
{
    // Distance picks the row and center a share of that row's width. For (80, 50): t = 80 / 160 =
    // 0.5, so y = 540 + 80 = 620, and the row is 50 + (400 - 50) x 0.5 = 225 wide. Half of it,
    // 112.5, is rounded to 113 and taken off 550, giving 437. On the right the offset is added:
    // (40, 20) has a row of 137.5, a share of 27.5 rounded to 28, and x = 578.
    MicZoneDefinition zone; // (550, 540), 160 high, 50 and 400 wide, on the left
    struct Case
    {
        bool rightSide;
        int distance, center;
        juce::Point<int> point;
    } cases[] = {
        {false, 0, 0, {550, 540}},   {false, 160, 100, {150, 700}}, {false, 0, 100, {500, 540}},
        {false, 80, 50, {437, 620}}, {false, 160, 0, {550, 700}},   {true, 160, 100, {950, 700}},
        {true, 80, 100, {775, 620}}, {true, 40, 20, {578, 580}},
    };
    for (const auto& c : cases)
    {
        zone.rightSide = c.rightSide;
        const auto mapping = mappingOver(zone);
        const auto point = mapping.toPoint(c.distance, c.center);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(*point, c.point) << c.distance << ", " << c.center << (c.rightSide ? " right" : " left");
        const auto values = mapping.toValues(c.point);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->first, c.distance);
        EXPECT_NEAR(values->second, c.center, 1) << c.distance << ", " << c.center; // the point was rounded
    }

    // Disabled: the top row's width only, 50 pixels above the origin.
    zone.rightSide = false;
    EXPECT_EQ(mappingOver(zone, false).toPoint(160, 100), juce::Point<int>(500, 490));
    EXPECT_EQ(mappingOver(zone, false).toPoint(0, 0), juce::Point<int>(550, 490));
}

TEST(ZoneMapping, RangesOfOneValueAndRowsOfNoWidthHaveNoMapping)
{
    // Both conversions divide by the width of a parameter's range, so a range with equal ends has
    // to give no result instead of a division by zero.
    MicZoneDefinition zone;
    auto mapping = mappingOver(zone);
    mapping.distanceMaximum = mapping.distanceMinimum;
    EXPECT_FALSE(mapping.toPoint(0, 0).has_value());
    mapping = mappingOver(zone);
    mapping.centreMaximum = mapping.centreMinimum;
    EXPECT_FALSE(mapping.toPoint(0, 0).has_value());
    // Read as one statement: with proper ranges the disabled mapping does have a point.
    EXPECT_FALSE(mappingOver(zone, false).toPoint(0, 0).has_value() == false);

    // |T + (B - T) t| = 0: a zone whose top row has no width, at the top row.
    zone.topHalfWidth = 0;
    EXPECT_FALSE(mappingOver(zone).toValues({550, 540}).has_value());
    // One pixel lower the row already has a width, 400 / 160 = 2.5, so a share of it can be
    // computed again.
    EXPECT_TRUE(mappingOver(zone).toValues({550, 541}).has_value());
    zone.topHalfWidth = 50;
    zone.height = 0;
    // With no height there is no way to turn y into a distance, whatever the row's width.
    EXPECT_FALSE(mappingOver(zone).toValues({550, 540}).has_value());
}

TEST(MicConstrainer, HoldsTheFloorPointInsideTheZone)
{
    // The row is held first, since the permitted width depends on it. (0, 0) moves to y = 540,
    // where the row is 50 wide, and so to x = 500. (300, 620) keeps its row, halfway down with a
    // width of 225, and is stopped at 550 - 225 = 325. The speaker's axis at 550 is the other
    // border, and the point does not cross it.
    MicZoneDefinition zone;
    struct Case
    {
        bool rightSide;
        juce::Point<int> asked, held;
    } cases[] = {
        {false, {400, 600}, {400, 600}}, {false, {100, 900}, {150, 700}}, {false, {900, 620}, {550, 620}},
        {false, {0, 0}, {500, 540}},     {false, {300, 620}, {325, 620}}, {true, {1200, 700}, {950, 700}},
        {true, {100, 600}, {550, 600}},  {true, {700, 500}, {600, 540}},
    };
    for (const auto& c : cases)
    {
        zone.rightSide = c.rightSide;
        auto point = c.asked;
        // The constrainer changes the point in place, which is why the case's value is copied
        // first.
        MicPlacement::MicConstrainer{&zone}(point);
        EXPECT_EQ(point, c.held) << c.asked.toString() << (c.rightSide ? " right" : " left");
    }
}

// The views made by the tests are given plain pointers to the parameter tree and the handler. They
// are locals of the test bodies, so they are gone before these members are destroyed.
class RecordingSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ecosystemgui::CabinetPictureCache::getInstance().clear();
        CabinetValues left;
        left.name = "Left 1x12";
        leftCabinet = handler.add(left);
        // A copy of the left cabinet, differing only in name and speaker positions. Both of its
        // speakers lie beyond the side thresholds, so its zone falls on the right.
        CabinetValues right = left;
        right.name = "Right 2x12";
        right.front = {230.0f, 210.0f};
        right.back = {200.0f, 200.0f};
        rightCabinet = handler.add(right);
    }

    // The view takes its zone and picture from the handler's current cabinet, so a test that needs
    // one makes it current before calling this.
    std::unique_ptr<RecordingSet> makeView()
    {
        auto view = std::make_unique<RecordingSet>(root.get(), folder, &handler);
        return view;
    }

    model::NumericalParameter<int>& mic(int index, const char* name)
    {
        // Indices start at 0 while the names start at 1: index 0 is "mic-1".
        return intOf(*root,
                     (juce::String("simulation/miking/mic-") + juce::String(index + 1) + "/" + name).toRawUTF8());
    }

    // Drags the stand of the placement by the offset, as the mouse would.
    static void drag(MicPlacement& placement, juce::Point<int> by)
    {
        auto& frame = placement.getDraggable();
        const juce::Point<float> from((float) (frame.getWidth() / 2), (float) (frame.getHeight() / 2));
        // Positions are relative to the dragged frame. The press point stays the same for the
        // three events, so the distance the drag measures is exactly the requested offset.
        const auto event = [&frame](juce::Point<float> at, juce::Point<float> down, bool dragged)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &frame, &frame,
                                    now, down, now, 1, dragged);
        };
        frame.mouseDown(event(from, from, false));
        frame.mouseDrag(event(from + by.toFloat(), from, true));
        frame.mouseUp(event(from + by.toFloat(), from, true));
    }

    ScopedArtwork artwork;
    ScriptedCabinetHandler handler;
    ecosystem::Cabinet* leftCabinet = nullptr;
    ecosystem::Cabinet* rightCabinet = nullptr;
    std::unique_ptr<model::ParameterSet> root = simulationModel();
};

TEST_F(RecordingSetTest, BuildsItsChildrenInOrderAndTheZoneFromTheCabinet)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& cabinet = view->getCabinetComponent();
    ASSERT_EQ(view->getNumChildComponents(), 6);
    // Child order is drawing order: the cabinet lies at the bottom with the shadow directly over
    // it, and what comes later is painted on top of both.
    EXPECT_EQ(view->getIndexOfChildComponent(&cabinet), 0);
    EXPECT_EQ(view->getIndexOfChildComponent(&view->getShadow()), 1);
    EXPECT_EQ(view->getLeftArrow().getPosition(), juce::Point<int>(110, 380));
    EXPECT_EQ(view->getRightArrow().getRight(), 990);
    EXPECT_GT(view->getRightArrow().getWidth(), 0);
    EXPECT_GE(view->getWidth(), MicPlacement::width);
    EXPECT_GE(view->getHeight(), MicPlacement::height);

    // 120 from the left, the cabinet from 40: 80 pixels to the edge at scale 1; on the left.
    EXPECT_FALSE(view->getZone().rightSide);
    EXPECT_EQ(view->getZone().topHalfWidth, 80);
    // The picture is placed so that the speaker's column falls on x = 550 and the floor offset of
    // 340 on y = 530.
    EXPECT_EQ(cabinet.getBounds(), juce::Rectangle<int>(550 - 120, 530 - 340, 341, 360));
    EXPECT_EQ(cabinet.getImage().getBounds(), juce::Rectangle<int>(0, 0, 341, 360));
    EXPECT_EQ(cabinet.getNameLabel().getBounds(), cabinet.getLocalBounds());
    EXPECT_EQ(cabinet.getNameLabel().getLabel().getText(), "Left 1x12");
    EXPECT_FALSE(cabinet.getNameLabel().getLabel().isVisible()); // not shown until the pointer comes
    EXPECT_EQ(cabinet.getNameLabel().getLabel().getFont().getHeight(), 64.0f);

    // The other cabinet's speaker is right of 175: the zone turns right, the stands mirror.
    handler.makeCurrent(rightCabinet);
    EXPECT_TRUE(view->getZone().rightSide);
    EXPECT_EQ(view->getZone().topHalfWidth, 71); // 341 - 40 - 230
    auto& placement = view->getPlacement(0);
    // With distance and center at 0 the stand is on the speaker's axis in the top row, a point
    // that is the same for a left and a right zone.
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(550, 540));
    const auto stand = placement.getStand().getBounds();
    // The mirrored stand has its floor point measured from the opposite corner. If the anchor
    // stayed where it was, the stand would jump sideways when the zone changes sides.
    EXPECT_EQ(placement.getDraggable().getAnchorPosition(),
              juce::Point<int>(stand.getWidth() - MicPlacement::hotSpotX, stand.getHeight() - MicPlacement::hotSpotY));
    // The shadow covers the zone's full extent, 400 wide at the bottom row and 160 high. It starts
    // at the axis because this zone opens to the right; a left one would end there.
    EXPECT_EQ(view->getShadow().getBounds(), juce::Rectangle<int>(550, 540, 400, 160));
    // The pole follows the speaker's height: 340 - 210 above the floor.
    EXPECT_EQ(placement.getStand().getPoleLength(), 130 - 50);
}

TEST_F(RecordingSetTest, ADragStopsAtTheZonesBorderAndWritesDistanceBeforeCenter)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& placement = view->getPlacement(0);
    ASSERT_EQ(placement.getHotSpot(), juce::Point<int>(550, 540));

    std::vector<std::pair<juce::String, int>> writes;
    auto& distance = mic(0, "distance");
    auto& center = mic(0, "center");
    // The observers record each change as it happens, so both the number of writes and their order
    // can be checked. The order matters because center is a share of a row's width, and the row is
    // known only from the distance.
    common::ObserverFunction<model::ParameterValueChangedEvent> d(
        distance,
        [&](const auto&) {
            writes.push_back({"distance", distance.getValue()});
        });
    common::ObserverFunction<model::ParameterValueChangedEvent> c(center,
                                                                  [&](const auto&) {
                                                                      writes.push_back({"center", center.getValue()});
                                                                  });

    drag(placement, {-100, 80}); // inside: to (450, 620), snapped to the place of the values written
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(449, 620)); // 80 + 320 / 2 = 240 wide: 42 % is 101
    EXPECT_EQ(distance.getValue(), 80);
    EXPECT_EQ(center.getValue(), 42); // 100 of the row's 80 + (400 - 80) / 2
    // One write per parameter for the whole drag: moving the stand to the place of the written
    // values must not cause further writes.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, "distance");
    EXPECT_EQ(writes[1].first, "center");

    writes.clear();
    drag(placement, {-2000, 2000}); // far beyond the bottom-left corner
    // The request is held at the zone's corner before it becomes values, so both parameters end
    // exactly at their maximum.
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(150, 700));
    EXPECT_EQ(distance.getValue(), distanceMaximum);
    EXPECT_EQ(center.getValue(), centreMaximum);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, "distance");

    writes.clear();
    drag(placement, {3000, -3000}); // beyond the cabinet: the speaker's axis, the top row
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(550, 540));
    EXPECT_EQ(distance.getValue(), 0);
    EXPECT_EQ(center.getValue(), 0);
    // Looks at what was written along the way too, since a value outside the range must not appear
    // even for a moment.
    for (const auto& [name, value] : writes)
        EXPECT_TRUE(value >= 0 && value <= (name == "distance" ? distanceMaximum : centreMaximum)) << name << value;
}

TEST_F(RecordingSetTest, ValuesFromElsewhereMoveTheStandWithinTheRanges)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& placement = view->getPlacement(0);
    mic(0, "distance").setValue(distanceMaximum);
    // A center of 140 puts the stand where 100 would, at the end of the bottom row, 550 - 400 =
    // 150. The distance of -20 further down likewise counts as 0.
    mic(0, "center").setValue(centreMaximum + 40); // from a preset, beyond the range
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(150, 700));
    mic(0, "distance").setValue(-20);
    mic(0, "center").setValue(0);
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(550, 540));
}

TEST_F(RecordingSetTest, TheViewPointMovesAFrontStandBehindTheCabinetOutOfReachAndBack)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& placement = view->getPlacement(0);
    auto& cabinet = view->getCabinetComponent();
    // The stand is moved off the axis so that a change of zone width shows in its position: at
    // distance 0 the front row is 80 wide, which puts it at (470, 540).
    mic(0, "center").setValue(centreMaximum);
    ASSERT_TRUE(placement.isOnViewedSide());
    // A higher child index is painted later, so the stand is in front of the cabinet here and must
    // drop below it once the rear is viewed.
    ASSERT_GT(view->getIndexOfChildComponent(&placement), view->getIndexOfChildComponent(&cabinet));
    const auto front = placement.getHotSpot();

    intOf(*root, "simulation/view-point").setValue(1);
    EXPECT_TRUE(view->isBackView());
    EXPECT_EQ(cabinet.getBackView(), 1);
    EXPECT_FALSE(placement.isOnViewedSide());
    EXPECT_FALSE(placement.getDraggable().isDraggingEnabled());
    EXPECT_LT(view->getIndexOfChildComponent(&placement), view->getIndexOfChildComponent(&cabinet));
    // The rear speaker of the left cabinet at 130: the zone's top row is 90 wide.
    EXPECT_EQ(view->getZone().topHalfWidth, 90);
    // Out of view the stand uses only the top row and stands 50 pixels above it. Center is still
    // at its maximum, so the offset is the full 90, giving (460, 490).
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(550 - 90, 540 - 50));
    // A drag does nothing there.
    drag(placement, {-50, 50});
    EXPECT_EQ(placement.getHotSpot(), juce::Point<int>(460, 490));
    // The parameter keeps its value while the stand is out of reach, and this is what lets it
    // return to the same place later.
    EXPECT_EQ(mic(0, "center").getValue(), centreMaximum);

    // A microphone at the rear is the one in view now.
    mic(1, "position").setValue(0);
    // Position 0 is the rear and 1 the front, so with the rear in view only the second microphone
    // can be dragged and it is drawn over the cabinet.
    EXPECT_TRUE(view->getPlacement(1).isOnViewedSide());
    EXPECT_GT(view->getIndexOfChildComponent(&view->getPlacement(1)), view->getIndexOfChildComponent(&cabinet));

    intOf(*root, "simulation/view-point").setValue(0);
    EXPECT_TRUE(placement.isOnViewedSide());
    EXPECT_TRUE(placement.getDraggable().isDraggingEnabled());
    EXPECT_GT(view->getIndexOfChildComponent(&placement), view->getIndexOfChildComponent(&cabinet));
    // Nothing about the first view was stored: the same center and the front zone's width lead to
    // the same point.
    EXPECT_EQ(placement.getHotSpot(), front);
    EXPECT_FALSE(view->getPlacement(1).isOnViewedSide());
}

TEST_F(RecordingSetTest, OnlyADynamicMicrophoneTurnsWithItsOffset)
{
    handler.setMicrophoneType(0, 1);
    handler.setMicrophoneType(1, 2);
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& stand = view->getPlacement(0).getStand();
    EXPECT_EQ(stand.getMicrophoneType(), 1);
    EXPECT_EQ(stand.getMicrophoneAngle(), 0);
    mic(0, "center").setValue(centreMaximum);
    EXPECT_EQ(stand.getMicrophoneAngle(), 45);
    EXPECT_FALSE(stand.getMicrophone().getTransform().isIdentity());
    mic(0, "center").setValue(centreMaximum / 3); // 33 x 45 / 100, whole degrees
    // The angle is cut to whole degrees: 33 x 45 / 100 = 14.85 gives 14, not 15.
    EXPECT_EQ(stand.getMicrophoneAngle(), 14);

    // Kept to compare with the next type's picture. The loop updates it on each round, so type 2
    // is compared with type 1 and type 0 with type 2.
    auto picture = stand.getMicrophone().getImage().getPixelData();
    for (int type : {2, 0})
    {
        handler.setMicrophoneType(0, type);
        EXPECT_NE(stand.getMicrophone().getImage().getPixelData(), picture) << type; // another kind's picture
        picture = stand.getMicrophone().getImage().getPixelData();
        // At full offset a dynamic microphone would stand at 45 degrees, so an angle of 0 here
        // cannot come from a small center value.
        mic(0, "center").setValue(centreMaximum);
        EXPECT_EQ(stand.getMicrophoneType(), type);
        EXPECT_EQ(stand.getMicrophoneAngle(), 0) << type;
        EXPECT_TRUE(stand.getMicrophone().getTransform().isIdentity()) << type;
    }
    // The other index's event leaves this stand alone.
    handler.setMicrophoneType(1, 1);
    EXPECT_EQ(stand.getMicrophoneType(), 0);
    EXPECT_EQ(view->getPlacement(1).getStand().getMicrophoneType(), 1);
}

TEST_F(RecordingSetTest, TheSecondStandShowsOnlyWhileTheSpeakerModeIsZero)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    EXPECT_TRUE(view->getPlacement(1).isVisible());
    // Mode 0 comes last so that the second stand is also seen to return, and not only to
    // disappear. The first stand stays visible throughout.
    for (int mode : {1, 2, 0})
    {
        intOf(*root, "speaker_mode").setValue(mode);
        EXPECT_EQ(view->getPlacement(1).isVisible(), mode == 0) << mode;
        EXPECT_TRUE(view->getPlacement(0).isVisible());
    }
}

TEST_F(RecordingSetTest, ACabinetThatCannotBeDrawnKeepsThePictureZoneAndStands)
{
    handler.makeCurrent(leftCabinet);
    // The view is first brought into a good state, with the stand at a distance of 80, so that
    // anything a rejected cabinet changes can be told from the starting values.
    auto view = makeView();
    mic(0, "distance").setValue(80);
    const auto bounds = view->getCabinetComponent().getBounds();
    const auto hotSpot = view->getPlacement(0).getHotSpot();
    const auto pole = view->getPlacement(0).getStand().getPoleLength();

    struct Case
    {
        const char* name;
        int heightInPx;
        int heightInCm;
        juce::Point<float> front;
    } cases[] = {
        {"no height in pixels", 0, 76, {230.0f, 210.0f}},
        {"a picture of 40,000 pixels", 1, 100, {230.0f, 210.0f}},
        {"speaker off the canvas", 304, 76, {900.0f, 210.0f}},
    };
    for (const auto& c : cases)
    {
        // Two of the cases place the speaker at 230, which would turn the zone right, so a
        // half-applied cabinet shows at once. A missing picture alone does not make a cabinet
        // unusable, so it is the values that cause the rejection.
        CabinetValues v;
        v.name = c.name;
        v.heightInPx = c.heightInPx;
        v.heightInCm = c.heightInCm;
        v.front = c.front;
        v.pictures = false;
        handler.makeCurrent(handler.add(v));
        EXPECT_EQ(view->getCabinetComponent().getBounds(), bounds) << c.name;
        EXPECT_FALSE(view->getZone().rightSide) << c.name;
        EXPECT_EQ(view->getZone().topHalfWidth, 80) << c.name;
        EXPECT_EQ(view->getPlacement(0).getHotSpot(), hotSpot) << c.name;
        EXPECT_EQ(view->getPlacement(0).getStand().getPoleLength(), pole) << c.name;
        // The name stays with the picture still on screen, although the handler's current cabinet
        // is already the new one.
        EXPECT_EQ(view->getCabinetComponent().getNameLabel().getLabel().getText(), "Left 1x12") << c.name;
    }

    // A microphone parameter of one value has no mapping: the stand stays.
    auto& centre = mic(1, "center");
    // The range is narrowed before the second view is built, so that view has no mapping for this
    // stand from the beginning.
    centre.setRange(5, 5);
    auto other = makeView();
    const auto before = other->getPlacement(1).getHotSpot();
    centre.setValue(5);
    // With a usable center range this write would move the stand to another row. Here it has no
    // point to go to, so it stays where the view first put it.
    mic(1, "distance").setValue(100);
    EXPECT_EQ(other->getPlacement(1).getHotSpot(), before);
}

TEST_F(RecordingSetTest, ArrowsAndWheelStepThroughTheCabinets)
{
    auto view = makeView();
    view->getRightArrow().triggerClick();
    // triggerClick only posts the click, so the message loop has to run for a moment. Without it
    // the check below would pass even if the arrow did select something.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(handler.selections.empty()); // no current cabinet: the arrows wait

    handler.makeCurrent(leftCabinet);
    // Calling the handler directly takes effect at once and needs no message loop. The two
    // cabinets follow each other in the order they were added: right goes to the next, left to the
    // previous.
    view->getRightArrow().onClick();
    EXPECT_EQ(handler.getCurrentCabinet(), rightCabinet);
    view->getLeftArrow().onClick();
    EXPECT_EQ(handler.getCurrentCabinet(), leftCabinet);

    auto& cabinet = view->getCabinetComponent();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    const auto e = guitest::mouseEvent(cabinet, {10.0f, 10.0f}, {10.0f, 10.0f}, false);
    cabinet.mouseWheelMove(e, wheel); // up: the previous one, wrapping
    EXPECT_EQ(handler.getCurrentCabinet(), rightCabinet);
    // Down goes to the next cabinet. The right one is the last of the two, so the step wraps to
    // the first.
    wheel.deltaY = -1.0f;
    cabinet.mouseWheelMove(e, wheel);
    EXPECT_EQ(handler.getCurrentCabinet(), leftCabinet);
}

TEST_F(RecordingSetTest, OnlyTheDrawnPartsCatchTheMouse)
{
    handler.makeCurrent(leftCabinet);
    auto view = makeView();
    auto& cabinet = view->getCabinetComponent();
    // The cabinet's box starts 40 pixels in; its transparent margins let clicks through.
    EXPECT_FALSE(cabinet.hitTest(20, 200));
    EXPECT_TRUE(cabinet.hitTest(60, 200));

    auto& placement = view->getPlacement(0);
    const auto hot = placement.getHotSpot();
    const auto pole = placement.getStand().getBounds().getCentreX();
    juce::ignoreUnused(pole);
    // The placement covers much more than its stand, so it has to refuse points where nothing is
    // drawn; otherwise it would take the clicks meant for the cabinet beneath. The floor point is
    // in the placement's own coordinates, so it can be passed to hitTest directly.
    EXPECT_TRUE(placement.hitTest(hot.x, hot.y - 60));        // the pole above the floor point
    EXPECT_FALSE(placement.hitTest(hot.x + 120, hot.y - 60)); // beside the pole
    EXPECT_FALSE(placement.hitTest(5, 5));                    // far from the stand
}
} // namespace
