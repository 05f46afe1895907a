/*
 * Checks the two parts at the head of a channel strip: the name with its type label, and the
 * colour bar with its glow. Animation runs on the fixture's manual clock, so a test advances the
 * time and then reads positions, alphas or colours at an exact moment. The text tests work on a
 * real label editor, and the painting test compares single pixels with colours worked out by hand.
 */
#include "ViewsTestSupport.h"
#include "support/TestSupport.h"

#include "views/ChannelIndicatorColour.h"
#include "views/ChannelStripName.h"

#include <gtest/gtest.h>

using viewstest::describe;
using viewstest::near;

namespace
{
// Neither member is handed to the widgets; they only have to exist while a widget does. Widgets
// are locals of the test bodies and so are destroyed before both.
struct StripHeadTest : ::testing::Test
{
    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
};
} // namespace

TEST_F(StripHeadTest, NameTakesSixteenCharactersOfItsSetOnly)
{
    ChannelStripName name("Scribble Strip", 0);
    name.setSize(100, 60);
    auto& label = name.getNameEditor();
    label.setEditable(true);
    // The label has a text editor only while it is being edited, so the pointer is valid from here
    // until hideEditor.
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"}, // 17 typed, 16 kept
        {"Vox (L) 1&2", "Vox (L) 1&2"},
        {"Gtr\tAmp", "GtrAmp"},
        {"Caf\xc3\xa9 <mic>", "Caf mic"},
        {"a\"b'c%d#e@f", "abcdef"},
    };
    for (auto c : cases)
    {
        // Emptied before each case, so that earlier text does not use up part of the sixteen
        // characters.
        editor->setText({}, false);
        // Inserting at the caret passes through the editor's input filter as typing does; setText
        // would bypass it.
        editor->insertTextAtCaret(juce::String::fromUTF8(c.typed));
        EXPECT_EQ(editor->getText(), juce::String::fromUTF8(c.kept)) << c.typed;
    }
    editor->setText({}, false);
    editor->insertTextAtCaret("Kick In");
    // The argument false keeps the typed text instead of discarding it, which is how it reaches
    // getText below.
    label.hideEditor(false);
    EXPECT_EQ(name.getText(), "Kick In");
}

TEST_F(StripHeadTest, TypeLabelTextsAndColours)
{
    const char* texts[] = {"ANALOGUE", "DIGITAL", "DAW", "TALKBACK", "", ""};
    for (int type = 0; type < 6; ++type)
    {
        ChannelStripName name("Scribble Strip", type);
        EXPECT_EQ(name.getTypeLabel().getText(), texts[type]) << type;
        EXPECT_EQ(name.getTypeLabel().getAlpha(), 0.0f);
    }
    // A type below the range must be accepted and give an empty label.
    ChannelStripName name("Scribble Strip", -1);
    EXPECT_TRUE(name.getTypeLabel().getText().isEmpty());
    EXPECT_EQ(name.getTypeLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF555555));
    EXPECT_EQ(name.getNameEditor().findColour(juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ(name.getNameEditor().findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
}

TEST_F(StripHeadTest, ShowingTheTypeMovesTheNameUpAndFadesTheTypeIn)
{
    ChannelStripName name("Scribble Strip", 1);
    name.setSize(100, 70);
    auto& editor = name.getNameEditor();
    auto& type = name.getTypeLabel();
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 100, 70));
    // The type sits in the bottom 24 pixels, 70 - 24 = 46, and overlaps the full-height name while
    // its alpha is 0.
    EXPECT_EQ(type.getBounds(), juce::Rectangle<int>(0, 46, 100, 24));

    name.setShowType(true);
    // The state changes at once, ahead of the animation.
    EXPECT_EQ(name.getState(), 1);
    // Just past the 250 ms move: the name has arrived while the type is still partly transparent.
    // It takes the second 260 ms to finish the fade.
    clock.advance(260);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 100, 36)) << "name moved in 250 ms";
    EXPECT_GT(type.getAlpha(), 0.0f);
    EXPECT_LT(type.getAlpha(), 1.0f) << "type still fading in";
    clock.advance(260);
    EXPECT_EQ(type.getAlpha(), 1.0f);
    EXPECT_FALSE(name.getAnimator().isAnimating());

    // Asking for the same state again starts nothing.
    name.setShowType(true);
    EXPECT_FALSE(name.getAnimator().isAnimating());

    name.setShowType(false);
    EXPECT_TRUE(name.getAnimator().isAnimating());
    // Hiding needs one such span, not two: the name is back and the type gone within the same 260
    // ms.
    clock.advance(260);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 100, 70));
    EXPECT_EQ(type.getAlpha(), 0.0f);
    EXPECT_FALSE(name.getAnimator().isAnimating());
}

TEST_F(StripHeadTest, ColourBarCrossFadesInFiveStepsFromTheColourShown)
{
    ChannelIndicatorColour bar("Channel Colour", 1);
    EXPECT_EQ(bar.getCurrentColour(), juce::Colour(0xFF1DC288));
    EXPECT_FALSE(bar.isFading());
    // Both start as true, so the two false results must have been written by the call.
    bool self = true, children = true;
    bar.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    const juce::Colour green(0xFF1DC288), red(0xFFFA005A), blue(0xFF068FD3);
    bar.setColourIndex(3, true);
    for (int step = 1; step <= 5; ++step)
    {
        clock.advance(50);
        EXPECT_NEAR(bar.getProgress(), 0.2 * step, 1e-9);
        // Every step blends from the starting green, not from the previous step's colour: step 2
        // is 0.4 of the way from green to red.
        EXPECT_EQ(bar.getCurrentColour(), green.interpolatedWith(red, (float) (0.2 * step))) << step;
        EXPECT_EQ(bar.getGlowGradient().getColour(0), bar.getCurrentColour().withAlpha(0.25f));
    }
    EXPECT_FALSE(bar.isFading());
    EXPECT_EQ(bar.getCurrentColour(), red);

    // A second change within the fade starts from the colour shown at that moment.
    bar.setColourIndex(2, true);
    // Two steps of 50 ms, so the bar is 0.4 of the way to blue when the next change comes.
    clock.advance(100);
    const auto shown = bar.getCurrentColour();
    bar.setColourIndex(0, true);
    clock.advance(50);
    EXPECT_EQ(bar.getCurrentColour(), shown.interpolatedWith(juce::Colours::white, 0.2f));
    // With the 50 ms above this makes 250 ms, a full five steps counted from the second change.
    clock.advance(200);
    EXPECT_EQ(bar.getCurrentColour(), juce::Colours::white);
    // Confirms that the second change really came in the middle of the fade; otherwise the check
    // above would prove nothing.
    EXPECT_NE(shown, blue);

    // Indexes beyond the strip colours are black, without reaching other identifiers.
    for (int index : {5, 6, -1, 1000})
    {
        // Without a fade the colour applies at once, so the clock need not move.
        bar.setColourIndex(index, false);
        EXPECT_EQ(bar.getCurrentColour(), juce::Colours::black) << index;
    }
}

TEST_F(StripHeadTest, ColourBarShowsTheBarAndTheTopOfItsGlow)
{
    ChannelIndicatorColour bar("Channel Colour", 2);
    bar.setSize(60, 20);
    const auto image = viewstest::paint(bar);
    const juce::Colour blue(0xFF068FD3);
    EXPECT_TRUE(near(image.getPixelAt(1, 1), blue.overlaidWith(blue.withAlpha(0.25f)), 4))
        << describe(image.getPixelAt(1, 1));
    // The glow's alpha at the centre of row 4 is 0.25 * (1 - 4.5 / 80), about 0.24.
    EXPECT_TRUE(near(image.getPixelAt(59, 4), blue.overlaidWith(blue.withAlpha(0.24f)), 4));
    // Only the glow covers this column, with an alpha of about 62; the solid bar would give 255.
    EXPECT_LT(image.getPixelAt(0, 2).getAlpha(), 80) << "the bar starts one pixel in";
    // The glow fades over 80 pixels: 20 pixels down it is three quarters of its top alpha.
    EXPECT_NEAR(image.getPixelAt(30, 19).getAlpha(), 0.25 * 255 * (1.0 - 19.5 / 80.0), 4);
}

TEST_F(StripHeadTest, ALongNameShrinksToTheStripsWidthInsteadOfBeingCut)
{
    ChannelStripName name("Scribble Strip", 0);
    name.setSize(400, 60);
    auto& label = name.getNameEditor();
    label.setText("VOCAL 1", juce::dontSendNotification);
    EXPECT_EQ(label.getFont().getHeight(), 20.0f);
    name.setSize(100, 60);
    // Setting the text recalculates the font for the current width, so the narrow size has to be
    // in place first.
    label.setText("DRUM OVERHEAD LR", juce::dontSendNotification);
    const auto font = label.getFont();
    EXPECT_LT(font.getHeight(), 20.0f);
    EXPECT_GE(font.getHeight(), 11.0f);
    // What the smaller font leaves over, the label squeezes (to half its width at most).
    EXPECT_LE(font.getStringWidthFloat(label.getText()) * label.getMinimumHorizontalScale(),
              100.0f - (float) label.getBorderSize().getLeftAndRight());
    // Here the text stays the same: resizing alone must also recalculate the font, and upwards
    // too.
    name.setSize(400, 60);
    EXPECT_EQ(label.getFont().getHeight(), 20.0f) << "a wide strip gives the name its full size";
}
