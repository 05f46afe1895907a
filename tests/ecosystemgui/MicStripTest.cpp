/*
 * Checks the microphone strip: its background, screen, switch, knobs, keys, fader and engraving,
 * each bound to a parameter set or to the cabinet handler. The fixture gives both strip indexes
 * pictures of their own colours and a parameter set each, so a mix-up between the two shows as a
 * wrong colour or a wrong value. Clicks and wheel steps on the screen go to the handler, which
 * records them and announces the new microphone, and the screen takes its name from there. The
 * last test draws two strips with the real artwork.
 */
#include "ecosystemgui/MicStrip.h"

#include "PickerFixtures.h"

#include "gui/BackgroundImage.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"

#include <gtest/gtest.h>

namespace
{
using pickertest::PickerCabinetHandler;

const juce::Colour screenOn(0xff20c040), screenOff(0xff303030);
const juce::Colour backgrounds[] = {juce::Colour(0xff402010), juce::Colour(0xff104020)};
const juce::Colour engravings[] = {juce::Colour(0xffa0a000), juce::Colour(0xff00a0a0)};

// The test pictures are of one colour throughout, so the corner pixel is enough. An image that
// failed to load gives transparent black and matches none of the colours above.
juce::Colour colourOf(const gui::BackgroundImage& image)
{
    return image.getImage().isValid() ? image.getImage().getPixelAt(0, 0) : juce::Colours::transparentBlack;
}

// Strips on pictures of their own colours (in "strip"), over a handler whose current cabinet
// has three microphones.
class MicStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i : {0, 1})
        {
            resources.addPng("strip/background_" + juce::String(i) + ".png", 164, 640, backgrounds[i]);
            resources.addPng("strip/engravement_" + juce::String(i) + ".png", 40, 40, engravings[i]);
        }
        resources.addPng("strip/screen_on.png", 142, 46, screenOn);
        resources.addPng("strip/screen_off.png", 142, 46, screenOff);
        resources.addPng("strip/horizontal_switch_right.png", 106, 28, juce::Colours::red);
        resources.addPng("strip/horizontal_switch_left.png", 106, 28, juce::Colours::blue);
        // The knob and fader pictures are four times as tall as the size in their names, with room
        // for four frames one below the other.
        resources.addPng("strip/large_knob_105x105.png", 105, 105 * 4, juce::Colours::grey);
        resources.addPng("strip/fader_66x307.png", 66, 307 * 4, juce::Colours::grey);
        // Both keys need a picture for off and on, each up and down, which makes eight in all.
        for (auto key : {"mute", "phase"})
            for (auto state : {"off_up", "on_up", "off_down", "on_down"})
                resources.addPng("strip/track_" + juce::String(key) + "_" + state + ".png", 44, 26,
                                 juce::Colours::white);
        for (int i : {0, 1})
            sets[i] = guitest::intSet(i == 0 ? "mic-1" : "mic-2", {{"position", 0, 1, 1},
                                                                   {"distance", 0, 100, 20},
                                                                   {"center", 0, 100, 0},
                                                                   {"mute", 0, 1, 0},
                                                                   {"phase", 0, 1, 0},
                                                                   {"level", 0, 127, 100}});
        cabinet = handler.add({3, "Amber 2x12", 0, 2});
        // The tests start with a current cabinet, so a strip or screen built later has to read its
        // microphone during construction.
        handler.makeCurrent(cabinet);
    }

    // The result of the lookup is dereferenced unchecked, so the name must be one of the integer
    // parameters listed in SetUp.
    model::NumericalParameter<int>& param(int index, const char* name)
    {
        return *sets[index]->getParameterAs<model::NumericalParameter<int>>(name);
    }

    // Sends only the release of the mouse, the event on which the screen decides between click and
    // drag. A drag spans 40 pixels, from x 20 to x 60, and both ends lie inside the 142 x 46
    // screen, so it is refused for being a drag and not for leaving the screen.
    void click(juce::Component& component, bool dragged = false)
    {
        component.mouseUp(guitest::mouseEvent(component, {20.0f, 20.0f}, {dragged ? 60.0f : 20.0f, 20.0f}, dragged));
    }

    guitest::ScopedResources resources;
    // The strips get plain pointers to these sets. They are locals of the tests and so are gone
    // before the fixture frees the sets.
    std::unique_ptr<model::ParameterSet> sets[2];
    PickerCabinetHandler handler;
    ecosystem::Cabinet* cabinet = nullptr;
};

TEST_F(MicStripTest, TheStripTakesItsIndexsPicturesAndPlacesItsControls)
{
    ecosystemgui::MicStrip strip(1, sets[1].get(), "strip", &handler);
    EXPECT_EQ(strip.getMicrophoneIndex(), 1);
    EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(0, 0, 164, 640));

    const auto children = strip.getOwnedComponents();
    // The checks below address the children by position, so their order is part of what is tested
    // and the count is asserted first.
    ASSERT_EQ(children.size(), 9u);
    auto* background = dynamic_cast<gui::BackgroundImage*>(children[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(colourOf(*background), backgrounds[1]);
    EXPECT_EQ(children[1], strip.getScreen());
    EXPECT_EQ(strip.getScreen()->getPosition(), juce::Point<int>(12, 49));
    EXPECT_EQ(strip.getScreen()->getMicrophoneIndex(), 1);

    auto* positionSwitch = dynamic_cast<gui::IntParameterMultiStateKnob*>(children[2]);
    ASSERT_NE(positionSwitch, nullptr);
    EXPECT_EQ(positionSwitch->getPosition(), juce::Point<int>(29, 105));
    // "position" 1 (the front) throws the lever to the left.
    EXPECT_EQ(colourOf(*positionSwitch), juce::Colours::blue);
    // Changed on the parameter and not on the switch, to show that the picture follows the model.
    param(1, "position").setValue(0);
    EXPECT_EQ(colourOf(*positionSwitch), juce::Colours::red);

    ASSERT_NE(dynamic_cast<gui::IntParameterKnob*>(children[3]), nullptr);
    EXPECT_EQ(children[3]->getBounds().getCentre(), juce::Point<int>(60, 193));
    EXPECT_EQ(children[4]->getBounds().getCentre(), juce::Point<int>(60, 283));
    EXPECT_EQ(children[5]->getBounds().getCentre(), juce::Point<int>(92, 493));
    // The second key sits 40 pixels straight below the first.
    EXPECT_EQ(children[6]->getPosition(), children[5]->getPosition() + juce::Point<int>(0, 40));
    ASSERT_NE(dynamic_cast<gui::IntParameterFader*>(children[7]), nullptr);
    EXPECT_EQ(children[7]->getPosition(), juce::Point<int>(12, 310));
    auto* engraving = dynamic_cast<gui::BackgroundImage*>(children[8]);
    ASSERT_NE(engraving, nullptr);
    EXPECT_EQ(colourOf(*engraving), engravings[1]);
    EXPECT_EQ(engraving->getBounds().getCentre(), juce::Point<int>(90, 430));
    // The engraving covers x 70 to 110 and y 410 to 450. That overlaps the fader, which starts at
    // x 12 and is 66 wide, so the engraving has to let the mouse through.
    bool self = true, children8 = true;
    engraving->getInterceptsMouseClicks(self, children8);
    EXPECT_FALSE(self);

    // The knobs and keys write their own parameters of the set.
    auto& distance = dynamic_cast<gui::IntParameterKnob&>(*children[3]);
    param(1, "distance").setValue(70);
    EXPECT_EQ(distance.getValue(), 70);
    auto& mute = dynamic_cast<gui::IntParameterMultiStateKnob&>(*children[5]);
    // This goes from control to parameter, where the knob above went from parameter to control.
    // The other strip's set must stay as it was.
    mute.setState(1, true);
    EXPECT_EQ(param(1, "mute").getValue(), 1);
    EXPECT_EQ(param(0, "mute").getValue(), 0);

    ecosystemgui::MicStrip first(0, sets[0].get(), "strip", &handler);
    EXPECT_EQ(colourOf(*dynamic_cast<gui::BackgroundImage*>(first.getOwnedComponents()[0])), backgrounds[0]);
    EXPECT_EQ(colourOf(*dynamic_cast<gui::BackgroundImage*>(first.getOwnedComponents()[8])), engravings[0]);
}

TEST_F(MicStripTest, AMutedScreenIsDarkDimmedAndTakesNoClickOrWheel)
{
    // The screen is built without its strip, so its bounds are simply those of its 142 x 46
    // picture.
    ecosystemgui::MicStrip::Screen screen(0, sets[0].get(), "strip", &handler);
    auto* image = dynamic_cast<gui::IntParameterImage*>(screen.getOwnedComponents().at(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(screen.getBounds(), juce::Rectangle<int>(0, 0, 142, 46));
    EXPECT_EQ(screen.getLabel().getText(), "Dyn 57");
    // Reads the colour anew on each call, so the same check serves before, during and after
    // muting.
    auto alpha = [&screen] { return screen.getLabel().findColour(juce::Label::textColourId).getFloatAlpha(); };

    EXPECT_EQ(colourOf(*image), screenOn);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);

    param(0, "mute").setValue(1);
    EXPECT_EQ(colourOf(*image), screenOff);
    // A colour stores its alpha in 8 bits, so a dimming to 0.3 becomes 77 / 255, about 0.302.
    EXPECT_NEAR(alpha(), 77.0f / 255.0f, 1.0e-3);
    {
        // An answer is ready in case a menu opens, so a click that got through would show up both
        // in the list of menus and in the handler's settings.
        pickertest::ScopedMenuAnswer answer(2);
        click(screen);
        screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false),
                              pickertest::wheelBy(-1.0f));
        screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false),
                              pickertest::wheelBy(1.0f));
        EXPECT_TRUE(answer.shown.empty());
    }
    EXPECT_TRUE(handler.microphoneSettings.empty());
    EXPECT_EQ(screen.getLabel().getText(), "Dyn 57");

    // Unmuting has to undo both effects, the dark picture and the dimmed text.
    param(0, "mute").setValue(0);
    EXPECT_EQ(colourOf(*image), screenOn);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

TEST_F(MicStripTest, AClickListsTheMicrophonesAndTheChoiceSetsOnlyItsOwnIndex)
{
    ecosystemgui::MicStrip strip(1, sets[1].get(), "strip", &handler);
    auto& screen = *strip.getScreen();
    // The menu ids start at 1, because a popup menu returns 0 when it is dismissed. An id is
    // therefore the position in the cabinet's list plus 1.
    const std::vector<std::pair<int, juce::String>> items{{1, "Dyn 57"}, {2, "Ribbon 121"}, {3, "Cond 87"}};
    EXPECT_EQ(pickertest::menuItems(screen.createMenu()), items);
    const auto menu = screen.createMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        EXPECT_TRUE(it.getItem().isEnabled);
        EXPECT_FALSE(it.getItem().isTicked);
    }

    // Choice 1 picks the microphone that is already set, and it still goes to the handler as a
    // setting.
    for (int choice : {0, 1, 2, 3})
    {
        SCOPED_TRACE(choice);
        // Emptied on each round, so that the size check below counts this choice alone.
        handler.microphoneSettings.clear();
        pickertest::ScopedMenuAnswer answer(choice);
        click(screen);
        ASSERT_EQ(answer.shown.size(), 1u);
        EXPECT_EQ(answer.shown[0], items);
        if (choice == 0)
        {
            EXPECT_TRUE(handler.microphoneSettings.empty());
            // A dismissed menu has no item, and the lookups below would use position -1.
            continue;
        }
        ASSERT_EQ(handler.microphoneSettings.size(), 1u);
        EXPECT_EQ(handler.microphoneSettings[0].first, 1);
        EXPECT_EQ(handler.microphoneSettings[0].second, handler.microphone(choice - 1));
        EXPECT_EQ(screen.getLabel().getText(), items[(size_t) choice - 1].second);
    }
    // The strip has index 1, so the choices made above must leave the microphone of index 0 alone.
    EXPECT_EQ(handler.getMicrophone(0), handler.microphone(0));
}

TEST_F(MicStripTest, ADragOrAMissingCabinetOpensNoMenu)
{
    ecosystemgui::MicStrip::Screen screen(0, sets[0].get(), "strip", &handler);
    // Would choose the second microphone if a menu opened, so an unwanted menu could not pass
    // unnoticed.
    pickertest::ScopedMenuAnswer answer(2);
    click(screen, true);
    EXPECT_TRUE(answer.shown.empty());

    handler.makeCurrent(nullptr);
    // Without a cabinet there are no microphones to list; the menu is empty and the click below
    // does not show it.
    EXPECT_TRUE(screen.createMenu().getNumItems() == 0);
    click(screen);
    screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false), pickertest::wheelBy(-1.0f));
    EXPECT_TRUE(answer.shown.empty());
    EXPECT_TRUE(handler.microphoneSettings.empty());
    // The last name stays.
    EXPECT_EQ(screen.getLabel().getText(), "Dyn 57");
}

TEST_F(MicStripTest, TheWheelStepsBackForAPositiveDeltaAndForwardOtherwise)
{
    ecosystemgui::MicStrip::Screen screen(1, sets[1].get(), "strip", &handler);
    // Starting from position 0 of three, the steps go 1, 2, then round to 0 for the zero delta,
    // back round to 2 and down to 1. Only the sign of the delta matters: -0.5 and 0.25 move a full
    // position just as -1 and 1 do.
    const struct
    {
        float delta;
        int expected; // position in the cabinet's list after the step
    } steps[] = {{-1.0f, 1}, {-0.5f, 2}, {0.0f, 0}, {1.0f, 2}, {0.25f, 1}};
    for (const auto& step : steps)
    {
        screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false),
                              pickertest::wheelBy(step.delta));
        // back() needs at least one entry, so this is asserted before the two checks.
        ASSERT_FALSE(handler.microphoneSettings.empty());
        EXPECT_EQ(handler.microphoneSettings.back().first, 1);
        EXPECT_EQ(handler.microphoneSettings.back().second, handler.microphone(step.expected)) << step.delta;
    }
    EXPECT_EQ(handler.microphoneSettings.size(), 5u);
    EXPECT_EQ(handler.getMicrophone(0), handler.microphone(0));
}

TEST_F(MicStripTest, OnlyAChangeOfItsOwnIndexRenamesTheScreen)
{
    ecosystemgui::MicStrip::Screen first(0, sets[0].get(), "strip", &handler);
    ecosystemgui::MicStrip::Screen second(1, sets[1].get(), "strip", &handler);
    // Both screens listen to the same handler and both start on "Dyn 57", so the index in the
    // announcement is what has to tell them apart.
    handler.announceMicrophone(0, handler.microphone(2));
    EXPECT_EQ(first.getLabel().getText(), "Cond 87");
    EXPECT_EQ(second.getLabel().getText(), "Dyn 57");
    handler.announceMicrophone(1, handler.microphone(1));
    EXPECT_EQ(first.getLabel().getText(), "Cond 87");
    EXPECT_EQ(second.getLabel().getText(), "Ribbon 121");
}

TEST_F(MicStripTest, WithoutAHandlerTheScreenStaysEmpty)
{
    // The handler may be null: the strip is still built, its screen shows no name, and a click has
    // no list to offer.
    ecosystemgui::MicStrip strip(0, sets[0].get(), "strip", nullptr);
    pickertest::ScopedMenuAnswer answer(1);
    click(*strip.getScreen());
    EXPECT_TRUE(answer.shown.empty());
    EXPECT_EQ(strip.getScreen()->getLabel().getText(), "");
}

// Both strips on the repository's artwork, the second muted, as they stand in the rack.
TEST(MicStripPicture, TwoStripsOneMuted)
{
    // The resource store is shared by the whole process. It is pointed at the artwork before the
    // strips load their pictures, and cleared at the end so that later tests do not find it.
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
    common::ScopedServiceScope scope;
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    PickerCabinetHandler handler;
    handler.makeCurrent(handler.add({3, "Amber 2x12", 0, 2}));
    // Announced before the strips exist, so the second one has to read "Ribbon 121" when it is
    // built.
    handler.announceMicrophone(1, handler.microphone(1));
    std::unique_ptr<model::ParameterSet> sets[2];
    for (int i : {0, 1})
        sets[i] = guitest::intSet(i == 0 ? "mic-1" : "mic-2", {{"position", 0, 1, i == 0 ? 1 : 0},
                                                               {"distance", 0, 100, 35},
                                                               {"center", 0, 100, 60},
                                                               {"mute", 0, 1, i},
                                                               {"phase", 0, 1, 0},
                                                               {"level", 0, 127, 100}});
    const juce::String folder = "ui/default/simulation-flightcase/mic-strip";
    // The rack does not own the strips added to it by reference. It is declared first, so the
    // strips are destroyed before it.
    juce::Component rack;
    auto first = std::make_unique<ecosystemgui::MicStrip>(0, sets[0].get(), folder, &handler);
    auto second = std::make_unique<ecosystemgui::MicStrip>(1, sets[1].get(), folder, &handler);
    second->setTopLeftPosition(first->getRight(), 0);
    rack.addAndMakeVisible(*first);
    rack.addAndMakeVisible(*second);
    // Sized to the right and bottom edges of the second strip, so the snapshot covers both strips
    // side by side.
    rack.setSize(second->getRight(), second->getBottom());
    EXPECT_EQ(first->getWidth(), 164);
    EXPECT_EQ(first->getScreen()->getLabel().getText(), "Dyn 57");
    EXPECT_EQ(second->getScreen()->getLabel().getText(), "Ribbon 121");
    pickertest::writeSnapshot(rack, "h62-mic-strips");
    common::ResourceStore::getInstance().clearSource();
}
} // namespace
