// The unit's front panels, the room selector and the waveform view: what each shows for its
// parameters, and the lists and wheel stepping of the named values.
#include "GuiTestSupport.h"

#include "gui/ArcadePanels.h"
#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/CombinedValuesImage.h"
#include "gui/Equalizer.h"
#include "gui/IntParameterKnob.h"
#include "gui/Reverb.h"
#include "gui/RoomSelector.h"
#include "gui/SimulationPowerAmplifier.h"
#include "gui/SoftenedIntParameterGauge.h"
#include "gui/ThresholdedImage.h"
#include "gui/TubeWindow.h"
#include "gui/ValueMenu.h"
#include "gui/WaveFormComponent.h"

#include <gtest/gtest.h>

using guitest::intSet;
using guitest::mouseEvent;
using guitest::ScopedMessages;
using guitest::ScopedResources;

namespace
{
using Param = model::NumericalParameter<int>;

// The path may run through nested sets, as in arcade/monitors/output/volume. The reference points
// into the set, so it is good for as long as the set lives. A wrong path or a parameter of another
// type makes the lookup null and is reported with the path.
Param& intOf(model::ParameterSet& set, const juce::String& path)
{
    auto* p = set.getParameterAs<Param>(path);
    EXPECT_NE(p, nullptr) << path;
    return *p;
}

// The items of a menu: id and text.
std::vector<std::pair<int, juce::String>> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    // The iterator starts before the first item, so next() both moves to an item and tells whether
    // there is one. Submenus are not entered, since JUCE's iterator leaves recursion off by
    // default.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().itemID, it.getItem().text);
    return items;
}

// Chooses an item of every menu shown while it lives, and remembers the menus.
struct MenuChooser
{
    // Takes the place of the function that shows value menus, so a test gets an answer at once
    // instead of waiting for a popup. The choice is an item id, not a parameter value: ids start
    // at 1, and 0 is what a dismissed menu returns.
    explicit MenuChooser(int choice)
    {
        // The lambda captures this, so the chooser has to stay where it was built. The shower that
        // was in place is kept for the destructor.
        previous = gui::valuemenu::setShower(
            [this, choice](const juce::PopupMenu& menu, juce::Component&)
            {
                // The items are copied out because the menu is just a reference for the length of
                // this call.
                shown.push_back(itemsOf(menu));
                return choice;
            });
    }
    // Putting the earlier shower back matters because the installed one points into this object,
    // and a later menu would call into a dead chooser. Choosers whose lifetimes nest must
    // therefore end in reverse order, which block scope gives.
    ~MenuChooser() { gui::valuemenu::setShower(previous); }
    gui::valuemenu::Shower previous;
    std::vector<std::vector<std::pair<int, juce::String>>> shown;
};

juce::MouseWheelDetails wheel(float dy)
{
    // The braces zero the remaining fields, so the event has no sideways movement and no reversed,
    // smooth or inertial flag. A positive dy is the wheel turned up.
    juce::MouseWheelDetails details{};
    details.deltaY = dy;
    return details;
}

// The picture a background image shows, by the name of the file it came from: each test
// picture has a colour of its own.
juce::Colour colourOf(const gui::BackgroundImage& image)
{
    // One pixel is enough because the test pictures are a single flat colour. A picture that
    // failed to load gives transparent black, which equals none of the colours the tests draw
    // with.
    return image.getImage().isValid() ? image.getImage().getPixelAt(0, 0) : juce::Colours::transparentBlack;
}
} // namespace

// Gives the two backgrounds different colours, then walks the model parameter through its range
// and checks that the knob's visibility and the background change together.
TEST(SimulationPowerAmplifier, ShowsPresenceOnlyForTheModelsThatHaveIt)
{
    ScopedResources resources;
    ScopedMessages messages;
    resources.addPng("amp/background-no-presence.png", 680, 130, juce::Colours::red);
    resources.addPng("amp/background.png", 680, 130, juce::Colours::green);
    auto set = intSet("power-amp", {{"on-off", 0, 1, 1},
                                    {"model", 0, 7, 3},
                                    {"gain", 0, 127, 0},
                                    {"presence", 0, 127, 0},
                                    {"depth", 0, 127, 0},
                                    {"character", 0, 1, 0}});
    // The panel gets a plain pointer to the set. The set is declared first, so it is destroyed
    // after the panel that works with its parameters.
    gui::simulation::PowerAmplifier amp(set.get(), "amp");
    EXPECT_EQ(amp.getBounds(), juce::Rectangle<int>(0, 0, 680, 130));
    // The background has to be the first component the panel owns, since it is found by that
    // place. If another child came first, the cast would give null and the ASSERT below would stop
    // the test.
    auto* background = dynamic_cast<gui::BackgroundImage*>(amp.getOwnedComponents().front());
    ASSERT_NE(background, nullptr);
    ASSERT_NE(amp.getPresenceKnob(), nullptr);
    EXPECT_EQ(amp.getPresenceKnob()->getPosition(), juce::Point<int>(430, 12));

    // Models 3 and 4 lie on the two sides of the change, 7 is the top of the range, and the step
    // from 7 back to 0 shows that the knob is hidden again and the plain background returns.
    const struct
    {
        int model;
        bool presence;
        juce::Colour background;
    } table[] = {{3, false, juce::Colours::red},
                 {4, true, juce::Colours::green},
                 {7, true, juce::Colours::green},
                 {0, false, juce::Colours::red}};
    for (const auto& row : table)
    {
        intOf(*set, "model").setValue(row.model);
        EXPECT_EQ(amp.getPresenceKnob()->isVisible(), row.presence) << row.model;
        EXPECT_EQ(colourOf(*background), row.background) << row.model;
    }
}

// Follows one window through off, on, menu and wheel. The steps build on each other: the menu
// leaves the model at 7, and the wheel checks at the end start from there.
TEST(TubeWindow, LightsItsTubesAndListsTheModelsOnlyWhileOn)
{
    ScopedResources resources;
    ScopedMessages messages;
    resources.addPng("amp/tubes_6l6_off.png", 120, 60, juce::Colours::black); // sizes the picture
    // The starting model 1 is an EL34 and the window starts switched off, so this is the first
    // picture to be seen. The same model with on-off at 1 takes the file without the _off suffix.
    resources.addPng("amp/tubes_el34_off.png", 120, 60, juce::Colours::darkgrey);
    resources.addPng("amp/tubes_el34.png", 120, 60, juce::Colours::orange);
    resources.addPng("amp/tubes_kt88.png", 120, 60, juce::Colours::yellow);
    auto set = intSet("power-amp", {{"on-off", 0, 1, 0}, {"model", 0, 7, 1}});
    auto& onOff = intOf(*set, "on-off");
    auto& model = intOf(*set, "model");
    gui::TubeWindow window(set.get(), "amp");
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 133, 69));
    ASSERT_NE(window.getTubes(), nullptr);
    // The free height is 69 - 60 = 9, and half of it in whole numbers is 4, so one more pixel is
    // left below the picture than above it.
    EXPECT_EQ(window.getTubes()->getBounds(), juce::Rectangle<int>(0, 4, 120, 60)); // left, centred vertically
    EXPECT_EQ(colourOf(*window.getTubes()), juce::Colours::darkgrey);
    EXPECT_EQ(window.getNameLabel().getText(), "EL34 I");

    // Off: the wheel and clicks change nothing, and no menu shows.
    {
        // Id 3 would set the model to 2, so a menu opened by mistake would show up both in the
        // chooser's list and in the value checked below.
        MenuChooser chooser(3);
        window.mouseWheelMove(mouseEvent(window, {5, 5}, {5, 5}, false), wheel(-1.0f));
        window.mouseUp(mouseEvent(window, {5, 5}, {5, 5}, false));
        EXPECT_TRUE(chooser.shown.empty());
        EXPECT_EQ(model.getValue(), 1);
    }

    // Switching on has to change the picture through the parameter alone; nothing is called on the
    // window between this line and the check.
    onOff.setValue(1);
    EXPECT_EQ(colourOf(*window.getTubes()), juce::Colours::orange);
    {
        // The ids count from 1 while the models count from 0, so id 8 is model 7.
        MenuChooser chooser(8);                                   // the last model
        window.mouseUp(mouseEvent(window, {5, 5}, {5, 5}, true)); // a drag opens nothing
        EXPECT_TRUE(chooser.shown.empty());
        window.mouseUp(mouseEvent(window, {5, 5}, {5, 5}, false));
        // Exactly one menu was recorded, which belongs to the plain click; the drag before it used
        // the same chooser and added nothing.
        ASSERT_EQ(chooser.shown.size(), 1u);
        ASSERT_EQ(chooser.shown[0].size(), 8u);
        EXPECT_EQ(chooser.shown[0][0], std::make_pair(1, juce::String("6L6 I")));
        EXPECT_EQ(chooser.shown[0][7], std::make_pair(8, juce::String("KT88 II")));
        EXPECT_EQ(model.getValue(), 7);
        EXPECT_EQ(window.getNameLabel().getText(), "KT88 II");
        EXPECT_EQ(colourOf(*window.getTubes()), juce::Colours::yellow);
        // Both start as false, so a true value can come from nowhere but the call that fills them
        // in.
        bool self = false, children = false;
        window.getInterceptsMouseClicks(self, children);
        EXPECT_TRUE(self); // takes clicks again after the menu
    }
    {
        // An answer of 0 means no choice. Taken as an item id it would become model -1, so the
        // value staying at 7 shows that it is handled apart.
        MenuChooser dismissed(0);
        window.mouseUp(mouseEvent(window, {5, 5}, {5, 5}, false));
        EXPECT_EQ(model.getValue(), 7);
    }
    // The wheel wraps both ways: down steps up.
    window.mouseWheelMove(mouseEvent(window, {5, 5}, {5, 5}, false), wheel(-1.0f));
    // The model stood at 7, the top of its range, so one step up lands on 0. The opposite turn
    // then goes from 0 back to 7.
    EXPECT_EQ(model.getValue(), 0);
    window.mouseWheelMove(mouseEvent(window, {5, 5}, {5, 5}, false), wheel(1.0f));
    EXPECT_EQ(model.getValue(), 7);
}

// No pictures are written here: the test looks at the number, position, visibility and values of
// the knobs, not at what they draw.
TEST(Equalizer, ShowsTheKnobSetOfItsModeOnSharedBands)
{
    ScopedResources resources;
    auto set = intSet("eq", {{"on-off", 0, 1, 1},
                             {"mode", 0, 2, 0},
                             {"f0", 0, 24, 12},
                             {"f1", 0, 24, 12},
                             {"f2", 0, 24, 12},
                             {"f3", 0, 24, 12},
                             {"f4", 0, 24, 12},
                             {"freq-low", 0, 127, 64},
                             {"freq-f0", 0, 127, 64},
                             {"freq-f1", 0, 127, 64},
                             {"freq-f2", 0, 127, 64},
                             {"freq-f3", 0, 127, 64},
                             {"freq-f4", 0, 127, 64}});
    gui::Equalizer eq(set.get(), "eq");
    ASSERT_EQ(eq.getStandardKnobs().size(), 5u);
    // The custom set has as many knobs as the five f bands and the six freq parameters together.
    // The first five places follow the bands, as the use of index 2 for f2 below shows.
    ASSERT_EQ(eq.getCustomKnobs().size(), 11u);
    // Index 4 is the fifth knob of a row with a step of 89, so x is 213 + 356 = 569. The last
    // custom knob stands in the sixth column of a row with a step of 80, at x = 146 + 400 = 546.
    EXPECT_EQ(eq.getStandardKnobs()[4]->getPosition(), juce::Point<int>(213 + 89 * 4, 93));
    EXPECT_EQ(eq.getCustomKnobs()[10]->getPosition(), juce::Point<int>(146 + 80 * 5, 107));

    // Counts instead of checking single knobs, so a set that is shown or hidden in part fails as
    // well. The cast turns the signed difference type of count_if into the table's int.
    auto visible = [](const std::vector<gui::IntParameterKnob*>& knobs)
    { return (int) std::count_if(knobs.begin(), knobs.end(), [](auto* k) { return k->isVisible(); }); };
    // Mode 2 comes twice with mode 1 in between, so the change is tried in both directions and
    // more than once. Modes 0 and 1 share the standard knobs.
    const std::tuple<int, int, int> table[] = {{0, 5, 0}, {2, 0, 11}, {1, 5, 0}, {2, 0, 11}};
    for (const auto& [mode, standard, custom] : table)
    {
        intOf(*set, "mode").setValue(mode);
        EXPECT_EQ(visible(eq.getStandardKnobs()), standard) << mode;
        EXPECT_EQ(visible(eq.getCustomKnobs()), custom) << mode;
    }

    // A band turned on one set shows at once on the other's knob of that band.
    auto* customBand = eq.getCustomKnobs()[2];
    // Wheel up raises a knob by one, here from 12 to 13, while on the tube window the same turn
    // steps the model down. The knobs meet in the parameter f2: one writes it, and the other shows
    // it without being touched.
    customBand->mouseWheelMove(mouseEvent(*customBand, {5, 5}, {5, 5}, false), wheel(1.0f));
    EXPECT_EQ(intOf(*set, "f2").getValue(), 13);
    EXPECT_EQ(eq.getStandardKnobs()[2]->getValue(), 13);
}

// Builds the nested sets the panel expects, with mute at the root and volume and clipping under
// arcade/monitors/output. Clipping is already 1 when the panel is made, which is the case the clip
// checks depend on.
TEST(ArcadeMasterLevel, LightsTheVuFrameUnlessMutedAndHoldsBackAnOldClip)
{
    ScopedResources resources;
    resources.addPng("level/rack_level.png", 320, 560, juce::Colours::darkgrey);
    resources.addPng("level/vu_frame_on.png", 247, 176, juce::Colours::orange);
    auto root = intSet("calvora", {{"setup-mute", 0, 1, 0}, {"setup-level", 0, 127, 40}});
    auto output = intSet("output", {{"volume", 0, 255, 0}, {"clipping", 0, 1, 1}});
    auto arcade = std::make_unique<model::ParameterSet>("arcade", "");
    auto monitors = std::make_unique<model::ParameterSet>("monitors", "");
    // The sets are joined from the inside out, because each move empties the local pointer. The
    // root ends up owning the whole tree, so later lookups go through paths from the root.
    monitors->addParameterSet(std::move(output));
    arcade->addParameterSet(std::move(monitors));
    root->addParameterSet(std::move(arcade));

    gui::arcade::MasterLevel level(root.get(), "level");
    EXPECT_EQ(level.getBounds(), juce::Rectangle<int>(0, 0, 320, 560));
    EXPECT_TRUE(level.isOpaque());
    // The children are found by their place: the background first and the moving parts second, so
    // the needle and the clip light are drawn over the background. The frame is in turn the
    // background's second child.
    auto* background = dynamic_cast<gui::arcade::Background*>(level.getOwnedComponents()[0]);
    auto* moving = dynamic_cast<gui::arcade::VuMeterMovingParts*>(level.getOwnedComponents()[1]);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(moving, nullptr);
    auto* frame = dynamic_cast<gui::ThresholdedImage*>(background->getOwnedComponents()[1]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPosition(), juce::Point<int>(25, 32));
    // The frame and the moving parts share the same corner, so the needle lies over the lit frame.
    // Moving one without the other would pull the meter apart.
    EXPECT_EQ(moving->getPosition(), juce::Point<int>(25, 32));
    // Both start as true, so the false answers below must come from the component. The moving
    // parts cover the frame but let the mouse through to whatever lies beneath.
    bool self = true, children = true;
    moving->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);

    auto& mute = intOf(*root, "setup-mute");
    // The frame is lit while mute is 0. The last row unmutes again, so a frame that could just be
    // switched off would fail.
    const std::pair<int, bool> frameTable[] = {{0, true}, {1, false}, {0, true}};
    for (const auto& [muted, lit] : frameTable)
    {
        mute.setValue(muted);
        EXPECT_EQ(frame->isVisible(), lit) << muted;
    }

    // The clip that was on before the panel opened stays dark until clipping changes.
    ASSERT_NE(moving->getClipLed(), nullptr);
    // The parameter is 1 here, yet the light is off: the starting value is not taken as a fresh
    // clip.
    EXPECT_FALSE(moving->getClipLed()->isVisible());
    auto& clipping = intOf(*root, "arcade/monitors/output/clipping");
    // Going to 0 first is needed to make the following 1 a real change. The light stays dark on
    // the way down and comes on with the new clip.
    clipping.setValue(0);
    EXPECT_FALSE(moving->getClipLed()->isVisible());
    clipping.setValue(1);
    EXPECT_TRUE(moving->getClipLed()->isVisible());

    // The needle follows the output volume.
    intOf(*root, "arcade/monitors/output/volume").setValue(180);
    // The gauge's value is read straight after the parameter was set, with no message loop run in
    // between, so it has to take the new value at once.
    EXPECT_EQ(moving->getGauge()->getValue(), 180);
}

// Switched off, the screen is dimmed and opens no menu but still follows the wheel, unlike the
// tube window, which ignores both while off.
TEST(ReverbScreen, NamesTheRoomDimsWhenOffAndWrapsTheWheel)
{
    ScopedResources resources;
    ScopedMessages messages;
    resources.addPng("reverb/screen_off.png", 180, 50, juce::Colours::black);
    resources.addPng("reverb/screen_on.png", 180, 50, juce::Colours::darkgreen);
    auto set = intSet("reverb", {{"on-off", 0, 1, 0}, {"room", 0, 7, 0}, {"dry-wet", 0, 127, 0}});
    gui::Reverb reverb(set.get(), "reverb");
    auto* screen = reverb.getScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getBounds(), juce::Rectangle<int>(336, 30, 180, 50));
    EXPECT_EQ(screen->getText(), "Small Room");
    // JUCE keeps a component's opacity in eight bits, so 0.3 comes back as a neighbouring step of
    // 1/255 and needs a tolerance. Full opacity is exact and is compared with EXPECT_EQ further
    // down.
    EXPECT_NEAR(screen->getAlpha(), 0.3f, 0.01f);

    // Wheel up at the first room: the last one; the wheel works whatever on-off.
    screen->mouseWheelMove(mouseEvent(*screen, {5, 5}, {5, 5}, false), wheel(1.0f));
    EXPECT_EQ(intOf(*set, "room").getValue(), 7);
    EXPECT_EQ(screen->getText(), "Arena");
    // One step down the wheel from room 7 passes the end and comes back to 0, so the menu part
    // below starts from the first room.
    screen->mouseWheelMove(mouseEvent(*screen, {5, 5}, {5, 5}, false), wheel(-1.0f));
    EXPECT_EQ(intOf(*set, "room").getValue(), 0);

    {
        // The same chooser covers the click while off and the click while on, so one recorded menu
        // at the end proves that the first click opened none. Id 4 is room 3.
        MenuChooser chooser(4);
        screen->mouseUp(mouseEvent(*screen, {5, 5}, {5, 5}, false)); // off: no menu
        EXPECT_TRUE(chooser.shown.empty());
        intOf(*set, "on-off").setValue(1);
        EXPECT_EQ(screen->getAlpha(), 1.0f);
        screen->mouseUp(mouseEvent(*screen, {5, 5}, {5, 5}, false));
        ASSERT_EQ(chooser.shown.size(), 1u);
        EXPECT_EQ(chooser.shown[0].size(), 8u);
        EXPECT_EQ(intOf(*set, "room").getValue(), 3);
        EXPECT_EQ(screen->getText(), "Hall");
    }
}

// A unit may report a value its parameter's range does not hold: no name is looked up for it
// (no "not found" text, no error line), it reads as its number; the named values still read as
// names once the unit reports one of them.
TEST(ValueNames, AValueOutsideTheParameterRangeReadsAsItsNumber)
{
    ScopedResources resources;
    ScopedMessages messages;
    resources.addPng("reverb/screen_off.png", 180, 50, juce::Colours::black);
    resources.addPng("reverb/screen_on.png", 180, 50, juce::Colours::darkgreen);
    resources.addPng("amp/tubes_6l6_off.png", 120, 60, juce::Colours::black);
    auto reverbSet = intSet("reverb", {{"on-off", 0, 1, 1}, {"room", 0, 7, 0}, {"dry-wet", 0, 127, 0}});
    auto ampSet = intSet("power-amp", {{"on-off", 0, 1, 1}, {"model", 0, 7, 0}});
    gui::Reverb reverb(reverbSet.get(), "reverb");
    gui::TubeWindow window(ampSet.get(), "amp");
    ASSERT_NE(reverb.getScreen(), nullptr);
    // 8 is the first value past the range, 183 lies far beyond it and -1 below it. The last two
    // rows are the ends of the range and show that names return after plain numbers.
    const struct
    {
        int room, model;
        const char *roomText, *modelText;
    } rows[] = {{183, 8, "183", "8"}, {-1, -1, "-1", "-1"}, {7, 7, "Arena", "KT88 II"}, {0, 0, "Small Room", "6L6 I"}};
    for (const auto& row : rows)
    {
        // The parameter keeps a value outside its range instead of clamping it; otherwise 183
        // would be shown as the name of room 7.
        intOf(*reverbSet, "room").setValue(row.room);
        intOf(*ampSet, "model").setValue(row.model);
        EXPECT_EQ(reverb.getScreen()->getText(), row.roomText) << row.room;
        EXPECT_EQ(window.getNameLabel().getText(), row.modelText) << row.model;
    }
}

// Uses two selectors: one over 0 to 9 for the layout, the arrows and the wheel, and one over 2 to
// 5, where ids and values differ by more than one.
TEST(RoomSelector, ArrowsAndWheelWrapAndTheMenuCountsFromOne)
{
    ScopedResources resources;
    ScopedMessages messages;
    resources.addPng("ui/default/buttons/change_room.png", 140, 30, juce::Colours::grey);
    for (auto name : {"nav_left", "nav_left_over", "nav_left_down", "nav_right", "nav_right_over", "nav_right_down"})
        resources.addPng(juce::String("ui/default/") + name + ".png", 32, 32, juce::Colours::white);
    auto set = intSet("arcade", {{"room", 0, 9, 9}});
    auto& room = intOf(*set, "room");
    gui::RoomSelector selector(set.get());
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(0, 0, 400, 100));
    EXPECT_EQ(selector.getChangeRoomButton().getPosition(), juce::Point<int>(200, 40));
    EXPECT_EQ(selector.getLeftArrow().getBounds(), juce::Rectangle<int>(0, 39, 32, 32));
    // The right arrow ends flush with the panel, 368 + 32 = 400. The label runs from 36 to 196,
    // clear of the left arrow, which ends at 32, and of the button, which starts at 200.
    EXPECT_EQ(selector.getRightArrow().getBounds(), juce::Rectangle<int>(368, 39, 32, 32));
    EXPECT_EQ(selector.getRoomLabel().getBounds(), juce::Rectangle<int>(36, 30, 160, 50));
    EXPECT_TRUE(selector.getLocalBounds().contains(selector.getRoomLabel().getBounds()));

    // The left arrow steps the room up, so from 9 it wraps to 0. JUCE's triggerClick posts the
    // click as a message, so the value changes later and the messages have to be pumped before it
    // can be read.
    selector.getLeftArrow().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return room.getValue() == 0; }));
    EXPECT_EQ(selector.getRoomLabel().getText(), "Small Room");
    // Back to 9, so that the right arrow is seen to step down to 8.
    room.setValue(9);
    selector.getRightArrow().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return room.getValue() == 8; }));
    room.setValue(0);
    // Wheel up steps down, so from 0 it wraps to 9. The handler is called directly, which is why
    // no pumping is needed here.
    selector.mouseWheelMove(mouseEvent(selector, {5, 5}, {5, 5}, false), wheel(1.0f));
    EXPECT_EQ(room.getValue(), 9);

    // A range of 2 to 5: ids 1 to 4; id 3 is room 4.
    auto narrow = intSet("arcade", {{"room", 2, 5, 2}});
    gui::RoomSelector second(narrow.get());
    // The menu is a temporary; the id and text pairs are copies and stay usable after it is gone.
    const auto items = itemsOf(second.createRoomMenu());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.front(), std::make_pair(1, juce::String("Club")));
    EXPECT_EQ(items.back(), std::make_pair(4, juce::String("Church")));
    {
        // The room is the minimum plus the id less one: 2 + 3 - 1 = 4. Taking the id as the value
        // would give 3, and counting from 0 would also give 3 where the minimum is left in place.
        MenuChooser chooser(3);
        second.showRoomMenu();
        EXPECT_EQ(intOf(*narrow, "room").getValue(), 4);
        EXPECT_EQ(second.getRoomLabel().getText(), "Chamber");
    }
    {
        // With no choice made, the room stays at the 4 set by the block before.
        MenuChooser dismissed(0);
        second.showRoomMenu();
        EXPECT_EQ(intOf(*narrow, "room").getValue(), 4);
    }
}

namespace
{
// The points of a path's lines, in order.
std::vector<juce::Point<float>> pointsOf(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    // Starts of sub-paths and line ends carry their point in x1 and y1. Curves and closing
    // elements are passed over, so a path of one unbroken line gives one point for each of its
    // corners.
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    return points;
}
} // namespace

// The view is resized half-way, and the later expectations use the new size: 400 by 100 with its
// centre at 50 at first, then 200 by 40 with its centre at 20.
TEST(WaveFormComponent, ScalesToThePeakAndShowsAtMost4096Samples)
{
    ScopedMessages messages;
    gui::WaveFormComponent view;
    view.setSize(400, 100);

    // 5000 samples: the first 4096, then zero for the remaining 904, over the full width.
    std::vector<int> samples(5000, 0);
    // Gives a repeating run from -3 to 3, so the first sample is -3 and the one at index 3 is 0,
    // the two that are checked below.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int) (i % 7) - 3;
    // Were the peak taken from the shown samples alone it would be 3, and the first point would
    // lie at 100 instead of 53.
    samples[4500] = 50; // beyond what is shown, yet it sets the peak
    view.setSamples(samples, 1);
    auto points = pointsOf(view.getPath());
    ASSERT_EQ(points.size(), 5000u);
    EXPECT_FLOAT_EQ(points.front().x, 0.0f);
    EXPECT_FLOAT_EQ(points.back().x, 400.0f);
    // Zero lies on the centre line. The sample of 50 at index 4500 falls in this stretch and would
    // reach the top edge if it were drawn.
    for (size_t k = 4096; k < 5000; ++k)
        ASSERT_FLOAT_EQ(points[k].y, 50.0f) << k;
    EXPECT_FLOAT_EQ(points[3].y, 50.0f);        // the sample 0
    EXPECT_FLOAT_EQ(points[0].y, 50.0f + 3.0f); // -3 of a peak of 50 in half a height of 50

    // The largest magnitude is negative: its point touches the bottom edge.
    view.setSamples({10, -40, 20, 0}, 1);
    points = pointsOf(view.getPath());
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[1].y, 100.0f);
    EXPECT_FLOAT_EQ(points[2].y, 25.0f);
    view.setSize(200, 40); // a resize rebuilds the line
    EXPECT_FLOAT_EQ(pointsOf(view.getPath()).back().x, 200.0f);

    // Silence and a single sample have nothing to scale by: a flat line through the centre.
    for (const auto& flat : {std::vector<int>(300, 0), std::vector<int>{7}, std::vector<int>{0}})
    {
        // A peak of 0 would mean dividing by zero, and a single sample has no second point to draw
        // a line to. Both give two points, whatever the number of samples.
        view.setSamples(flat, 1);
        points = pointsOf(view.getPath());
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0], juce::Point<float>(0.0f, 20.0f));
        EXPECT_EQ(points[1], juce::Point<float>(200.0f, 20.0f));
        // Drawing into a snapshot runs the paint code on the flat line without opening a window.
        EXPECT_FALSE(view.createComponentSnapshot(view.getLocalBounds()).isNull());
    }

    // No samples: the text of the kind.
    view.setSamples({}, 0);
    EXPECT_TRUE(view.getPath().isEmpty());
    EXPECT_EQ(view.getText(), "No impulse response");
    view.setSamples({}, 2);
    EXPECT_EQ(view.getText(), "Impulse response on the unit");
}
