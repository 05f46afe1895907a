// The cabinet panel's search field and the preset trash.
#include "GuiTestSupport.h"

#include "gui/StringParameterLabel.h"
#include "remote/panels/SearchBar.h"

#include <gtest/gtest.h>

using guitest::mouseEvent;
using guitest::ScopedResources;

namespace
{
// A window on the desktop holding the component and a button that can take the focus.
struct FocusWindow
{
    // JUCE gives keyboard focus only to components showing on the screen, so the window must be on
    // the desktop and visible before a test grabs it. The content is not owned: tests declare it
    // before this struct, so that the window goes first.
    explicit FocusWindow(juce::Component& content)
    {
        window.setBounds(40, 40, 420, 120);
        window.addToDesktop(0);
        window.setVisible(true);
        window.addAndMakeVisible(content);
        other.setWantsKeyboardFocus(true);
        other.setBounds(0, 80, 80, 30);
        window.addAndMakeVisible(other);
    }
    juce::Component window;
    juce::TextButton other{"elsewhere"};
};
} // namespace

TEST(SearchBar, TakesThePictureSizeWithTheLabelShortOfTheMagnifier)
{
    ScopedResources resources;
    resources.addPng("panel/search_bar.png", 300, 34, juce::Colours::lightgrey);
    model::StringParameter text("search-text", "string", "");
    remote::SearchBar bar(text, "panel");
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 300, 34));
    // The label leaves 35 at the right for the magnifier and 2 at the bottom: 300 - 35 = 265 and
    // 34 - 2 = 32.
    EXPECT_EQ(bar.getLabel().getBounds(), juce::Rectangle<int>(0, 0, 265, 32));
    EXPECT_EQ(bar.getLabel().getFont().getHeight(), 28.0f);
    EXPECT_EQ(bar.getLabel().findColour(juce::Label::textColourId), juce::Colour(0xff000000));
    // A transparent outline keeps the focused label from drawing a frame over the picture.
    EXPECT_EQ(bar.getLabel().findColour(juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);
    EXPECT_EQ(bar.getNumChildComponents(), 2);

    // Without its picture the bar is empty rather than a label of negative width.
    remote::SearchBar missing(text, "nowhere");
    EXPECT_EQ(missing.getBounds(), juce::Rectangle<int>());
    // Taking 35 from a width of 0 would give -35; the label must stop at 0.
    EXPECT_EQ(missing.getLabel().getWidth(), 0);
}

TEST(SearchBar, OneClickOpensTheEditorAndTypedTextStaysWhenTheFocusLeaves)
{
    ScopedResources resources;
    resources.addPng("panel/search_bar.png", 300, 34, juce::Colours::lightgrey);
    model::StringParameter text("search-text", "string", "");
    remote::SearchBar bar(text, "panel");
    FocusWindow window(bar);
    auto& label = bar.getLabel();
    juce::Component& clicked = label; // the label's mouse handlers are protected

    const juce::Point<float> inside(20.0f, 10.0f);
    // Press and release at the same point make a click, and the label reacts to the release.
    clicked.mouseDown(mouseEvent(label, inside, inside, false));
    clicked.mouseUp(mouseEvent(label, inside, inside, false));
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr) << "a single click opens the editor";

    editor->insertTextAtCaret("4x12");
    // The editor reports changes through a message, hence the pumping. It is still open here, so
    // the parameter follows the typing itself, not the closing of the editor.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text.getValue() == "4x12"; })) << "each keystroke filters";

    // A JUCE label can be set to discard its edit when the focus leaves. The checks below require
    // the text to be kept.
    window.other.grabKeyboardFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return label.getCurrentTextEditor() == nullptr; }));
    EXPECT_EQ(label.getText(), "4x12");
    EXPECT_EQ(text.getValue(), "4x12");
}
