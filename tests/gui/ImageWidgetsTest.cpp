/*
 * Checks the widgets built on pictures, from loading and limits through hit testing, state
 * pictures and buttons to clickable labels and a scaling container. Most tests write small
 * flat-coloured PNGs into a folder of their own, build a widget from a relative path and read back
 * its bounds and a pixel, so the colour tells which file was loaded. Where a load leaves no other
 * trace, the captured log lines are counted. Mouse events go straight to the handlers, so no
 * window is opened. The last test fetches its pictures from a local HTTP server instead of the
 * folder.
 */
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/ClickableLabel.h"
#include "gui/ImageDataCheck.h"
#include "gui/MultiStateImage.h"
#include "gui/ResizableComponent.h"
#include "gui/SarnetLookAndFeel.h"
#include "gui/TextOnImageButton.h"
#include "httpserver/HttpTestServer.h"

#include <gtest/gtest.h>

using guitest::ScopedResources;

using guitest::mouseEvent;

TEST(BackgroundImage, SizesItselfToItsPicture)
{
    ScopedResources resources;
    resources.addPng("panel/back.png", 30, 20, juce::Colours::white);

    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    gui::BackgroundImage empty{juce::String()};
    EXPECT_EQ(empty.getBounds(), juce::Rectangle<int>());
    EXPECT_FALSE(empty.getImage().isValid());

    gui::BackgroundImage image("panel/back.png");
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 30, 20));
    EXPECT_EQ(image.getImageWidth(), 30);

    // Moves the picture away from the origin, so the checks below can tell a kept position from a
    // reset one.
    image.setTopLeftPosition(5, 6);
    // With false the bounds stay even though the picture is gone, so the component is 30 by 20
    // while the image width is 0.
    image.setImage("panel/missing.png", false); // keeps its size
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(5, 6, 30, 20));
    EXPECT_EQ(image.getImageWidth(), 0);
    // Loads a real picture again first, so that the collapse to 0 by 0 comes from the missing file
    // taking over the size. The corner (5, 6) survives both calls.
    image.setImage("panel/back.png", true);
    image.setImage("panel/missing.png", true);
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(5, 6, 0, 0));

    const auto file = resources.file("panel/back.png");
    // A file outside the resource lookup is named by a URI and sizes the component in the same way
    // as a resource path.
    gui::BackgroundImage fromFile{common::URIInfo(juce::URL(file).toString(false))};
    EXPECT_EQ(fromFile.getBounds(), juce::Rectangle<int>(0, 0, 30, 20));
}

// Pins the alpha from which a pixel counts as hit, 127, and the mapping from parent coordinates
// through the component's position and stretch to a picture pixel.
TEST(BackgroundImage, HitsOnlyOpaqueEnoughPixelsOfTheStretchedPicture)
{
    ScopedResources resources;
    // 100 x 50: alpha 126 left of x = 75, alpha 127 from x = 75 on; row 10 is fully clear.
    resources.addPng("hit.png", 100, 50,
                     [](int x, int y)
                     {
                         // Leaves a single pixel at x = 75 in an otherwise clear row, so a mapping
                         // that is off by one column misses it.
                         if (y == 10 && x != 75)
                             return juce::Colours::transparentBlack;
                         // The cast selects the overload that takes alpha as a byte from 0 to 255;
                         // a plain int would be ambiguous with the one that takes a float from 0
                         // to 1.
                         return juce::Colours::white.withAlpha((juce::uint8)(x < 75 ? 126 : 127));
                     });
    // The image is declared after the parent, so it is destroyed first and takes itself out of a
    // parent that still exists.
    juce::Component parent;
    parent.setBounds(0, 0, 400, 400);
    gui::BackgroundImage image("hit.png");
    parent.addAndMakeVisible(image);
    image.setBounds(40, 30, 200, 100); // stretched to twice the picture's size

    // Subtract the position, then halve. For x = 190 that is 150 / 2 = 75, a hit; for x = 189 it
    // is 149 / 2, rounded down to 74, a miss. The component covers 0 to 199 of its own width, so
    // 200 is already outside.
    const struct
    {
        int x, y; // in the parent
        bool hit;
    } table[] = {
        {40 + 150, 30 + 20, true},  // picture pixel (75, 10)
        {40 + 148, 30 + 20, false}, // (74, 10): clear
        {40 + 152, 30 + 20, false}, // (76, 10): clear
        {40 + 149, 30 + 40, false}, // (74, 20): alpha 126
        {40 + 150, 30 + 40, true},  // (75, 20): alpha 127
        {40 + 199, 30 + 99, true},  // last pixel
        {40 + 200, 30 + 50, false}, // outside
        {39, 30 + 50, false},
    };
    for (const auto& row : table)
        EXPECT_EQ(gui::hitTestImageAlpha(parent, row.x, row.y, image), row.hit) << row.x << "," << row.y;

    gui::BackgroundImage none{juce::String()};
    parent.addAndMakeVisible(none);
    // The point (10, 10) lies inside these bounds, so the miss comes from the absent picture and
    // not from the position.
    none.setBounds(0, 0, 100, 100);
    EXPECT_FALSE(gui::hitTestImageAlpha(parent, 10, 10, none));
}

// Puts four files on disk and loads each by URI: too many declared pixels, too much data, no
// picture at all, and one good picture that shows the limits do not turn everything away.
TEST(BackgroundImage, PicturesFromOutsideAreBoundedBeforeDecoding)
{
    ScopedResources resources;
    // A valid PNG header declaring 100000 x 100000 pixels: a few bytes that would ask for 40 GB.
    juce::MemoryOutputStream huge;
    const juce::uint8 header[] = {0x89, 'P',  'N',  'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                  1,    0x86, 0xa0, 0,   1,    0x86, 0xa0, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    huge.write(header, sizeof(header));
    resources.addBytes("outside/huge.png", huge.getMemoryBlock());
    // More data than any picture of ours.
    auto big = resources.file("outside/big.png");
    {
        // The inner block closes the stream, so the whole file is on disk before it is loaded.
        juce::FileOutputStream out(big);
        juce::MemoryBlock chunk(1024 * 1024, true);
        // The loop runs once more than the limit divided by the chunk size, so the file is larger
        // than the limit even when that division leaves a remainder. A limit of 10 MiB would give
        // 11 chunks of 1 MiB.
        for (size_t i = 0; i <= gui::ImageDataLimits::maximumDataSize / chunk.getSize(); ++i)
            out.write(chunk.getData(), chunk.getSize());
    }
    resources.addBytes("outside/text.png", juce::MemoryBlock("hello", 5));
    resources.addPng("outside/fine.png", 3, 2, juce::Colours::green);

    const std::pair<const char*, bool> table[] = {
        {"huge.png", false}, {"big.png", false}, {"text.png", false}, {"fine.png", true}};
    for (const auto& [name, valid] : table)
    {
        // A new capture for each row keeps the error of one file out of the count of the next.
        testsupport::LogCapture log;
        const auto uri = common::URIInfo(juce::URL(resources.file("outside").getChildFile(name)).toString(false));
        EXPECT_EQ(gui::BackgroundImage::loadImage(uri).isValid(), valid) << name;
        // A file that is turned away leaves exactly one error line, so a failure is neither silent
        // nor reported twice; the good picture leaves none.
        EXPECT_EQ(guitest::countLines(log.text(), "[Error]"), valid ? 0 : 1) << name << log.text();
    }
}

// Feeds bare headers to the size reader, without any pixel data, because the size has to be known
// before a decoder sees the picture. The formats differ in byte order and field order: PNG and
// JPEG store the high byte first, GIF the low byte, and JPEG gives the height before the width.
TEST(ImageDataCheck, ReadsTheDeclaredSizeOfEachFormat)
{
    // The array ends with the last byte of the height, so the row that passes one byte less tests
    // the smallest length that can be read.
    const juce::uint8 png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13,
                               'I',  'H', 'D', 'R', 0,    0,    1,    0,    0, 0, 0, 200};
    // The size is not in the first segment. The reader has to step over that one by its length to
    // get to the frame header.
    const juce::uint8 jpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc2, 0, 11, 8, 0x01, 0x2c, 0x02, 0x58, 3};
    const juce::uint8 gif[] = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xf0, 0x00};
    // The segment claims 40 bytes but the data ends long before, so stepping over it would lead
    // past the end.
    const juce::uint8 truncatedJpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0, 40, 0, 0};
    // A JPEG segment length counts its own two bytes, so 0 is malformed. The answer is unknown,
    // although something that looks like a frame header follows.
    const juce::uint8 zeroLengthJpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0, 0, 0xff, 0xc0, 0, 11, 8, 0, 1, 0, 1};
    const struct
    {
        const char* name;
        const juce::uint8* data;
        size_t size;
        bool known;
        int width, height;
    } table[] = {
        {"png", png, sizeof(png), true, 256, 200},
        {"png cut", png, sizeof(png) - 1, false, 0, 0},
        {"jpeg", jpeg, sizeof(jpeg), true, 600, 300},
        {"gif", gif, sizeof(gif), true, 320, 240},
        {"jpeg cut", truncatedJpeg, sizeof(truncatedJpeg), false, 0, 0},
        {"jpeg zero length", zeroLengthJpeg, sizeof(zeroLengthJpeg), false, 0, 0},
        {"empty", png, 0, false, 0, 0},
    };
    for (const auto& row : table)
    {
        // Set anew for each row, so a size left from the row before cannot pass for a result.
        int w = 0, h = 0;
        EXPECT_EQ(gui::readDeclaredImageSize(row.data, row.size, w, h), row.known) << row.name;
        // For an unknown format just the false answer is checked; the zeros in those rows are
        // fillers, and nothing is asserted about w and h.
        if (row.known)
        {
            EXPECT_EQ(w, row.width) << row.name;
            EXPECT_EQ(h, row.height) << row.name;
        }
    }
}

// Looks at the path alone, so no picture files are written. The state goes in with an underscore
// before the last dot, which keeps panel.v2 whole; a path without a dot gets it at the front.
TEST(MultiStateImage, StatePicturesLieBesideTheBase)
{
    const struct
    {
        const char* base;
        const char* state;
        const char* path;
    } table[] = {
        {"panel/led.png", "", "panel/led.png"},
        {"panel/led.png", "open", "panel/led_open.png"},
        {"panel.v2/led.png", "on", "panel.v2/led_on.png"},
        {"panel/led", "on", "_onpanel/led"},
    };
    for (const auto& row : table)
    {
        // The states are given without a base picture, and the base and state are then set one
        // after the other as a caller would.
        gui::MultiStateImage image({"open", "on"}, {});
        image.setBaseImage(row.base);
        image.setState(row.state);
        EXPECT_EQ(image.getImagePath(), row.path) << row.base << " " << row.state;
    }
}

// Tells reloads apart in two ways: by the picture's width where the file exists, and by the number
// of log lines where it does not.
TEST(MultiStateImage, ReloadsOnlyWhenTheStateChanges)
{
    ScopedResources resources;
    resources.addPng("panel/door.png", 10, 8, juce::Colours::grey);
    resources.addPng("panel/door_open.png", 20, 16, juce::Colours::green);
    gui::MultiStateImage image({"open", "broken"}, "panel/door.png");
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 10, 8));
    EXPECT_EQ(image.getStateNames(), juce::StringArray({"open", "broken"}));

    // The open picture is twice the size of the base, so the width of 20 proves the load while the
    // unchanged bounds show that a state does not resize the component.
    image.setState("open");
    EXPECT_EQ(image.getImageWidth(), 20);
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 10, 8)); // the size stays

    // A missing state picture logs on every load: the log shows when a load happened.
    {
        testsupport::LogCapture log;
        image.setState("broken");
        // Setting the same state again must not load. Two loads of the missing file would leave
        // two lines instead of one.
        image.setState("broken");
        EXPECT_EQ(guitest::countLines(log.text(), "Fail to find resource panel/door_broken.png"), 1);
    }
    EXPECT_FALSE(image.getImage().isValid());
    // Follows a failed load on purpose: the base picture has to come back although the image was
    // invalid just before.
    image.clearState();
    EXPECT_EQ(image.getImageWidth(), 10);
    {
        testsupport::LogCapture log;
        // The one line counted below comes from this constructor, so the capture has to be opened
        // before it.
        gui::MultiStateImage other({}, "panel/nothing.png");
        other.clearState(); // empty already: no reload
        EXPECT_EQ(guitest::countLines(log.text(), "Fail to find resource panel/nothing.png"), 1);
    }
}

// The three files have their own colours, so a pixel of each drawable tells which file it came
// from.
TEST(Button, LoadsOverAndDownPicturesBesideItsPicture)
{
    ScopedResources resources;
    resources.addPng("b/ok.png", 40, 20, juce::Colours::red);
    resources.addPng("b/ok_over.png", 40, 20, juce::Colours::green);
    resources.addPng("b/ok_down.png", 40, 20, juce::Colours::blue);

    struct Row
    {
        // With true the button's own picture serves for over and down as well, so the second row
        // expects red in all three although green and blue files lie beside it.
        bool oneImage;
        juce::Colour over, down;
        int missingLines;
    } table[] = {{false, juce::Colours::green, juce::Colours::blue, 0},
                 {true, juce::Colours::red, juce::Colours::red, 0}};
    for (const auto& row : table)
    {
        // Opened before the button, because the pictures are loaded in its constructor.
        testsupport::LogCapture log;
        gui::Button button("b/ok.png", row.oneImage);
        EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
        // The button gives its pictures as drawables, so the cast is needed to get at the pixels
        // behind them.
        auto colourOf = [](const juce::Drawable* d)
        { return dynamic_cast<const juce::DrawableImage*>(d)->getImage().getPixelAt(1, 1); };
        EXPECT_EQ(colourOf(button.getNormalImage()), juce::Colours::red);
        EXPECT_EQ(colourOf(button.getOverImage()), row.over);
        EXPECT_EQ(colourOf(button.getDownImage()), row.down);
        EXPECT_EQ(guitest::countLines(log.text(), "Fail to"), row.missingLines);
    }

    testsupport::LogCapture log;
    // With the base picture missing the button has no size. The over and down files are still
    // tried, and each is logged once under its own name.
    gui::Button missing("b/none.png", false);
    EXPECT_EQ(missing.getBounds(), juce::Rectangle<int>(0, 0, 0, 0));
    EXPECT_EQ(guitest::countLines(log.text(), "Fail to load resource b/none_over.png"), 1);
    EXPECT_EQ(guitest::countLines(log.text(), "Fail to load resource b/none_down.png"), 1);
    // The suffix goes before the last dot of the whole path, even where that dot belongs to a
    // folder name.
    EXPECT_EQ(gui::Button::withSuffix("a.b/c", "_over"), "a_over.b/c");
}

// The callback runs on mouseUp, and the dragged flag of the event decides whether it runs at all.
TEST(ClickableLabel, AClickWithoutDragCallsOnce)
{
    struct Row
    {
        bool dragged;
        int calls;
    } table[] = {{false, 1}, {true, 0}};
    for (const auto& row : table)
    {
        int calls = 0;
        gui::ClickableLabel label(
            "Forgot password?", [&] { ++calls; }, false);
        label.setBounds(0, 0, 100, 20);
        label.mouseDown(mouseEvent(label, {5, 5}, {5, 5}, false));
        // The dragged release at (60, 5) is still inside the 100 by 20 label, so the missing call
        // is due to the drag and not to leaving the label.
        label.mouseUp(
            mouseEvent(label, row.dragged ? juce::Point<float>(60, 5) : juce::Point<float>(5, 5), {5, 5}, row.dragged));
        EXPECT_EQ(calls, row.calls) << row.dragged;
    }
    // A label may be given no callback; a click on it then has to pass without calling an empty
    // function.
    gui::ClickableLabel silent("No action", nullptr, false);
    silent.mouseUp(mouseEvent(silent, {1, 1}, {1, 1}, false)); // nothing to call, nothing happens
}

// Separates what a link takes from the look when it is built from what it does later under the
// mouse, with a plain label beside it for comparison.
TEST(ClickableLabel, HyperlinksTakeTheLooksColourAndAnUnderline)
{
    // Declared before the labels, so it outlives them. It has to be the default while they are
    // built, because the link takes its colour from it.
    gui::SarnetLookAndFeel lf;
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);
    gui::ClickableLabel link("Create an account", nullptr, true);
    gui::ClickableLabel plain("Plain", nullptr, false);
    // Reset before the colours are read, so the link must hold the colour itself instead of
    // looking it up in the current default. It also leaves no default that points to a local
    // object once the test ends.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

    EXPECT_EQ(link.findColour(juce::Label::textColourId), juce::Colour(0xff746192));
    EXPECT_TRUE(link.getFont().isUnderlined());
    EXPECT_FALSE(plain.getFont().isUnderlined());
    // A plain label sets no colour of its own and so goes on following whatever look is in use.
    EXPECT_FALSE(plain.isColourSpecified(juce::Label::textColourId));

    link.setBounds(0, 0, 100, 20);
    // A cursor other than the normal one shows that leaving the link restores what was there
    // before, instead of falling back to a fixed cursor.
    link.setMouseCursor(juce::MouseCursor::CrosshairCursor);
    link.mouseEnter(mouseEvent(link, {1, 1}, {1, 1}, false));
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    link.mouseExit(mouseEvent(link, {1, 1}, {1, 1}, false));
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

// The container starts at the content's size and from then on scales the content with a transform,
// so the content keeps laying itself out in 800 by 600.
TEST(ResizableComponent, ScalesItsContentToItsOwnSize)
{
    auto* content = new juce::Component();
    content->setBounds(0, 0, 800, 600);
    gui::ResizableComponent container(content);
    EXPECT_EQ(container.getLocalBounds(), juce::Rectangle<int>(0, 0, 800, 600));
    EXPECT_EQ(content->getParentComponent(), &container);
    EXPECT_TRUE(content->isVisible());

    // Each scale is the container's side over the content's: 400 / 800 = 0.5. The axes are
    // independent, so 800 by 300 leaves the width alone and halves the height.
    const struct
    {
        int width, height;
        float sx, sy;
    } table[] = {{400, 300, 0.5f, 0.5f}, {800, 300, 1.0f, 0.5f}, {1600, 600, 2.0f, 1.0f}};
    for (const auto& row : table)
    {
        container.setSize(row.width, row.height);
        // mat00 is the horizontal scale of the transform and mat11 the vertical one.
        const auto t = content->getTransform();
        EXPECT_FLOAT_EQ(t.mat00, row.sx) << row.width << "x" << row.height;
        EXPECT_FLOAT_EQ(t.mat11, row.sy) << row.width << "x" << row.height;
        EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 800, 600)); // keeps its own bounds
        // JUCE's getBounds leaves the transform out and getBoundsInParent includes it, so together
        // they show a content of fixed size that fills the container.
        EXPECT_EQ(content->getBoundsInParent(), juce::Rectangle<int>(0, 0, row.width, row.height));
    }
}

// The callback changes the very bounds it is told about, which would go on without end if that
// change were reported too.
TEST(ResizableComponent, ACallbackThatResizesTheContentDoesNotRecurse)
{
    auto* content = new juce::Component();
    content->setBounds(0, 0, 100, 100);
    gui::ResizableComponent container(content);
    int calls = 0;
    // Each call makes the content one pixel wider, so the width shows whether the nested change
    // took effect and the counter whether it was reported.
    container.onContentBoundsChanged = [&]
    {
        ++calls;
        content->setSize(content->getWidth() + 1, content->getHeight());
    };
    // The size becomes 50, the callback makes it 51, and that second change is not reported: one
    // call and a width of 51.
    content->setSize(50, 50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(content->getWidth(), 51);
    // A second resize from outside is reported again, so the block on nested calls lasts no longer
    // than the callback.
    content->setSize(60, 60);
    EXPECT_EQ(calls, 2);
}

TEST(MultiStateKnob, ClicksAndWheelCycleThroughTheStates)
{
    ScopedResources resources;
    resources.addPng("sw/s0.png", 10, 10, juce::Colours::red);
    resources.addPng("sw/s1.png", 20, 20, juce::Colours::green);
    resources.addPng("sw/s2.png", 30, 30, juce::Colours::blue);
    resources.addPng("sw/h0.png", 10, 10, juce::Colours::white);
    // The second list holds the pictures shown under the mouse, one for each state; here they are
    // the same white file, so white means hovering whatever the state.
    gui::MultiStateKnob knob("sw", {"s0.png", "s1.png", "s2.png"}, {"h0.png", "h0.png", "h0.png"});
    EXPECT_EQ(knob.getValue(), 0);
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(0, 0, 10, 10)); // only the first picture sizes it
    std::vector<int> heard;
    // Records each state as it is announced, so the order and the number of notifications can be
    // checked in one comparison.
    knob.onValueChanged = [&](gui::MultiStateKnob& k) { heard.push_back(k.getValue()); };

    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, false));
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, true)); // a drag is not a click
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, false));
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, false)); // wraps
    // A negative turn steps the state down here. From 0 that wraps to 2, the last state.
    juce::MouseWheelDetails down{};
    down.deltaY = -0.5f;
    knob.mouseWheelMove(mouseEvent(knob, {1, 1}, {1, 1}, false), down); // below 0: the last state
    // The clicks give 1, 2 and, past the end, 0; the wheel adds 2. The drag in between leaves no
    // entry.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 0, 2}));
    // State 2 has a picture of 30 by 30, yet the bounds stay at the 10 by 10 of the first one.
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_EQ(knob.getImage().getPixelAt(0, 0), juce::Colours::blue);

    // The state changes but the listener is not told, so the list keeps its four entries. The
    // green picture checked at the end shows that the state did become 1.
    knob.setState(1, false); // quietly
    EXPECT_EQ(heard.size(), 4u);
    knob.mouseEnter(mouseEvent(knob, {1, 1}, {1, 1}, false));
    EXPECT_EQ(knob.getImage().getPixelAt(0, 0), juce::Colours::white);
    knob.mouseExit(mouseEvent(knob, {1, 1}, {1, 1}, false));
    EXPECT_EQ(knob.getImage().getPixelAt(0, 0), juce::Colours::green);
}

TEST(TextOnImageButton, TheLabelFollowsTheState)
{
    ScopedResources resources;
    resources.addPng("btn/up.png", 80, 30, juce::Colours::grey);
    resources.addPng("btn/down.png", 80, 30, juce::Colours::darkgrey);
    const juce::Rectangle<int> bounds(5, 5, 70, 20);

    // The colours and the offsets are indexed by state: state 0 is white with no shift, state 1 is
    // purple and shifted by (1, 2), which makes the label look pressed.
    gui::TextOnImageButton pushed("btn", {"up.png", "down.png"}, "Save", bounds,
                                  juce::Array<juce::Colour>{juce::Colours::white, juce::Colour(0xff746192)},
                                  juce::Array<juce::Point<int>>{juce::Point<int>(0, 0), juce::Point<int>(1, 2)});
    EXPECT_EQ(pushed.getLabel().getBounds(), bounds);
    EXPECT_EQ(pushed.getLabel().findColour(juce::Label::textColourId), juce::Colours::white);
    pushed.setState(1, true);
    // The offset is added to the bounds given at the start, so the label moves from (5, 5) to (6,
    // 7) and keeps its size.
    EXPECT_EQ(pushed.getLabel().getBounds(), bounds.translated(1, 2));
    EXPECT_EQ(pushed.getLabel().findColour(juce::Label::textColourId), juce::Colour(0xff746192));

    gui::TextOnImageButton still("btn", {"up.png", "down.png"}, "Load", bounds);
    // Read before the state changes, so the check holds for whatever colour the label has by
    // default.
    const auto colour = still.getLabel().findColour(juce::Label::textColourId);
    still.setState(1, true);
    EXPECT_EQ(still.getLabel().getBounds(), bounds);
    EXPECT_EQ(still.getLabel().findColour(juce::Label::textColourId), colour);
    EXPECT_EQ(still.getLabel().getText(), "Load");
}

// Runs the check on declared sizes over HTTP, and tells a picture that was turned away from one
// that could not be fetched: both log an error, but the word refused belongs to the first.
TEST(BackgroundImage, DownloadedPicturesAreBoundedToo)
{
    sim::HttpTestServer server;
    juce::MemoryOutputStream fine;
    {
        juce::Image image(juce::Image::ARGB, 6, 4, true);
        image.clear(image.getBounds(), juce::Colours::purple);
        juce::PNGImageFormat().writeImageToStream(image, fine);
    }
    // A JPEG header that declares 60000 x 60000 pixels in a few bytes.
    const char bomb[] = "\xff\xd8\xff\xc0\x00\x0b\x08\xea\x60\xea\x60\x03";
    // The length is passed because PNG data contains zero bytes; a string built from the pointer
    // alone would end at the first of them.
    server.addRoute(sim::makeRoute("/fine.png", std::string((const char*) fine.getData(), fine.getDataSize())));
    // The array ends with the terminator that the literal adds, so one byte is taken off to serve
    // just the header.
    server.addRoute(sim::makeRoute("/bomb.jpg", std::string(bomb, sizeof(bomb) - 1)));
    server.addRoute(sim::makeRoute("/missing.png", "not found", 404));
    ASSERT_TRUE(server.start());

    const struct
    {
        const char* path;
        bool valid;
        // The number of log lines with the word refused. The missing file has none, since a 404
        // gives no picture whose size could be judged.
        int refusals;
    } table[] = {{"/fine.png", true, 0}, {"/bomb.jpg", false, 1}, {"/missing.png", false, 0}};
    for (const auto& row : table)
    {
        testsupport::LogCapture log;
        const auto image = gui::BackgroundImage::loadImage(common::URIInfo(juce::String(server.urlFor(row.path))));
        EXPECT_EQ(image.isValid(), row.valid) << row.path;
        // An invalid JUCE image has a width of 0, so the same check covers the failed rows.
        EXPECT_EQ(image.getWidth(), row.valid ? 6 : 0) << row.path;
        EXPECT_EQ(guitest::countLines(log.text(), "refused"), row.refusals) << row.path << log.text();
        EXPECT_EQ(log.text().contains("[Error]"), !row.valid) << row.path << log.text();
    }
}
