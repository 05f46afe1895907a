/*
 * Runs GenericDialogueWindow through its ways of closing and checks the result codes, the stored
 * modifiers and the lifetime of the window, then checks the layout and listener calls of its two
 * content components. The parameterised tests repeat for styles 0 and 1. A modal call blocks, so a
 * WhenReady timer made beforehand closes the window from inside the modal loop; the asynchronous
 * tests pump the message loop until a condition holds. Clicks read their keys from the global
 * juce::ModifierKeys::currentModifiers, so a test that sets it has to reset it at its end.
 */
#include "ViewsTestSupport.h"

#include "support/TestSupport.h"
#include "views/GenericDialogueWindow.h"
#include "views/ModernGenericDialogueComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Runs an action once a condition holds, checking from the message loop (also inside a modal
// loop, which is where the dialogue's window waits).
class WhenReady : private juce::Timer
{
public:
    // Both callables run later from the timer, so whatever they capture by reference has to
    // outlive this object.
    WhenReady(std::function<bool()> c, std::function<void()> a) : condition(std::move(c)), action(std::move(a))
    {
        // Polls every 5 ms on the message thread, where condition and action may touch components.
        startTimer(5);
    }
    // Stops the timer while condition and action still exist; the Timer base is destroyed only
    // after these members.
    ~WhenReady() override { stopTimer(); }
    bool done = false;

private:
    void timerCallback() override
    {
        if (!condition())
            return;
        // Stopped before the action runs, so an action that pumps messages itself cannot be
        // started a second time.
        stopTimer();
        done = true;
        action();
    }
    std::function<bool()> condition;
    std::function<void()> action;
};

bool windowShown(GenericDialogueWindow& d)
{
    // The null test comes first because there is no window before the first launch or with an
    // unknown style.
    return d.getDialogWindow() != nullptr && d.getDialogWindow()->isShowing();
}

// Needs a dialogue that already has its content, so the tests call it only after windowShown is
// true. The pointer cast yields null for the modern content and falls through; the reference cast
// below would throw std::bad_cast for a third kind of content.
ModifierKeyButton& okButtonOf(GenericDialogueWindow& d)
{
    if (auto* classic = dynamic_cast<GenericDialogueComponent*>(d.getContent()))
        return classic->getOkButton();
    return dynamic_cast<ModernGenericDialogueComponent&>(*d.getContent()).getOkButton();
}

juce::Button& cancelButtonOf(GenericDialogueWindow& d)
{
    if (auto* classic = dynamic_cast<GenericDialogueComponent*>(d.getContent()))
        return classic->getCancelButton();
    return dynamic_cast<ModernGenericDialogueComponent&>(*d.getContent()).getCancelButton();
}

// Clicks as the framework does with these keys held.
void click(juce::Button& b, juce::ModifierKeys keys)
{
    // triggerClick only posts the click, which is handled later from the message loop. The keys
    // therefore have to stay set after this function returns, and the caller clears them.
    juce::ModifierKeys::currentModifiers = keys;
    b.triggerClick();
}

struct GenericDialogueTest : ::testing::TestWithParam<int>
{
    // Resets the global key state even when an ASSERT leaves the test early, so held keys do not
    // leak into the next test.
    ~GenericDialogueTest() override { juce::ModifierKeys::currentModifiers = {}; }
    viewstest::ScopedModernLook modern;
};
} // namespace

TEST_P(GenericDialogueTest, ModalResultsOfOkCancelEscapeAndTheCloseButton)
{
    GenericDialogueWindow dialogue("Clock", "The sample rate changed.", GetParam(), 1);
    dialogue.showCancel = true;
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);

    // The order matters: the Ctrl check in the loop holds for the other four cases only because OK
    // with Ctrl runs first on the same dialogue.
    struct Case
    {
        const char* how;
        std::function<void()> close;
        int result;
    } cases[] = {
        {"OK with Ctrl", [&] { click(okButtonOf(dialogue), ctrl); }, 1},
        {"Cancel", [&] { click(cancelButtonOf(dialogue), {}); }, 0},
        {"escape key",
         [&] {
             // Called through Component, where keyPressed is public; the virtual call still
             // reaches the window's own handling.
             static_cast<juce::Component*>(dialogue.getDialogWindow())
                 ->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
         },
         0},
        {"close button", [&] { dialogue.getDialogWindow()->closeButtonPressed(); }, 0},
        {"owner's close", [&] { dialogue.close(7); }, 7},
    };
    for (auto& c : cases)
    {
        // Has to exist before runModal, which does not return until the window is closed. A new
        // one is made each round because it fires once.
        WhenReady closer([&] { return windowShown(dialogue); }, c.close);
        EXPECT_EQ(dialogue.runModal(nullptr), c.result) << c.how;
        EXPECT_TRUE(closer.done) << c.how;
        EXPECT_FALSE(dialogue.isShowing()) << c.how;
        // Only OK stores modifiers; later closings leave them as they were.
        EXPECT_TRUE(dialogue.okModifiers.isCtrlDown()) << c.how;
    }
}

TEST_P(GenericDialogueTest, WithoutShowCancelOnlyOkIsVisible)
{
    GenericDialogueWindow dialogue("Firmware", "Update finished.", GetParam(), 0);
    WhenReady closer([&] { return windowShown(dialogue); },
                     [&]
                     {
                         // Checked from the timer because the window is up only while runModal is
                         // blocking below.
                         EXPECT_FALSE(cancelButtonOf(dialogue).isVisible());
                         EXPECT_TRUE(okButtonOf(dialogue).isVisible());
                         EXPECT_EQ(dialogue.getDialogWindow()->getName(), "Firmware");
                         click(okButtonOf(dialogue), {});
                     });
    EXPECT_EQ(dialogue.runModal(nullptr), 1);
    EXPECT_FALSE(dialogue.okModifiers.isAnyModifierKeyDown());
}

TEST_P(GenericDialogueTest, LaunchingAgainClosesThePreviousShowingWithMinusTwo)
{
    GenericDialogueWindow dialogue("Connection", "Connecting...", GetParam(), 0);
    juce::Array<int> results;
    dialogue.onClosed = [&](int r) { results.add(r); };
    dialogue.close(5); // not shown: nothing happens
    EXPECT_TRUE(results.isEmpty());

    dialogue.launchAsync();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return windowShown(dialogue); }));
    auto* first = dialogue.getDialogWindow();
    // Turns null when the window is deleted, which lets the test watch for that. The raw pointer
    // serves only to compare addresses from here on.
    juce::Component::SafePointer<juce::DialogWindow> firstWindow(first);
    dialogue.launchAsync();
    // Waits for both effects of the second launch: the first showing reports through onClosed, and
    // the new window appears.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return results.size() == 1 && windowShown(dialogue); }));
    EXPECT_EQ(results, juce::Array<int>({-2}));
    EXPECT_NE(dialogue.getDialogWindow(), first);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return firstWindow == nullptr; })); // freed by the framework

    click(okButtonOf(dialogue), juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1], 1);
    EXPECT_TRUE(dialogue.okModifiers.isShiftDown());
    EXPECT_FALSE(dialogue.isShowing());

    dialogue.launchAsync();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return windowShown(dialogue); }));
    // The code given to close arrives in onClosed unchanged, here as the third result.
    dialogue.close(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results[2], 0);
}

TEST_P(GenericDialogueTest, DeletingAShownDialogueClosesItsWindow)
{
    auto dialogue = std::make_unique<GenericDialogueWindow>("Preset", "Saved.", GetParam(), 0);
    dialogue->launchAsync();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return windowShown(*dialogue); }));
    // Taken before the reset, because the window can no longer be asked for once its dialogue is
    // gone.
    juce::Component::SafePointer<juce::DialogWindow> window(dialogue->getDialogWindow());
    dialogue.reset();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Styles, GenericDialogueTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Classic" : "Modern"; });

TEST(GenericDialogueComponent, ClassicLayout)
{
    GenericDialogueComponent panel("Title", "Body");
    // The panel is symmetric: the buttons leave 43 pixels on either side (237 + 120 = 357, 400 -
    // 357 = 43), and the body leaves 40.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(panel.getTitleLabel().getBounds(), juce::Rectangle<int>(8, 8, 384, 40));
    EXPECT_EQ(panel.getCancelButton().getBounds(), juce::Rectangle<int>(43, 216, 120, 60));
    EXPECT_EQ(panel.getOkButton().getBounds(), juce::Rectangle<int>(237, 216, 120, 60));
    EXPECT_EQ(panel.getBodyLabel().getBounds(), juce::Rectangle<int>(40, 88, 320, 112));
    EXPECT_EQ(panel.getTitleLabel().getName(), "Title Label");
    EXPECT_EQ(panel.getBodyLabel().getName(), "Body Label");
    EXPECT_EQ(panel.getTitleLabel().getFont().getTypefaceName(), "Zurich BdEx BT");
    EXPECT_FALSE(panel.getTitleLabel().isEditable());
}

TEST(ModernGenericDialogueComponent, TheIconMovesTheBody55PixelsRight)
{
    viewstest::ScopedModernLook modern;
    ModernGenericDialogueComponent panel("Title", "Body");
    // Margins are 30 at the sides and 20 at top and bottom: 30 + 395 + 30 = 455 for the title, and
    // 230 + 50 + 20 = 300 for the buttons.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 455, 300));
    EXPECT_EQ(panel.getTitleLabel().getBounds(), juce::Rectangle<int>(30, 20, 395, 40));
    EXPECT_EQ(panel.getCancelButton().getBounds(), juce::Rectangle<int>(30, 230, 120, 50));
    EXPECT_EQ(panel.getOkButton().getBounds(), juce::Rectangle<int>(305, 230, 120, 50));
    EXPECT_EQ(panel.getBodyLabel().getBounds(), juce::Rectangle<int>(30, 60, 395, 130));
    EXPECT_EQ(panel.getCancelButton().getButtonText(), "CANCEL");
    EXPECT_EQ(panel.getOkButton().getButtonText(), "OK");

    panel.setIcon(std::make_unique<juce::Component>());
    EXPECT_EQ(panel.getIcon()->getBounds(), juce::Rectangle<int>(30, 60, 45, 130));
    // The icon's 45 pixels and a gap of 10 shift the body from 30 to 85 and narrow it from 395 to
    // 340, so its right edge stays at 425.
    EXPECT_EQ(panel.getBodyLabel().getBounds(), juce::Rectangle<int>(85, 60, 340, 130));
}

TEST(ModernGenericDialogueComponent, CtrlOnOkReachesTheListener)
{
    viewstest::ScopedModernLook modern;
    ModernGenericDialogueComponent panel("Title", "Body");
    struct Listener : GenericDialogueComponent::Listener
    {
        juce::StringArray log;
        void genericDialogueCancelled() override { log.add("cancelled"); }
        void genericDialogueConfirmed(const juce::ModifierKeys& m) override
        {
            log.add(m.isCtrlDown() ? "confirmed+ctrl" : "confirmed");
        }
    } listener;
    panel.addListener(&listener);
    click(panel.getOkButton(), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    // The first click has to be handled before the second is made, since click replaces the global
    // keys and Ctrl would be lost.
    testsupport::pumpUntil([&] { return listener.log.size() == 1; });
    click(panel.getCancelButton(), {});
    testsupport::pumpUntil([&] { return listener.log.size() == 2; });
    // These tests have no fixture to clear the keys, so it is done by hand.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ(listener.log.joinIntoString(" "), "confirmed+ctrl cancelled");
}

TEST(GenericDialogueWindow, AnUnknownStyleShowsNothing)
{
    GenericDialogueWindow dialogue("Title", "Body", 2, 0);
    juce::Array<int> results;
    dialogue.onClosed = [&](int r) { results.add(r); };
    // No WhenReady is needed: with style 2 there is nothing to wait for, so the call returns 0 at
    // once and onClosed stays silent.
    EXPECT_EQ(dialogue.runModal(nullptr), 0);
    dialogue.launchAsync();
    EXPECT_FALSE(dialogue.isShowing());
    EXPECT_EQ(dialogue.getDialogWindow(), nullptr);
    EXPECT_TRUE(results.isEmpty());
}

TEST(ModernGenericDialogueComponent, BothButtonsShowLitAndAClickDoesNotPutThemOut)
{
    viewstest::ScopedModernLook modern;
    ModernGenericDialogueComponent panel("Title", "Body");
    for (auto* button : {&panel.getOkButton(), &panel.getCancelButton()})
    {
        EXPECT_TRUE(button->getToggleState()) << button->getName();
        // The lit look is the toggle state held on, so a click must not be allowed to flip it.
        EXPECT_FALSE(button->getClickingTogglesState()) << button->getName();
        click(*button, {});
        EXPECT_TRUE(button->getToggleState()) << button->getName();
    }
}
