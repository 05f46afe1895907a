// Text widgets bound to parameters: the combo box, the text label and the menu bar, and the
// fading label.
#include "GuiTestSupport.h"

#include "gui/IntParameterComboBox.h"
#include "gui/IntParameterMenubar.h"
#include "gui/MouseOverLabel.h"
#include "gui/StringParameterLabel.h"

#include <gtest/gtest.h>

using guitest::ChangeCounter;
using guitest::intParameter;
using guitest::mouseEvent;

TEST(IntParameterComboBox, SelectsByIdAndWritesOncePerChoice)
{
    auto parameter = intParameter(0, 3, 0);
    ChangeCounter changes(*parameter);
    // The 1 is the offset from value to item id. A JUCE combo box uses id 0 for "nothing
    // selected", so value 0 needs id 1.
    gui::IntParameterComboBox box(*parameter, 1);
    // Counts the box's change callbacks. They arrive later through the message loop, so each step
    // below waits for its count before it checks that nothing further was written.
    int heard = 0;
    box.onChange = [&] { ++heard; };
    for (int v = 0; v <= 3; ++v)
        box.addItem("Item " + juce::String(v), v + 1);
    // An id can only be selected once its item exists, so the box is brought in line with the
    // parameter after the items are added.
    box.refresh();
    EXPECT_EQ(box.getSelectedId(), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heard == 1; }));
    EXPECT_EQ(changes.count(), 0); // the program's own selection writes nothing new

    box.setSelectedId(3); // a user's choice
    // Id 3 less the offset of 1 is value 2.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return parameter->getValue() == 2; }));
    EXPECT_EQ(changes.count(), 1);

    parameter->setValue(1); // from the unit
    EXPECT_EQ(box.getSelectedId(), 2);
    // The third callback follows the refresh and the user's choice. The parameter's two changes
    // are that choice and the setValue above.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heard == 3; }));
    EXPECT_EQ(changes.count(), 2); // no second change of the parameter

    // Nothing selected: nothing is written.
    box.setSelectedId(0);
    // Id 0 less the offset would be -1, below the range, so the parameter has to keep its 1
    // although the callback still comes.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heard == 4; }));
    EXPECT_EQ(parameter->getValue(), 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST(StringParameterLabel, WritesEveryKeystrokeAndFollowsWithoutEcho)
{
    model::StringParameter name("name", "string", "");
    name.setValue("Lead");
    ChangeCounter changes(name);
    juce::Component window;
    window.setBounds(0, 0, 200, 50);
    // The editor takes the keyboard focus when it opens, and JUCE gives focus only to a component
    // that is showing, hence a real window on the desktop.
    window.addToDesktop(0);
    window.setVisible(true);
    gui::StringParameterLabel label(name);
    window.addAndMakeVisible(label);
    label.setBounds(0, 0, 200, 30);
    label.setEditable(true);
    EXPECT_EQ(label.getText(), "Lead");

    label.showEditor();
    // The editor belongs to the label and lives only while editing, so this pointer must not be
    // used after hideEditor.
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // Cleared without a change message, so the empty text is not written and the first recorded
    // value is "C".
    editor->setText("", false);
    editor->moveCaretToEnd();
    juce::String typed;
    for (auto c : juce::String("Cln"))
    {
        typed += juce::String::charToString(c);
        editor->insertTextAtCaret(juce::String::charToString(c));
        // The editor reports its text through a posted message. Waiting after each character keeps
        // the steps apart; typed in one go, "C" and "Cl" could be overtaken by "Cln".
        ASSERT_TRUE(testsupport::pumpUntil([&] { return name.getValue() == typed; })) << typed;
    }
    EXPECT_EQ(changes.values, juce::StringArray({"C", "Cl", "Cln"}));
    // False keeps what was typed instead of discarding it.
    label.hideEditor(false);
    EXPECT_EQ(changes.count(), 3); // committing the same text writes nothing more

    name.setValue("Crunch"); // from elsewhere
    EXPECT_EQ(label.getText(), "Crunch");
    // Three keystrokes and this one change; the label showing the new text adds none.
    EXPECT_EQ(changes.count(), 4);
}

TEST(IntParameterMenubar, OrdersItemsByValueAndColoursTheSelection)
{
    auto page = intParameter(0, 2, 1);
    gui::IntParameterMenubar bar(*page);
    bar.setSize(1000, 48);
    // Added in the order 2, 0, 1 so that the positions below can only come from sorting by value.
    bar.addItem(2, "USER IR", "The user IR page");
    bar.addItem(0, "ARCADE", "The arcade page");
    bar.addItem(1, "SIMULATION", "The simulation page");
    bar.setStartFraction(0.32f);

    // The start is a fraction of the bar's width: 0.32 * 1000 = 320. The items then follow edge to
    // edge.
    EXPECT_EQ(bar.getItem(0)->getX(), 320);
    EXPECT_EQ(bar.getItem(1)->getX(), bar.getItem(0)->getRight());
    EXPECT_EQ(bar.getItem(2)->getX(), bar.getItem(1)->getRight());
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(bar.getItem(v)->getHeight(), 48);
        EXPECT_GT(bar.getItem(v)->getWidth(), 50);
    }
    EXPECT_EQ(bar.getItem(2)->getTooltip(), "The user IR page");

    // Reads the colour anew on each call, so the same helper serves before and after the selection
    // moves.
    auto colourOf = [&](int v) { return bar.getItem(v)->findColour(juce::Label::textColourId); };
    const juce::Colour purple(0xff746192);
    EXPECT_EQ(colourOf(1), juce::Colours::white);
    EXPECT_EQ(colourOf(0), purple);
    EXPECT_EQ(colourOf(2), purple);

    // The release alone chooses the item, with no press sent before it, and the parameter holds
    // the new value as soon as the call returns.
    bar.getItem(2)->mouseUp(mouseEvent(*bar.getItem(2), {3, 3}, {3, 3}, false));
    EXPECT_EQ(page->getValue(), 2);
    EXPECT_EQ(colourOf(2), juce::Colours::white);
    EXPECT_EQ(colourOf(1), purple);

    bar.setSize(500, 48); // a resize lays them out again
    // The fraction is kept and applied to the new width: 0.32 * 500 = 160.
    EXPECT_EQ(bar.getItem(0)->getX(), 160);
}

TEST(MouseOverLabel, FlashesATextAndFadesItWithinASecond)
{
    juce::Component window;
    window.setBounds(0, 0, 200, 60);
    window.addToDesktop(0);
    window.setVisible(true);
    gui::MouseOverLabel fading("", nullptr);
    window.addAndMakeVisible(fading);
    fading.setBounds(0, 0, 200, 40);
    EXPECT_EQ(fading.getLabel().getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    EXPECT_EQ(fading.getLabel().getAlpha(), 0.0f);

    // The text shows at once, fading out through the animator's stand-in of the label, which
    // is gone a second later; the label itself is left invisible.
    fading.setText("Saved");
    EXPECT_EQ(fading.getLabel().getText(), "Saved");
    EXPECT_EQ(fading.getLabel().getAlpha(), 1.0f);
    EXPECT_FALSE(fading.getLabel().isVisible());
    ASSERT_EQ(fading.getNumChildComponents(), 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fading.getNumChildComponents() == 1; }, 5000));
    EXPECT_FALSE(fading.getLabel().isVisible());
}
