/*
 * Checks three small text and mouse helpers without needing a window or real input. Text goes in
 * through the editor's caret, focus changes are direct calls to the field's handlers, and a
 * hand-made mouse event is passed straight to the relay. Change notifications of the text field
 * arrive through the message queue, so the test for them pumps messages before it counts.
 */
#include "ViewsTestSupport.h"
#include "support/TestSupport.h"

#include "views/ComponentMouseEvent.h"
#include "views/RestrictableLabel.h"
#include "views/TextEditorWithPlaceholder.h"

#include <gtest/gtest.h>

TEST(RestrictableLabel, TheEditorTakesTheRestrictionsSetBeforeItOpens)
{
    struct Case
    {
        // 0 sets no limit.
        int maximumLength;
        const char* allowed;
        const char* typed;
        const char* result;
    } cases[] = {
        {0, "", "Any text of any length, 100% accepted!", "Any text of any length, 100% accepted!"},
        {5, "", "Vocals left", "Vocal"},
        {0, "0123456789", "48 kHz", "48"},
        {3, "abc", "aXbbcc", "abb"},
    };
    for (auto& c : cases)
    {
        RestrictableLabel label("Name", "start");
        label.setBounds(0, 0, 200, 24);
        label.setEditable(true);
        // Must come before showEditor, because the editor takes over the restrictions when it is
        // created.
        label.setInputRestrictions(c.maximumLength, c.allowed);
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        // The selection makes the insertion replace "start". Those five characters would otherwise
        // fill the limit of the second case and leave no room for "Vocal".
        editor->selectAll();
        // Characters are filtered before the length is cut: "aXbbcc" becomes "abbcc" and then
        // "abb". Cutting first would leave only "ab".
        editor->insertTextAtCaret(c.typed);
        EXPECT_EQ(editor->getText(), c.result) << c.typed;
        label.hideEditor(false);
        EXPECT_EQ(label.getText(), c.result);
    }
}

TEST(TextEditorWithPlaceholder, ShowsItsHintInGreyUntilFocusedAndAgainWhenLeftEmpty)
{
    TextEditorWithPlaceholder field("Preset Name", "Enter a name");
    EXPECT_EQ(field.getText(), "Enter a name");
    EXPECT_EQ(field.findColour(juce::TextEditor::textColourId), juce::Colour(0xFF808080));
    // The hint must be readable, so no masking character may be set.
    EXPECT_EQ(field.getPasswordCharacter(), 0);

    field.focusGained(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(field.getText(), "");
    field.focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(field.getText(), "Enter a name");

    // Text typed by the user stays, also when it differs from the hint only slightly.
    for (const char* typed : {"Enter a name ", "Drums", "enter a name"})
    {
        field.setText(typed, true);
        // Text that is not exactly the hint must survive gaining focus; the samples differ from it
        // by a trailing space or by one capital letter.
        field.focusGained(juce::Component::focusChangedByTabKey);
        EXPECT_EQ(field.getText(), typed);
        field.focusLost(juce::Component::focusChangedByTabKey);
        EXPECT_EQ(field.getText(), typed);
    }
}

TEST(TextEditorWithPlaceholder, ClearingAndRestoringTheHintNotifiesTheOwner)
{
    TextEditorWithPlaceholder field("Preset Name", "Enter a name");
    int changes = 0;
    // Set before the focus calls, since the editor posts a change message only if someone is
    // listening.
    field.onTextChange = [&] { ++changes; };
    field.focusGained(juce::Component::focusChangedByMouseClick);
    field.focusLost(juce::Component::focusChangedByMouseClick);
    // Clearing the hint and putting it back post one message each, and neither has been delivered
    // when focusLost returns.
    testsupport::pumpUntil([&] { return changes >= 2; });
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(field.getText(), "Enter a name");
}

TEST(ComponentMouseEvent, PassesUpEnterAndExitOnLastListenerFirst)
{
    struct Logging : ComponentMouseEvent::Listener
    {
        // Holds a reference to the log, so the listeners' entries share one sequence.
        Logging(juce::StringArray& l, const char* n) : log(l), name(n) {}
        void componentMouseUp(const juce::MouseEvent&) override { log.add(name + ":up"); }
        void componentMouseEnter(const juce::MouseEvent&) override { log.add(name + ":enter"); }
        void componentMouseExit(const juce::MouseEvent&) override { log.add(name + ":exit"); }
        juce::StringArray& log;
        juce::String name;
    };
    juce::StringArray log;
    Logging a(log, "a"), b(log, "b"), c(log, "c");
    ComponentMouseEvent relay;
    relay.addListener(&a);
    relay.addListener(&b);
    // A repeated listener must not be called twice, and the null one below must not be called at
    // all.
    relay.addListener(&b);
    relay.addListener(&c);
    relay.addListener(nullptr);
    relay.removeListener(&c);
    // Never added, so removing it must leave a and b in place; it shares the log, so a stray call
    // would show up.
    Logging unknown(log, "unknown");
    relay.removeListener(&unknown);

    juce::Component watched;
    watched.setBounds(0, 0, 50, 50);
    watched.addMouseListener(&relay, false);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &watched, &watched, now,
                             {10.0f, 10.0f}, now, 1, false);
    relay.mouseDown(e); // not passed on
    relay.mouseUp(e);
    relay.mouseExit(e);
    relay.mouseEnter(e);
    // After the additions and removals a and b remain, called in reverse order of adding for each
    // event.
    EXPECT_EQ(log.joinIntoString(" "), "b:up a:up b:exit a:exit b:enter a:enter");
    // Detached while both objects are alive.
    watched.removeMouseListener(&relay);
}
