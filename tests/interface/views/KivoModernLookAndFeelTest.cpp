/*
 * Checks what the modern look hands out, such as colours, typefaces and font sizes, and the pixels
 * it leaves when it paints buttons, toggles, faders and progress bars. Getters such as findColour
 * are asked on a look made inside the test. The painting tests hold a ScopedModernLook, declared
 * ahead of the components so that it is destroyed after them, render into an off-screen image and
 * sample the pixels where a right and a wrong drawing differ. Where a case table drives a test,
 * the text streamed into an expectation tells which row failed.
 */
#include "ViewsTestSupport.h"

#include "views/IlluminatedButton.h"

#include <gtest/gtest.h>

using viewstest::describe;
using viewstest::near;

TEST(KivoModernLookAndFeel, ColourTable)
{
    KivoModernLookAndFeel look;
    // Each row pairs a colour id with the ARGB value the look must give it; 0x1000300 expects zero
    // alpha, so it is fully transparent. A colour changed in the look has to be changed here too.
    const std::pair<int, juce::uint32> table[] = {
        {0x1000100, 0xFFBBBBFF}, {0x1000300, 0x00000000}, {0x1000400, 0xFF2F3032}, {0x1000401, 0xFF121213},
        {0x1001300, 0xFF2E3033}, {0x1001310, 0xFF09090C}, {0x1001311, 0xFFFFFFFF}, {0x1001700, 0xFF008000},
        {0x1001A00, 0xFF797A7C}, {0x1000700, 0xFF1B1C1E}, {0x1000600, 0xFFFFFFFF}, {0x1000601, 0xFFFFFFFF},
        {0x1000900, 0xFF404040}, {0x1000800, 0xFFFFFFFF}, {0x1000206, 0xFFBBBBFF}, {0x1000202, 0xFF7F7F7F},
        {0x1000205, 0xFFFFFFFF}, {0x1000281, 0xFFFFFFFF}, {0x1000284, 0xFFFFFFFF}, {0x1000285, 0xFFFFFFFF},
        {0x1005400, 0xFF2F3032}, {0x1005410, 0xFFFFFFFF}, {0x1006501, 0xFFFFFFFF}, {0x1000B00, 0xFF1B1C1E},
        {0x1000A00, 0xFFFFFFFF}, {0x1000C00, 0xFF2F3032}, {0x1000E00, 0xFF2F3032}, {0x4000001, 0xFF2F3032},
        {0x2000000, 0xFF151618}, {0x2000001, 0xFF1B1C1E}, {0x2000002, 0xFF0E0F11}, {0x2000003, 0xFF2F3032},
        {0x2000005, 0xFF44484C}, {0x2000006, 0xFF6D6E70}, {0x2000007, 0xFFFFFFFF}, {0x2000008, 0xFF797A7C},
        {0x2000009, 0x4F000000}, {0x200000A, 0xFFD5D6DA}, {0x2000101, 0xFF09090C}, {0x2000102, 0xFF111113},
        {0x2000103, 0xFFFA005A}, {0x2000104, 0xFFFFE500}, {0x2000105, 0xFF1BC388}, {0x2000201, 0xFFFFFFFF},
        {0x2000202, 0xFF1DC288}, {0x2000203, 0xFF068FD3}, {0x2000204, 0xFFFA005A}, {0x2000205, 0xFFFFE500},
    };
    // std::hex prints a failing id in the notation of the table, so its row can be searched for.
    for (auto& [id, value] : table)
        EXPECT_EQ(look.findColour(id).getARGB(), value) << std::hex << id;

    // The list box outline is the base look's combo-box outline, not the modern one.
    juce::LookAndFeel_V3 base;
    EXPECT_EQ(look.findColour(juce::ListBox::outlineColourId), base.findColour(juce::ComboBox::outlineColourId));
    EXPECT_EQ(look.getDefaultScrollbarWidth(), 13);
    EXPECT_EQ(look.getFaderScaleLabels().joinIntoString(" "),
              juce::String(juce::CharPointer_UTF8("+6 0 -5 10 15 20 30 40 50 \xe2\x88\x9e")));
}

TEST(KivoModernLookAndFeel, EveryFontOutsideTheMediumAndRegularFacesIsDrawnInBold)
{
    KivoModernLookAndFeel look;
    // If two faces were the same object, the pointer comparisons below would also pass for a wrong
    // choice, so the test stops here in that case.
    ASSERT_NE(look.getBoldTypeface(), look.getMediumTypeface());
    ASSERT_NE(look.getMediumTypeface(), look.getRegularTypeface());
    // The match is exact and case-sensitive: T-Star Pro Medium gets the medium face, while the
    // same name in lower case gets the bold one. Other families and JUCE's generic sans-serif name
    // end up bold as well.
    const std::pair<const char*, juce::Typeface*> table[] = {
        {"T-Star Pro Medium", look.getMediumTypeface().get()}, {"T-Star Pro Regular", look.getRegularTypeface().get()},
        {"T-Star Pro Bold", look.getBoldTypeface().get()},     {"t-star pro bold", look.getBoldTypeface().get()},
        {"t-star pro medium", look.getBoldTypeface().get()},   {"T-Star Pro", look.getBoldTypeface().get()},
        {"Zurich BdEx BT", look.getBoldTypeface().get()},      {"Marlow Grotesk", look.getBoldTypeface().get()},
        {"<Sans-Serif>", look.getBoldTypeface().get()},
    };
    for (auto& [name, face] : table)
        EXPECT_EQ(look.getTypefaceForFont(juce::Font(name, 12.0f, juce::Font::plain)).get(), face) << name;
    // The faces are real fonts, with glyphs for the labels the views show.
    EXPECT_GT(juce::Font(look.getBoldTypeface()).withHeight(14.0f).getStringWidthFloat("CANCEL"), 30.0f);
}

TEST(KivoModernLookAndFeel, TextButtonFontFollowsTheButtonHeight)
{
    KivoModernLookAndFeel look;
    // The expected heights are 0.4 of the button height with a floor of 10: 60 gives 24 and 40
    // gives 16, while 20 would give 8 and is raised to 10. Text of two lines gets less, 12 at a
    // height of 40.
    struct Case
    {
        int height;
        const char* text;
        float fontHeight;
    } cases[] = {{20, "OK", 10.0f}, {40, "OK", 16.0f}, {40, "TWO\nLINES", 12.0f}, {10, "OK", 10.0f}, {60, "A", 24.0f}};
    for (auto& c : cases)
    {
        juce::TextButton b(c.text);
        b.setButtonText(c.text);
        EXPECT_FLOAT_EQ(look.getTextButtonFont(b, c.height).getHeight(), c.fontHeight) << c.height << " " << c.text;
        EXPECT_FLOAT_EQ(look.getTextButtonFont(b, c.height).getExtraKerningFactor(), 0.1f);
    }
    juce::ComboBox box;
    // This is one of the two names that getTypefaceForFont does not turn into bold, so the exact
    // spelling matters.
    EXPECT_EQ(look.getComboBoxFont(box).getTypefaceName(), "T-Star Pro Medium");
    EXPECT_FLOAT_EQ(look.getComboBoxFont(box).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 12.0f);
}

TEST(KivoModernLookAndFeel, ConnectedEdgesSquareTheirCorners)
{
    viewstest::ScopedModernLook modern;
    // A joined side loses its rounding: joined on the left, the top left corner is filled and the
    // top right stays round; joined on top, both are filled.
    struct Case
    {
        int edges;
        bool topLeftRound, topRightRound;
    } cases[] = {{0, true, true},
                 {juce::Button::ConnectedOnLeft, false, true},
                 {juce::Button::ConnectedOnRight, true, false},
                 {juce::Button::ConnectedOnTop, false, false}};
    for (auto& c : cases)
    {
        juce::TextButton b;
        b.setBounds(0, 0, 60, 30);
        b.setConnectedEdges(c.edges);
        juce::Image img(juce::Image::ARGB, 60, 30, true);
        juce::Graphics g(img);
        modern.look.drawButtonBackground(g, b, juce::Colours::white, false, false);
        // A rounded corner leaves the outermost corner pixel empty.
        EXPECT_EQ(img.getPixelAt(0, 0).getAlpha() < 64, c.topLeftRound) << c.edges;
        EXPECT_EQ(img.getPixelAt(59, 0).getAlpha() < 64, c.topRightRound) << c.edges;
        // An image left empty would pass as round at both corners, so the centre must be opaque to
        // prove that the button was drawn.
        EXPECT_GT(img.getPixelAt(30, 15).getAlpha(), 250) << c.edges;
    }
}

TEST(KivoModernLookAndFeel, ToggleButtonWithoutTextHasItsBallCentred)
{
    viewstest::ScopedModernLook modern;
    for (const char* text : {"", "Phantom"})
    {
        juce::ToggleButton t(text);
        t.setBounds(0, 0, 80, 24);
        t.setToggleState(true, juce::dontSendNotification);
        const auto img = viewstest::paint(t);
        // The white dot sits in the middle of the ball.
        const float d = 0.75f * 24.0f;
        // The ball is 18 pixels wide. Without text x is (80 - 1 - 18) / 2 = 30.5 and the dot is
        // sampled at column 40; with text the ball moves to the right end, x = 61, and is sampled
        // at column 70. The row is 12 in both cases.
        const float x = *text == 0 ? (80.0f - 1.0f - d) / 2.0f : (float) (int) (80.0f - 1.0f - d);
        const int cx = juce::roundToInt(x + d / 2.0f), cy = juce::roundToInt(3.0f + d / 2.0f);
        EXPECT_TRUE(near(img.getPixelAt(cx, cy), juce::Colours::white, 8)) << text << describe(img.getPixelAt(cx, cy));
    }
}

TEST(KivoModernLookAndFeel, FaderScaleAndCapTravel)
{
    // A fader 200 pixels high: h = 195.
    EXPECT_FLOAT_EQ(KivoModernLookAndFeel::getFaderTickY(195.0f, 0), 33.0f);
    // Ticks 0 to 9 span 129 pixels, from 33 to 162, and the cap travels the same distance from 34
    // to 163, so at either end its centre sits one pixel below the tick.
    EXPECT_FLOAT_EQ(KivoModernLookAndFeel::getFaderTickY(195.0f, 9), 162.0f);
    EXPECT_FLOAT_EQ(KivoModernLookAndFeel::getFaderCapCentreY(195.0f, 1.0), 34.0f);
    EXPECT_FLOAT_EQ(KivoModernLookAndFeel::getFaderCapCentreY(195.0f, 0.0), 163.0f);

    viewstest::ScopedModernLook modern;
    juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setRange(0.0, 1.0);
    fader.setBounds(0, 0, 80, 200);
    const juce::Colour scale(0xFF40444A), background(0xFF000000);
    // At 0 the cap rests at the bottom and leaves the top tick free to sample; at 1 it is the
    // other way round.
    for (double value : {0.0, 1.0})
    {
        fader.setValue(value, juce::dontSendNotification);
        juce::Image img(juce::Image::ARGB, 80, 200, true);
        {
            juce::Graphics g(img);
            g.fillAll(background);
            fader.paintEntireComponent(g, true);
        }
        // The tick away from the cap shows in the scale colour beside the slot.
        const int tickRow = value == 0.0 ? 33 : 162;
        // The tick may land one row higher than computed, so the row above is read when the tick
        // row still shows the background.
        const auto pixel = img.getPixelAt(30, tickRow).getARGB() != background.getARGB()
                               ? img.getPixelAt(30, tickRow)
                               : img.getPixelAt(30, tickRow - 1);
        // Blending the scale colour over black lowers its channels alike, which dims it but keeps
        // the hue. So the hue is compared, and the brightness needs only a low floor.
        EXPECT_GT(pixel.getBrightness(), 0.1f) << value;
        EXPECT_LT(std::abs(pixel.getHue() - scale.getHue()), 0.1f) << value;
        // The cap body covers its centre row.
        const int capCentre = value == 0.0 ? 163 : 34;
        EXPECT_NE(img.getPixelAt(25, capCentre - 20).getARGB(), background.getARGB()) << value;
        // Away from the cap the same column stays background: row 60 with the cap centred at 163,
        // row 140 with it at 34.
        EXPECT_EQ(img.getPixelAt(25, value == 0.0 ? 60 : 140).getARGB(), background.getARGB()) << value;
    }
}

TEST(KivoModernLookAndFeel, ProgressBeyondOneFillsOnlyTheInnerWidth)
{
    viewstest::ScopedModernLook modern;
    // ProgressBar keeps a reference to this variable, so it is declared first and outlives the
    // bar.
    double progress = 1.5;
    juce::ProgressBar bar(progress);
    bar.setBounds(0, 0, 100, 20);
    juce::Image img(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(img);
        // The look is called directly so that 1.5 reaches it unchanged, whatever value the bar
        // itself would pass when painting.
        modern.look.drawProgressBar(g, bar, 100, 20, 1.5, {});
    }
    EXPECT_TRUE(near(img.getPixelAt(50, 10), juce::Colour(0xFF797A7C))) << describe(img.getPixelAt(50, 10));
    EXPECT_TRUE(near(img.getPixelAt(96, 10), juce::Colour(0xFF797A7C))) << describe(img.getPixelAt(96, 10));
    // Column 99 lies outside the inner width and keeps the darker colour even at 150 per cent; its
    // tolerance is wider than that of the fill.
    EXPECT_TRUE(near(img.getPixelAt(99, 10), juce::Colour(0xFF2F3032), 40)) << describe(img.getPixelAt(99, 10));
}

TEST(KivoModernLookAndFeel, IlluminatedButtonsAreOutlinedInTheirAccentColour)
{
    viewstest::ScopedModernLook modern;
    IlluminatedButton lit("Solo", 0);
    juce::TextButton plain("Plain");
    // After construction the outline colour changes: a plain button follows it, an
    // illuminated one keeps the accent it took when it was made.
    const juce::Colour red(0xFFFF0000);
    for (auto* b : std::initializer_list<juce::Button*>{&lit, &plain})
    {
        b->setBounds(0, 0, 60, 30);
        b->setColour(KivoModernLookAndFeel::outlineColourId, red);
    }
    auto outlineOf = [&](juce::Button& b)
    {
        juce::Image img(juce::Image::ARGB, 60, 30, true);
        juce::Graphics g(img);
        // The black fill adds no red, so red in the top row can come only from the outline.
        modern.look.drawButtonBackground(g, b, juce::Colours::black, false, false);
        return img.getPixelAt(30, 0);
    };
    EXPECT_EQ(lit.getAccentColour(), juce::Colour(0xFF2F3032));
    EXPECT_LT(outlineOf(lit).getRed(), 40) << describe(outlineOf(lit));
    EXPECT_GT(outlineOf(plain).getRed(), 40) << describe(outlineOf(plain));
}
