/*
 * Compares what KivoLookAndFeel draws, pixel by pixel, with pictures the tests put together
 * themselves from the look's own images. KnobFixture sets up a slider, render paints it into a
 * clear image, expectedKnob stacks the layers it should show and samePixels compares the two.
 * Further tests check tables of colours, picture sizes, typefaces and film frames, and the last
 * one paints a sheet of widgets into a PNG file. A component does not own the look it is given, so
 * the tests detach it with setLookAndFeel(nullptr) before it is destroyed.
 */
#include "ViewsTestSupport.h"

#include "views/KivoLookAndFeel.h"

#include <gtest/gtest.h>

using viewstest::describe;

namespace
{
using Picture = KivoLookAndFeel::Picture;

// Whether two pictures of the same size hold the same pixels.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Checked first because the loop uses the size of a to index both images.
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
                return false;
    return true;
}

juce::Image render(juce::Component& c)
{
    // Cleared to transparent, so a component that draws nothing compares equal to a new image of
    // its size.
    juce::Image img(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(img);
    c.paintEntireComponent(g, true);
    return img;
}

// What the look should draw for a knob: the pictures in their order, with the given frame.
juce::Image expectedKnob(const KivoLookAndFeel& look, int size, int frame, Picture ring, bool enabled)
{
    juce::Image img(juce::Image::ARGB, size, size, true);
    juce::Graphics g(img);
    // The pictures hold twice the resolution they are shown at: one of 240 pixels covers 120
    // units.
    const auto half = [&](Picture p, float x, float y)
    {
        const auto& image = look.getPicture(p);
        g.drawImage(image, {x, y, image.getWidth() / 2.0f, image.getHeight() / 2.0f},
                    juce::RectanglePlacement::stretchToFit);
    };
    if (size == 120)
    {
        // This layer goes below the base and is the only difference between an enabled and a
        // disabled large knob. The order counts, since later pictures are blended over earlier
        // ones.
        if (enabled)
            half(Picture::largeKnobBaseEnabled, 7, 7);
        half(Picture::largeKnobBase, 7, 7);
        // A frame of 170 by 170 pixels, shown at half size like the other pictures.
        g.drawImage(KivoLookAndFeel::filmFrame(look.getPicture(Picture::largeKnobStrip), 101, frame), {17, 17, 85, 85},
                    juce::RectanglePlacement::stretchToFit);
        half(Picture::largeKnobOverlay, 0, 0);
    }
    else
    {
        // numPictures stands for no ring. The enabled flag is not read in this branch, so for a
        // disabled small knob the caller has to pass numPictures.
        if (ring != Picture::numPictures)
            half(ring, 5, 5);
        half(Picture::smallKnobBase, 0, 0);
        g.drawImage(KivoLookAndFeel::filmFrame(look.getPicture(Picture::smallKnobStrip), 61, frame),
                    {8.5f, 8.5f, 45, 45}, juce::RectanglePlacement::stretchToFit);
        half(Picture::smallKnobOverlay, 0, 0);
    }
    return img;
}

struct KnobFixture
{
    explicit KnobFixture(KivoLookAndFeel& look, int size)
    {
        slider.setLookAndFeel(&look);
        slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        // A skewed range: the look must take the slider's own mapping, not the value's share.
        slider.setRange(-60.0, 6.0);
        slider.setSkewFactor(3.0);
        slider.setSize(size, size);
    }
    ~KnobFixture() { slider.setLookAndFeel(nullptr); }
    // Takes a share of the slider's travel, not of its range. With the skew of 3, 0.5 becomes -60
    // + 66 * 0.5^(1/3), about -7.6, where a linear mapping would give -27. A look that used the
    // value's share would pick another frame.
    void setProportion(double p) { slider.setValue(slider.proportionOfLengthToValue(p), juce::dontSendNotification); }
    juce::Slider slider;
};
} // namespace

TEST(KivoLookAndFeel, ColourTable)
{
    KivoLookAndFeel look;
    // The list box outline is expected to equal the combo box outline of the plain library look,
    // so it is read from there instead of being written as a number.
    juce::LookAndFeel_V3 base;
    const std::pair<int, juce::Colour> table[] = {
        {juce::TextButton::buttonColourId, juce::Colour(0xFFBBBBFF)},
        {juce::ListBox::outlineColourId, base.findColour(juce::ComboBox::outlineColourId)},
        {juce::ScrollBar::backgroundColourId, juce::Colour(0x00000000)},
        {juce::ScrollBar::thumbColourId, juce::Colour(0xFFFFFFFF)},
        {juce::ScrollBar::trackColourId, juce::Colour(0xFF393939)},
        {juce::Slider::thumbColourId, juce::Colour(0xFFFFFF00)},
        {juce::Slider::trackColourId, juce::Colour(0x7F000000)},
        {juce::Slider::textBoxOutlineColourId, juce::Colour(0xFF008000)},
        {juce::ProgressBar::backgroundColourId, juce::Colours::white.withAlpha(0.6f)},
        {juce::ProgressBar::foregroundColourId, juce::Colour(0xFF008000).withAlpha(0.7f)},
        {juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF404040)},
        {juce::PopupMenu::highlightedTextColourId, juce::Colour(0xFFFFFFFF)},
        {juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFBBBBFF)},
    };
    for (auto& [id, colour] : table)
        EXPECT_EQ(look.findColour(id).getARGB(), colour.getARGB()) << std::hex << id;
}

TEST(KivoLookAndFeel, PicturesHaveTheirSizes)
{
    KivoLookAndFeel look;
    // Rows are keyed by the position in the Picture enum, so inserting or reordering an entry
    // shifts them. The two tall pictures are strips of square frames stacked vertically: 17170 /
    // 101 = 170 and 5490 / 61 = 90.
    const std::pair<int, juce::Rectangle<int>> table[] = {
        {0, {170, 17170}}, {1, {240, 240}},  {2, {210, 210}},  {3, {210, 210}},  {4, {50, 60}},
        {5, {50, 60}},     {6, {50, 60}},    {7, {50, 60}},    {8, {120, 120}},  {9, {90, 5490}},
        {10, {120, 120}},  {11, {100, 100}}, {12, {100, 100}}, {13, {100, 100}}, {14, {80, 120}},
        {15, {80, 120}},   {16, {448, 48}},  {17, {448, 48}},  {18, {448, 48}},
    };
    for (auto& [index, size] : table)
        EXPECT_EQ(look.getPicture((Picture) index).getBounds(), size) << index;
    // The film strips are knob renderings across the travel: neighbouring frames differ.
    const auto& strip = look.getPicture(Picture::largeKnobStrip);
    // Tests both ends of the strip, since 101 frames are numbered 0 to 100.
    EXPECT_FALSE(samePixels(KivoLookAndFeel::filmFrame(strip, 101, 0), KivoLookAndFeel::filmFrame(strip, 101, 1)));
    EXPECT_FALSE(samePixels(KivoLookAndFeel::filmFrame(strip, 101, 99), KivoLookAndFeel::filmFrame(strip, 101, 100)));
}

TEST(KivoLookAndFeel, TypefacesByName)
{
    KivoLookAndFeel look;
    // Fatal, because the table below tells the faces apart by pointer and would prove nothing if
    // both were the same.
    ASSERT_NE(look.getMarkerTypeface(), look.getSansTypeface());
    EXPECT_EQ(look.getMarkerTypeface()->getName(), "delarge marker pen");
    EXPECT_EQ(look.getSansTypeface()->getName(), "Zurich BdEx BT");
    // A name containing "delarge" anywhere gets the marker face, and the match is case-sensitive:
    // "Delarge Marker Pen" gets the sans face, as do names the look does not know.
    const std::pair<const char*, juce::Typeface*> table[] = {
        {"delarge marker pen", look.getMarkerTypeface().get()}, {"delarge", look.getMarkerTypeface().get()},
        {"The delarge pen", look.getMarkerTypeface().get()},    {"Delarge Marker Pen", look.getSansTypeface().get()},
        {"Zurich BdEx BT", look.getSansTypeface().get()},       {"<Sans-Serif>", look.getSansTypeface().get()},
        {"Marlow Grotesk", look.getSansTypeface().get()},
    };
    for (auto& [name, face] : table)
        EXPECT_EQ(look.getTypefaceForFont(juce::Font(name, 12.0f, juce::Font::plain)).get(), face) << name;
    // Both are real faces with the glyphs of the views' texts, and they differ.
    const auto width = [](juce::Typeface::Ptr face)
    { return juce::Font(face).withHeight(12.0f).getStringWidthFloat("LOAD MIXER CONFIGURATION"); };
    EXPECT_GT(width(look.getSansTypeface()), 100.0f);
    EXPECT_GT(width(look.getMarkerTypeface()), 80.0f);
    EXPECT_NE(width(look.getSansTypeface()), width(look.getMarkerTypeface()));

    juce::ComboBox box;
    EXPECT_EQ(look.getComboBoxFont(box).getHeight(), 9.0f);
    EXPECT_EQ(look.getPopupMenuFont().getHeight(), 12.0f);
    EXPECT_EQ(look.getAlertWindowFont().getHeight(), 12.0f);
}

TEST(KivoLookAndFeel, FilmStripFrameForProportion)
{
    // The expected frame is the proportion times (frames - 1), rounded up and limited to the
    // strip. For 101 frames 0.503 gives 50.3 and so 51; for 61 frames it gives 30.18 and so 31.
    // Only a proportion of 0 or less shows frame 0, as 0.001 already gives 1.
    const struct
    {
        int frames;
        double p;
        int frame;
    } table[] = {
        {101, 0.0, 0},   {101, 0.001, 1}, {101, 0.503, 51}, {101, 0.999, 100}, {101, 1.0, 100}, {101, -0.5, 0},
        {101, 1.5, 100}, {61, 0.0, 0},    {61, 0.01, 1},    {61, 0.503, 31},   {61, 1.0, 60},
    };
    for (auto& c : table)
        EXPECT_EQ(KivoLookAndFeel::frameFor(c.frames, c.p), c.frame) << c.frames << " " << c.p;
}

TEST(KivoLookAndFeel, LargeKnobShowsTheFrameOfItsProportion)
{
    KivoLookAndFeel look;
    KnobFixture knob(look, 120);
    // 0.2503 lands between two frames, at 25.03, and so has to show frame 26.
    for (auto [p, frame] : {std::pair{0.0, 0}, {0.2503, 26}, {0.6, 60}, {1.0, 100}})
    {
        knob.setProportion(p);
        for (bool enabled : {true, false})
        {
            knob.slider.setEnabled(enabled);
            const auto image = render(knob.slider);
            EXPECT_TRUE(samePixels(image, expectedKnob(look, 120, frame, Picture::numPictures, enabled)))
                << p << " " << enabled;
            // The neighbouring frame must not match, which shows that the comparison above can
            // tell single frames apart. Frame 0 has no predecessor, so it is compared with frame
            // 1.
            EXPECT_FALSE(
                samePixels(image, expectedKnob(look, 120, frame == 0 ? 1 : frame - 1, Picture::numPictures, enabled)))
                << p;
        }
    }
}

TEST(KivoLookAndFeel, SmallKnobRingByFillColour)
{
    KivoLookAndFeel look;
    KnobFixture knob(look, 60);
    // 0.75 * 60 = 45 is the frame expected in each row below.
    knob.setProportion(0.75);
    // Magenta has full red and full blue and still gets the red ring, so red is decided first.
    // Pink needs the exact colour: 0xFFB481D1 is one step of blue away and gets no ring. A
    // disabled knob has none, whatever its fill.
    const struct
    {
        juce::uint32 fill;
        bool enabled;
        Picture ring;
    } table[] = {
        {0xFFFF0000, true, Picture::smallKnobRingRed},  {0xFFFF00FF, true, Picture::smallKnobRingRed},
        {0xFF2000FF, true, Picture::smallKnobRingBlue}, {0xFFB481D0, true, Picture::smallKnobRingPink},
        {0xFFB481D1, true, Picture::numPictures},       {0xFFFEFEFE, true, Picture::numPictures},
        {0xFFFF0000, false, Picture::numPictures},      {0xFFB481D0, false, Picture::numPictures},
    };
    for (auto& c : table)
    {
        knob.slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(c.fill));
        knob.slider.setEnabled(c.enabled);
        EXPECT_TRUE(samePixels(render(knob.slider), expectedKnob(look, 60, 45, c.ring, c.enabled)))
            << describe(juce::Colour(c.fill)) << " " << c.enabled;
    }
    // Another size draws nothing.
    knob.slider.setSize(80, 80);
    EXPECT_TRUE(samePixels(render(knob.slider), juce::Image(juce::Image::ARGB, 80, 80, true)));
}

TEST(KivoLookAndFeel, VerticalFaderThumbByHeightAndBackground)
{
    KivoLookAndFeel look;
    juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setLookAndFeel(&look);
    fader.setRange(0.0, 10.0);
    fader.setSkewFactor(0.5);
    // Only a height of exactly 96 takes the short thumbs, chosen by the background colour, and
    // with grey no thumb is drawn at all. One pixel more, 97, already takes the common thumb,
    // which ignores the background.
    const struct
    {
        int height;
        juce::uint32 background;
        bool enabled;
        Picture thumb;
    } table[] = {
        {96, 0xFFFF0000, true, Picture::shortThumbRed},   {96, 0xFFFF0000, false, Picture::shortThumbRedDisabled},
        {96, 0xFF0000FF, true, Picture::shortThumbBlue},  {96, 0xFF0000FF, false, Picture::shortThumbBlueDisabled},
        {96, 0xFF808080, true, Picture::numPictures},     {200, 0xFF808080, true, Picture::thumb},
        {200, 0xFFFF0000, false, Picture::thumbDisabled}, {97, 0xFFFF0000, true, Picture::thumb},
    };
    for (auto& c : table)
        for (double p : {0.0, 0.4, 1.0})
        {
            fader.setSize(40, c.height);
            fader.setColour(juce::Slider::backgroundColourId, juce::Colour(c.background));
            fader.setEnabled(c.enabled);
            fader.setValue(fader.proportionOfLengthToValue(p), juce::dontSendNotification);
            juce::Image expected(juce::Image::ARGB, 40, c.height, true);
            if (c.thumb != Picture::numPictures)
            {
                juce::Graphics g(expected);
                const auto& image = look.getPicture(c.thumb);
                // Half the picture's height, which is the height the thumb has on screen.
                const float t = image.getHeight() / 2.0f;
                const float h = (float) c.height;
                // The top edge runs from h - t / 2 at the bottom of the travel, where the lower
                // half of the thumb is cut off, to 0 at the top. With h = 96 and t = 30 it is 81
                // for p = 0, 48.6 for p = 0.4 and 0 for p = 1.
                g.drawImage(image, {0, h - t / 2 - (h - t / 2) * (float) p, image.getWidth() / 2.0f, t},
                            juce::RectanglePlacement::stretchToFit);
            }
            EXPECT_TRUE(samePixels(render(fader), expected)) << c.height << " " << c.enabled << " " << p;
        }
    // Horizontal sliders draw nothing.
    fader.setSliderStyle(juce::Slider::LinearHorizontal);
    fader.setSize(200, 40);
    EXPECT_TRUE(samePixels(render(fader), juce::Image(juce::Image::ARGB, 200, 40, true)));
    fader.setLookAndFeel(nullptr);
}

TEST(KivoLookAndFeel, ProgressBarFillsItsShare)
{
    KivoLookAndFeel look;
    // The columns fit a fill of up to 196 columns starting at column 2: half is 98 and ends at 2 +
    // 98 - 1 = 99, and the whole ends at 197. Progress above 1 fills no further than 1, and a
    // negative one fills nothing.
    const struct
    {
        double progress;
        int filledTo; // last filled column, or -1 for none
    } table[] = {{-1.0, -1}, {0.5, 99}, {1.0, 197}, {2.0, 197}};
    for (auto& c : table)
    {
        juce::Image img(juce::Image::ARGB, 200, 20, true);
        juce::Graphics g(img);
        // ProgressBar keeps a reference to a non-const double, so it needs a variable of its own
        // that outlives the bar; the table is const.
        double progress = c.progress;
        juce::ProgressBar bar(progress);
        bar.setLookAndFeel(&look);
        bar.setSize(200, 20);
        // Called directly with the progress, so the result does not depend on the timer by which
        // the bar updates the value it shows.
        look.drawProgressBar(g, bar, 200, 20, c.progress, {});
        bar.setLookAndFeel(nullptr);
        const auto filled = [&](int x)
        {
            const auto c = img.getPixelAt(x, 10);
            // The fill is green while the unfilled part is neutral, so green has to exceed red by
            // a clear margin.
            return c.getGreen() > c.getRed() + 40;
        };
        EXPECT_FALSE(filled(1)) << c.progress;
        if (c.filledTo < 0)
            EXPECT_FALSE(filled(100));
        else
        {
            // Checks one column inside the edge and two beyond it, leaving room for a blended
            // column at the edge itself.
            EXPECT_TRUE(filled(c.filledTo - 1)) << c.progress;
            EXPECT_FALSE(filled(c.filledTo + 2)) << c.progress;
        }
    }
}

// A sheet of the look's widgets in their states, left in the gallery folder for review: knobs
// across their travel (enabled with each ring, then disabled), faders, combo boxes, progress bar
// and the two faces.
TEST(KivoLookAndFeel, GallerySheet)
{
    KivoLookAndFeel look;
    juce::Image sheet(juce::Image::RGB, 760, 470, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFF202226));
    std::vector<juce::Image> largeKnobs;
    for (int i = 0; i < 5; ++i)
    {
        KnobFixture knob(look, 120);
        knob.setProportion(i / 4.0);
        // The first four knobs are enabled, at 0, 0.25, 0.5 and 0.75 of the travel; the last is
        // disabled at its end.
        knob.slider.setEnabled(i < 4);
        largeKnobs.push_back(render(knob.slider));
        g.drawImageAt(largeKnobs.back(), 10 + i * 130, 10);
    }
    const juce::uint32 fills[] = {0xFFFF0000, 0xFF0000FF, 0xFFB481D0, 0xFF808080};
    for (int i = 0; i < 10; ++i)
    {
        KnobFixture knob(look, 60);
        knob.setProportion(i / 9.0);
        // Eight enabled knobs go through the four fills twice, the last of which gives no ring;
        // the two disabled ones after them reuse red and blue.
        knob.slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(fills[i % 4]));
        knob.slider.setEnabled(i < 8);
        g.drawImageAt(render(knob.slider), 10 + i * 70, 140);
    }
    for (int i = 0; i < 6; ++i)
    {
        juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setLookAndFeel(&look);
        fader.setSize(40, i < 4 ? 96 : 200);
        fader.setColour(juce::Slider::backgroundColourId, juce::Colour(i % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF));
        // Faders 0, 1, 4 and 5 are enabled. With the first four at height 96 and red and blue
        // alternating, each short thumb appears once, enabled or disabled.
        fader.setEnabled(i % 4 < 2 ? true : false);
        fader.setValue(fader.proportionOfLengthToValue(0.3 + 0.1 * i), juce::dontSendNotification);
        g.setColour(juce::Colour(0xFF0C0D0F));
        // A plain line stands in for the track, because the look draws only the thumb. It is
        // painted first so that the thumb lies over it.
        g.fillRect(10 + i * 50 + 9, 210, 2, fader.getHeight());
        g.drawImageAt(render(fader), 10 + i * 50, 210);
        fader.setLookAndFeel(nullptr);
    }
    juce::ComboBox box;
    box.setLookAndFeel(&look);
    box.setSize(224, 24);
    box.addItem("Internal clock", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    g.drawImageAt(render(box), 320, 220);
    // Drawn straight from the pictures, at half size, since the box rendered above is neither
    // hovered nor pressed.
    g.drawImage(look.getPicture(Picture::comboBoxHover), 320, 250, 224, 24, 0, 0, 448, 48);
    g.drawImage(look.getPicture(Picture::comboBoxPressed), 320, 280, 224, 24, 0, 0, 448, 48);
    box.setLookAndFeel(nullptr);
    double progress = 0.62;
    juce::ProgressBar bar(progress);
    bar.setLookAndFeel(&look);
    bar.setSize(224, 24);
    // drawProgressBar draws from the origin, so the origin is moved to the bar's place and
    // restored afterwards; otherwise the texts below would be shifted too.
    g.saveState();
    g.setOrigin(320, 320);
    look.drawProgressBar(g, bar, 224, 24, progress, "62%");
    g.restoreState();
    bar.setLookAndFeel(nullptr);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(look.getSansTypeface()).withHeight(14.0f));
    g.drawText("SAVE MIXER CONFIGURATION 0123456789", 320, 360, 430, 20, juce::Justification::left);
    g.setFont(juce::Font(look.getMarkerTypeface()).withHeight(16.0f));
    // The text holds characters outside ASCII as UTF-8 bytes, so it is wrapped in
    // CharPointer_UTF8; a String made from a plain char pointer expects ASCII.
    g.drawText(juce::String(juce::CharPointer_UTF8("Load from file \xe2\x80\x94 Preset 1 \xe2\x88\x9e")), 320, 390, 430,
               24, juce::Justification::left);

    // Neighbouring large knobs have to differ, so a look that ignored the position would fail here
    // as well as show on the sheet.
    for (size_t i = 1; i < largeKnobs.size(); ++i)
        EXPECT_FALSE(samePixels(largeKnobs[i - 1], largeKnobs[i])) << i;
    const juce::File dir(DRAVIK_GALLERY_DIR);
    // Succeeds as well when the folder already exists, so the test can be repeated.
    ASSERT_TRUE(dir.createDirectory());
    const auto file = dir.getChildFile("classic-look.png");
    // FileOutputStream appends to an existing file, so without this a new picture would be written
    // behind the old one and viewers would keep showing the old.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, out));
}
