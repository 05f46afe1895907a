/*
 * Checks the three pickers that follow a cabinet handler: the cabinet picture, the microphone
 * picture and the front/back flip. A fixture writes one-coloured pictures to a temporary folder
 * and to the resources, so a test can tell from the centre pixel which picture is shown. The tests
 * change the current cabinet or announce a microphone on the handler, then read bounds, texts and
 * visibility from the components. In the other direction they send wheel events or switch states
 * and read what the handler recorded or the parameter holds.
 */
#include "ecosystemgui/CabinetSelector.h"
#include "ecosystemgui/FlipCabinetComponent.h"
#include "ecosystemgui/MicSelector.h"

#include "PickerFixtures.h"

#include "gui/BackgroundImage.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/MouseOverLabel.h"
#include "gui/MultiStateImage.h"

#include <gtest/gtest.h>

namespace
{
using pickertest::PickerCabinetHandler;
using Cabinet = ecosystem::Cabinet;

// Samples the centre because the drawn cabinet covers it, while the margin of a picture is
// transparent. An invalid image gives transparent black, so a missing picture shows up as a failed
// colour comparison.
juce::Colour centreColour(const juce::Image& image)
{
    return image.isValid() ? image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2)
                           : juce::Colours::transparentBlack;
}

juce::MouseEvent eventOn(juce::Component& component)
{
    return guitest::mouseEvent(component, {5.0f, 5.0f}, {5.0f, 5.0f}, false);
}

// Cabinets with pictures in a folder of the test's own; none is current at first.
class CabinetPickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any picture is written, since writePictures is given no path of its own.
        handler.setPictureFolder(pictures.get());
        amber = handler.add({1, "Amber 2x12", 0, 1});
        // Half the scale: 38 cm on 304 picture pixels.
        birch = handler.add({2, "Birch 1x12", 0, 2, Cabinet::Computer, Cabinet::Ready, 300, 38, 304});
        handler.writePictures(*amber, juce::Colours::orange);
        handler.writePictures(*birch, juce::Colours::green);
        resources.addPng("arcade/mic.png", 120, 200, juce::Colours::grey);
        resources.addPng("arcade/mic_dyn.png", 120, 200, juce::Colours::red);
        resources.addPng("arcade/mic_rib.png", 120, 200, juce::Colours::blue);
        // The switch pictures are 106 pixels wide, which is the middle term of the flip's expected
        // width, 85 + 106 + 85.
        resources.addPng("flip/horizontal_switch_left.png", 106, 28, juce::Colours::white);
        resources.addPng("flip/horizontal_switch_right.png", 106, 28, juce::Colours::black);
        simulation = guitest::intSet("simulation", {{"view-point", 0, 1, 0}});
    }

    // Declared before the handler and therefore destroyed after it, so the folder outlasts the
    // handler that refers to it.
    testsupport::TempFolder pictures;
    guitest::ScopedResources resources;
    PickerCabinetHandler handler;
    // Handed out by handler.add and not deleted here. The tests keep using both pointers after
    // adding more cabinets, so they have to stay valid through later add calls.
    Cabinet* amber = nullptr;
    Cabinet* birch = nullptr;
    std::unique_ptr<model::ParameterSet> simulation;
};

TEST_F(CabinetPickers, TheCabinetSelectorStandsThePictureOnItsBottomEdgeAtTheCommonScale)
{
    ecosystemgui::CabinetSelector selector("", &handler);
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(0, 0, 600, 700));
    EXPECT_EQ(selector.getLabel().getBounds(), juce::Rectangle<int>(50, 350, 500, 200));
    EXPECT_FALSE(selector.getImage().getImage().isValid());

    // Both pictures are centred on the width of 600 with their floor row at y 700. Amber gets x =
    // (600 - 341) / 2 = 129.5, rounded to 130, and y = 700 - 340 = 360; Birch gets x = 214.5,
    // rounded to 215, and y = 700 - 150 = 550. Amber's 20 rows below the floor row fall outside
    // the component.
    const struct
    {
        Cabinet* cabinet;
        juce::Rectangle<int> bounds;
        juce::Colour colour;
    } cases[] = {// 341 x 360 at one pixel per picture pixel, the floor row 340 on the bottom edge.
                 {amber, {130, 360, 341, 360}, juce::Colours::orange},
                 // Half: 171 x 180 (170.5 rounded), the floor row 300 at 150.
                 {birch, {215, 550, 171, 180}, juce::Colours::green}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cabinet->getName());
        handler.makeCurrent(c.cabinet);
        EXPECT_EQ(selector.getImage().getBounds(), c.bounds);
        EXPECT_EQ(centreColour(selector.getImage().getImage()), c.colour);
        EXPECT_EQ(selector.getLabel().getLabel().getText(), c.cabinet->getName());
    }

    // Only the drawn cabinet takes the mouse: not the transparent margin of its picture.
    handler.makeCurrent(amber);
    // Amber's picture starts at (130, 360), so the first two points are its pixels (170, 140) and
    // (5, 140), the latter in the margin. The third point lies above the picture.
    EXPECT_TRUE(selector.hitTest(300, 500));
    EXPECT_FALSE(selector.hitTest(135, 500));
    EXPECT_FALSE(selector.hitTest(300, 100));
}

TEST_F(CabinetPickers, TheCabinetSelectorKeepsItsPictureWithoutACabinetOrWithBrokenMeasurements)
{
    // Made current before the selector exists, so the constructor itself has to pick up the
    // cabinet.
    handler.makeCurrent(amber);
    ecosystemgui::CabinetSelector selector("", &handler);
    const auto shown = selector.getImage().getBounds();
    ASSERT_EQ(shown, juce::Rectangle<int>(130, 360, 341, 360));

    // The last two numbers are a length in centimetres and the picture pixels it spans. Flat would
    // divide by zero, Huge would give 100 cm per pixel against Birch's 0.125, and Negative a scale
    // below zero. The selector ignores the whole change for each of them, name included.
    auto* flat = handler.add({3, "Flat", 0, 1, Cabinet::Unit, Cabinet::Ready, 340, 76, 0});
    auto* huge = handler.add({4, "Huge", 0, 1, Cabinet::Unit, Cabinet::Ready, 340, 1000, 10});
    auto* negative = handler.add({5, "Negative", 0, 1, Cabinet::Unit, Cabinet::Ready, 340, -76, 304});
    // The cast gives the list a single element type; with a bare nullptr beside the pointers the
    // type could not be deduced.
    for (auto* cabinet : {flat, huge, negative, static_cast<Cabinet*>(nullptr)})
    {
        handler.makeCurrent(cabinet);
        EXPECT_EQ(selector.getImage().getBounds(), shown);
        EXPECT_EQ(centreColour(selector.getImage().getImage()), juce::Colours::orange);
        EXPECT_EQ(selector.getLabel().getLabel().getText(), "Amber 2x12");
    }

    // A cabinet whose picture cannot be read shows none, under its name.
    auto* bare = handler.add({6, "Bare", 0, 1});
    // The measurements are usable here and only the picture is absent, because writePictures was
    // not called for this cabinet. The change is therefore carried out, unlike the ones above.
    handler.makeCurrent(bare);
    EXPECT_FALSE(selector.getImage().getImage().isValid());
    EXPECT_EQ(selector.getLabel().getLabel().getText(), "Bare");
}

TEST_F(CabinetPickers, TheWheelSelectsThePreviousCabinetForAPositiveDeltaAndTheNextOtherwise)
{
    auto* cedar = handler.add({3, "Cedar", 1, 3});
    // Birch is the middle of three cabinets, so it has a neighbour in both directions.
    handler.makeCurrent(birch);
    ecosystemgui::CabinetSelector selector("", &handler);
    ecosystemgui::MicSelector microphones("arcade", 0, &handler);
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(1.0f));
    EXPECT_EQ(handler.getCurrentCabinet(), amber);
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(-1.0f));
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(0.0f));
    // From Birch, +1 goes back to Amber, -1 forward to Birch, and 0 counts as forward, to Cedar.
    // makeCurrent leaves no entry in this list, so it holds the wheel's choices alone.
    EXPECT_EQ(handler.selections, (std::vector<Cabinet*>{amber, birch, cedar}));
    EXPECT_EQ(handler.stepsAsked, (std::vector<int>{-1, 1, 1}));
    EXPECT_EQ(selector.getLabel().getLabel().getText(), "Cedar");
}

TEST_F(CabinetPickers, TheMicrophoneSelectorShowsTheKindAndNameOfItsIndexsMicrophone)
{
    ecosystemgui::MicSelector selector("arcade", 1, &handler);
    EXPECT_EQ(selector.getLabel().getBounds(), juce::Rectangle<int>(170, 50, 160, 60));
    // The width is the label's right edge, 170 + 160 = 330, and the height is that of the 120 x
    // 200 picture.
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(0, 0, 330, 200));
    // Both flags start at the opposite of what is expected, so the checks pass only if the call
    // writes them.
    bool self = true, children = false;
    selector.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    selector.getImage().getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    // Without a cabinet: the base picture and no name.
    EXPECT_EQ(selector.getImage().getState(), "");
    EXPECT_EQ(selector.getLabel().getLabel().getText(), "");

    handler.makeCurrent(amber);
    const struct
    {
        int position; // in the cabinet's list: Dyn 57 (type 1), Ribbon 121 (2), Cond 87 (0)
        const char* state;
        juce::Colour colour;
    } cases[] = {{1, "rib", juce::Colours::blue}, {2, "", juce::Colours::grey}, {0, "dyn", juce::Colours::red}};
    for (const auto& c : cases)
    {
        handler.announceMicrophone(1, handler.microphone(c.position));
        EXPECT_EQ(selector.getImage().getState(), c.state);
        EXPECT_EQ(centreColour(selector.getImage().getImage()), c.colour) << c.state;
        EXPECT_EQ(selector.getLabel().getLabel().getText(), handler.microphone(c.position)->getName());
    }
    // A change of the other index reads this index's microphone again.
    handler.announceMicrophone(0, handler.microphone(1));
    // Index 1 still holds position 0, so the ribbon microphone announced for index 0 must not
    // appear here.
    EXPECT_EQ(selector.getImage().getState(), "dyn");

    // The wheel steps this index's microphone.
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(1.0f));
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(-1.0f));
    // The list wraps: from position 0 the positive delta goes to the last position, 2, and the
    // negative one returns from 2 to 0. The size is asserted first because the entries are indexed
    // next.
    ASSERT_EQ(handler.microphoneSettings.size(), 2u);
    EXPECT_EQ(handler.microphoneSettings[0], std::make_pair(1, handler.microphone(2)));
    EXPECT_EQ(handler.microphoneSettings[1], std::make_pair(1, handler.microphone(0)));
    EXPECT_EQ(selector.getImage().getState(), "dyn");

    handler.makeCurrent(nullptr);
    selector.mouseWheelMove(eventOn(selector), pickertest::wheelBy(-1.0f));
    EXPECT_EQ(handler.microphoneSettings.size(), 2u);
}

TEST_F(CabinetPickers, TheFlipIsHiddenWithoutACabinetAndKeepsItsBottomEdge)
{
    ecosystemgui::FlipCabinetComponent flip(simulation.get(), "flip", &handler);
    EXPECT_FALSE(flip.isVisible());
    // Both pictures, the switch between them, the height of a picture + 60.
    EXPECT_EQ(flip.getBounds(), juce::Rectangle<int>(0, -60, 85 + 106 + 85, 150));
    flip.setTopLeftPosition(20, 400);
    // At the start y = -60 and the height of 150 put the bottom at 90. After the move it is 400 +
    // 150 = 550, and the cabinet changes below must leave it there.
    const int bottom = flip.getBottom();

    handler.makeCurrent(amber);
    EXPECT_TRUE(flip.isVisible());
    EXPECT_EQ(flip.getBottom(), bottom);
    EXPECT_EQ(flip.getHeight(), 150);
    ASSERT_NE(flip.getSwitch(), nullptr);
    EXPECT_EQ(flip.getSwitch()->getBounds().getCentre(), flip.getLocalBounds().getCentre());
    // A quarter of the 341 x 360 picture: 360 / 4 = 90, and 341 / 4 = 85.25 gives 85.
    EXPECT_EQ(flip.getFrontPicture().getBounds().getWidth(), 85);
    EXPECT_EQ(flip.getFrontPicture().getBounds().getHeight(), 90);
    EXPECT_EQ(centreColour(flip.getFrontPicture().getImage()), juce::Colours::orange);
    EXPECT_EQ(centreColour(flip.getBackPicture().getImage()), juce::Colours::orange.darker(0.5f));

    handler.makeCurrent(nullptr);
    EXPECT_FALSE(flip.isVisible());
    handler.makeCurrent(birch);
    EXPECT_TRUE(flip.isVisible());
    EXPECT_EQ(flip.getBottom(), bottom);
    EXPECT_EQ(centreColour(flip.getFrontPicture().getImage()), juce::Colours::green);
}

TEST_F(CabinetPickers, TheFlipPlacesThePicturesByTheFloorRowAndTheLabelsBesideThem)
{
    ecosystemgui::FlipCabinetComponent flip(simulation.get(), "flip", &handler);
    // The expected y is 100 minus a quarter of the floor row: 0 gives 100, 400 gives 0 and 340
    // gives 15. A quarter of 343 is 85.75, which counts as 85, so that row gives 15 too.
    const struct
    {
        int yOffset;
        int y;
    } cases[] = {{0, 100}, {400, 0}, {340, 15}, {343, 15}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.yOffset);
        // Set before makeCurrent, so that the layout done on the change reads the new offset.
        amber->yOffset.setValue(c.yOffset);
        handler.makeCurrent(amber);
        EXPECT_EQ(flip.getFrontPicture().getBounds(), juce::Rectangle<int>(0, c.y, 85, 90));
        EXPECT_EQ(flip.getBackPicture().getBounds(), juce::Rectangle<int>(flip.getWidth() - 85, c.y, 85, 90));
        // The 2:1 label boxes fill their pictures' width, left-aligned and centred on the
        // row 75..165 (15 above the pictures' height).
        for (auto* label : {&flip.getFrontLabel(), &flip.getBackLabel()})
        {
            const auto& picture = label == &flip.getFrontLabel() ? flip.getFrontPicture() : flip.getBackPicture();
            EXPECT_EQ(label->getX(), picture.getX());
            EXPECT_EQ(label->getWidth(), 85);
            EXPECT_NEAR(label->getHeight(), 42, 1);
            EXPECT_NEAR(label->getBounds().getCentreY(), 120, 1);
        }
    }
    EXPECT_EQ(flip.getFrontLabel().getText(), "Front");
    EXPECT_EQ(flip.getBackLabel().getText(), "Back");
}

TEST_F(CabinetPickers, TheFlipSwitchOnlyWritesTheViewPoint)
{
    handler.makeCurrent(amber);
    ecosystemgui::FlipCabinetComponent flip(simulation.get(), "flip", &handler);
    auto& viewPoint = *simulation->getParameterAs<model::NumericalParameter<int>>("view-point");
    const auto bounds = flip.getBounds();
    const auto front = flip.getFrontPicture().getBounds();
    guitest::ChangeCounter changes(viewPoint);
    // The parameter starts at 0, so beginning with 1 makes each of the three states a real change
    // and the counter reaches 3.
    for (int expected : {1, 0, 1})
    {
        flip.getSwitch()->setState(expected, true);
        EXPECT_EQ(viewPoint.getValue(), expected);
        EXPECT_EQ(flip.getBounds(), bounds);
        EXPECT_EQ(flip.getFrontPicture().getBounds(), front);
    }
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(handler.selections.empty());
    // The opposite direction: a value set on the parameter moves the switch. It comes after the
    // count was checked, as it is a change too.
    viewPoint.setValue(0);
    EXPECT_EQ(flip.getSwitch()->getValue(), 0);
}
} // namespace
