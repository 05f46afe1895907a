/*
 * Checks the JUCE look and feel by calling it directly and comparing what comes back: colours,
 * fonts, alert boxes, tooltip positions and painted pixels. The tests build their own look on the
 * stack and mostly need no window on screen; painting goes to an in-memory image whose pixels are
 * then read. Expectations sit in small tables that a loop walks, with the row's key streamed into
 * the failure message. Shared state is touched in three ways: the theme singleton, the service
 * registry (changed inside a scope that undoes it) and the log, captured afresh for each row.
 */
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "common/FeatureFlagChecker.h"
#include "gui/AlertWindow.h"
#include "gui/DialogButton.h"
#include "gui/SarnetLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

// Looks up colours by id on a freshly built look, so the values must be in place after the
// constructor alone. Colours are compared as full ARGB, which means a wrong alpha fails too: the
// tooltip background has alpha 0xe6, not 0xff.
TEST(SarnetLookAndFeel, DarkSchemeWithPurpleAccentAndWhiteEditors)
{
    gui::SarnetLookAndFeel lf;
    const std::pair<int, juce::uint32> table[] = {
        {juce::TextEditor::backgroundColourId, 0xffffffff},      {juce::TextEditor::outlineColourId, 0xff746192},
        {juce::TextEditor::focusedOutlineColourId, 0xff746192},  {juce::TextEditor::textColourId, 0xff000000},
        {juce::TextEditor::highlightColourId, 0xffa0a0a0},       {juce::HyperlinkButton::textColourId, 0xff746192},
        {juce::TreeView::backgroundColourId, 0xff2a2a2c},        {juce::TooltipWindow::backgroundColourId, 0xe6424242},
        {juce::TooltipWindow::outlineColourId, 0xffffffff},      {juce::ScrollBar::thumbColourId, 0xff746192},
        {juce::ResizableWindow::backgroundColourId, 0xff272727}, // from the scheme
        {juce::PopupMenu::backgroundColourId, 0xff272727},
    };
    for (const auto& [id, argb] : table)
        EXPECT_EQ(lf.findColour(id).getARGB(), argb) << std::hex << id;
    EXPECT_EQ(lf.getDefaultScrollbarWidth(), 16);
    // With no folder set the path is an empty folder, a slash and the name, hence the leading
    // slash.
    EXPECT_EQ(lf.getResourcePath("dialogs/common"), "/dialogs/common");
    lf.setResourceFolder("ui/default");
    EXPECT_EQ(lf.getResourcePath("dialogs/common"), "ui/default/dialogs/common");
}

// Heights are compared in points, since JUCE's plain getHeight() uses another unit and gives a
// different number for the same font. Title and message must share one typeface and differ in size
// only.
TEST(SarnetLookAndFeel, AlertFontsInPointsFromTheResourceFont)
{
    gui::SarnetLookAndFeel lf;
    const auto title = lf.getAlertWindowTitleFont();
    const auto message = lf.getAlertWindowMessageFont();
    EXPECT_NEAR(title.getHeightInPoints(), 30.0f, 0.01f);
    EXPECT_NEAR(message.getHeightInPoints(), 15.0f, 0.01f);
    EXPECT_EQ(title.getTypefaceName(), message.getTypefaceName());
    EXPECT_NEAR(gui::Theme::getInstance().getFont().getHeightInPoints(), 16.0f, 0.01f);
    EXPECT_EQ(gui::Theme::getInstance().getAccentColour(), juce::Colour(0xff746192));
    // Compares addresses, not values: both calls must hand out the same look object.
    EXPECT_EQ(&gui::Theme::getInstance().getLookAndFeel(), &gui::Theme::getInstance().getLookAndFeel());
    // The theme's look finds the box pictures in the resources' one look from the start.
    EXPECT_EQ(gui::Theme::getInstance().getLookAndFeel().getResourcePath("dialogs/common"),
              "ui/default/dialogs/common");
}

TEST(SarnetLookAndFeel, OneWarningLinePerWarningBox)
{
    gui::SarnetLookAndFeel lf;
    const std::pair<juce::MessageBoxIconType, int> table[] = {
        {juce::MessageBoxIconType::WarningIcon, 1},
        {juce::MessageBoxIconType::QuestionIcon, 0},
        {juce::MessageBoxIconType::InfoIcon, 0},
        {juce::MessageBoxIconType::NoIcon, 0},
    };
    for (const auto& [icon, lines] : table)
    {
        // A new capture for each row keeps the counts from adding up over the icons.
        testsupport::LogCapture log;
        // createAlertWindow returns a raw pointer that the caller must delete, so the unique_ptr
        // takes it at once.
        std::unique_ptr<juce::AlertWindow> box(
            lf.createAlertWindow("Title", "Something failed", "OK", {}, {}, icon, 1, nullptr));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(guitest::countLogLines(log.text(), "gui::SarnetLookAndFeel::createAlertWindow",
                                         "Alert window 'Title' pops up: Something failed"),
                  lines)
            << (int) icon;
        // Counts warnings of any wording, so an extra or differently phrased line fails even when
        // the exact text above was found once.
        EXPECT_EQ(guitest::countLines(log.text(), "[Warning]"), lines) << log.text();
    }
}

// Passes all three texts each time, so only the count argument can decide how many buttons appear.
// With a count of 2, "Yes" and "No" are expected and "Cancel" must be left out.
TEST(SarnetLookAndFeel, AlertBoxesShowOnlyTheButtonsAskedFor)
{
    gui::SarnetLookAndFeel lf;
    for (int count : {1, 2, 3})
    {
        std::unique_ptr<juce::AlertWindow> made(lf.createAlertWindow(
            "T", "M", "Yes", "No", "Cancel", juce::MessageBoxIconType::QuestionIcon, count, nullptr));
        // The editor's own box: its buttons are the dialog buttons among its direct children.
        auto* box = dynamic_cast<gui::AlertWindow*>(made.get());
        ASSERT_NE(box, nullptr);
        ASSERT_EQ((int) box->getButtons().size(), count);
        juce::StringArray texts;
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<gui::DialogButton*>(child))
                texts.add(button->getButtonText());
        const juce::StringArray all{"Yes", "No", "Cancel"};
        // Both lists are sorted because the order of the child components is not part of this
        // test. For a count of 3 each becomes Cancel, No, Yes.
        texts.sort(false);
        auto expected = juce::StringArray(all.begin(), count);
        expected.sort(false);
        EXPECT_EQ(texts, expected) << count;
    }
}

TEST(SarnetLookAndFeel, TooltipsOpenAwayFromTheNearerEdge)
{
    gui::SarnetLookAndFeel lf;
    const juce::Rectangle<int> parent(0, 0, 1000, 800);
    // The size depends on the font's text measurements, so it is taken from a first call and the
    // expected positions are worked out from it instead of fixed numbers.
    const auto size = lf.getTooltipBounds("Gain", {10, 10}, parent);
    const int w = size.getWidth(), h = size.getHeight();
    ASSERT_GT(w, 14);
    ASSERT_GT(h, 6);
    // In the left half the tip starts 24 pixels right of the mouse, in the right half it ends 12
    // pixels left of it. In the top half it starts 6 pixels below, in the bottom half it ends 6
    // above. For the mouse at (900, 100) the right edge is 900 - (w + 12) + w = 888 and the top is
    // 106.
    const struct
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> expected;
    } table[] = {
        {{100, 100}, {124, 106, w, h}},           {{900, 100}, {900 - (w + 12), 106, w, h}},
        {{100, 700}, {124, 700 - (h + 6), w, h}}, {{900, 700}, {900 - (w + 12), 700 - (h + 6), w, h}},
        {{500, 400}, {524, 406, w, h}}, // the centre counts as the left and top half
        {{990, 10}, {990 - (w + 12), 16, w, h}},  {{995, 5}, {995 - (w + 12), 11, w, h}},
        {{1, 799}, {25, 799 - (h + 6), w, h}},    {{990, 795}, {990 - (w + 12), 795 - (h + 6), w, h}},
    };
    for (const auto& row : table)
        EXPECT_EQ(lf.getTooltipBounds("Gain", row.mouse, parent), row.expected.constrainedWithin(parent))
            << row.mouse.toString();
    // Kept inside the parent area near an edge.
    const auto nearEdge = lf.getTooltipBounds("Gain", {980, 790}, juce::Rectangle<int>(900, 780, 1000, 800));
    // This parent starts at (900, 780), not at the origin, so a position computed as if every
    // parent began at zero would fall outside it.
    EXPECT_TRUE(juce::Rectangle<int>(900, 780, 1000, 800).contains(nearEdge));
}

TEST(SarnetLookAndFeel, PopupMenusUseALargerFontOnATablet)
{
    gui::SarnetLookAndFeel lf;
    // Taken before the tablet flag is registered, to be compared again once the scope has ended.
    const auto desktop = lf.getPopupMenuFont();
    {
        // Must be opened before the registration: leaving the block takes the tablet checker away
        // again, and the same look then has to return the desktop height. A look that kept its
        // first answer would fail one of the two checks.
        common::ScopedServiceScope scope;
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        ASSERT_TRUE(checker->loadFromText("<features><feature name='FakeHostType'>tablet</feature></features>"));
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
        EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 24.0f);
    }
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), desktop.getHeight());
    // Without this, a desktop font of 24 would let the test pass even if the host type were
    // ignored.
    EXPECT_NE(desktop.getHeight(), 24.0f);
}

// The picture is centred without scaling: x = 10 + (40 - 8) / 2 = 26 and y = 10 + (40 - 6) / 2 =
// 27, so it covers columns 26 to 33 and rows 27 to 32. The probes take two opposite corners and
// one pixel beyond each side. The button itself is never toggled; the argument alone picks the
// picture.
TEST(SarnetLookAndFeel, TickBoxesArePicturesCentredAtTheirOwnSize)
{
    guitest::ScopedResources resources;
    resources.addPng("ui/default/dialogs/common/box_checkbox_on.png", 8, 6, juce::Colours::red);
    resources.addPng("ui/default/dialogs/common/box_checkbox_off.png", 8, 6, juce::Colours::blue);
    gui::SarnetLookAndFeel lf;
    juce::ToggleButton button;
    for (bool ticked : {true, false})
    {
        juce::Image canvas(juce::Image::ARGB, 60, 60, true);
        {
            // The graphics context ends with this block, so drawing is finished before the pixels
            // are read.
            juce::Graphics g(canvas);
            lf.drawTickBox(g, button, 10.0f, 10.0f, 40.0f, 40.0f, ticked, false, true, true);
        }
        const auto colour = ticked ? juce::Colours::red : juce::Colours::blue;
        // The 8 x 6 picture sits at (26, 27) in the 40 x 40 box at (10, 10).
        EXPECT_EQ(canvas.getPixelAt(26, 27), colour) << ticked;
        EXPECT_EQ(canvas.getPixelAt(33, 32), colour) << ticked;
        EXPECT_EQ(canvas.getPixelAt(25, 27).getAlpha(), 0) << ticked;
        EXPECT_EQ(canvas.getPixelAt(34, 32).getAlpha(), 0) << ticked;
        EXPECT_EQ(canvas.getPixelAt(30, 26).getAlpha(), 0) << ticked;
        EXPECT_EQ(canvas.getPixelAt(30, 33).getAlpha(), 0) << ticked;
    }
}

TEST(SarnetLookAndFeel, TooltipIsAFramedRoundedBox)
{
    gui::SarnetLookAndFeel lf;
    juce::Image canvas(juce::Image::ARGB, 80, 30, true);
    {
        juce::Graphics g(canvas);
        // The text is empty so that no letter can cover the probed pixel in the middle, (40, 15).
        lf.drawTooltip(g, "", 80, 30);
    }
    EXPECT_EQ(canvas.getPixelAt(0, 0).getAlpha(), 0);          // rounded corner
    EXPECT_GT(canvas.getPixelAt(40, 0).getBrightness(), 0.9f); // white outline
    EXPECT_EQ(canvas.getPixelAt(40, 15).getAlpha(), 0xe6);     // translucent grey inside
}
