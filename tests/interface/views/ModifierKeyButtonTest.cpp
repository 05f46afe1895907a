/*
 * Checks the order, the modifier keys and the lifetime rules of the calls a ModifierKeyButton
 * makes to its listeners. A test's listeners write to one shared log, so the joined log shows both
 * who was called and in what order. Clicks arrive through the message queue, so a test triggers
 * one, pumps messages until its effect shows, and only then reads the log.
 */
#include "views/ModifierKeyButton.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Logs each call as "name:click:modifiers" or "name:state", optionally deleting the button.
struct LoggingListener : ModifierKeyButton::Listener
{
    LoggingListener(juce::StringArray& l, const char* n) : log(l), name(n) {}
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys& modifiers) override
    {
        log.add(name + ":click" + (modifiers.isCtrlDown() ? "+ctrl" : ""));
        // The entry is logged before the reset, and nothing here touches the button after it.
        if (deleteOnClick != nullptr)
            deleteOnClick->reset();
    }
    void modifierKeyButtonStateChanged(ModifierKeyButton*) override { log.add(name + ":state"); }

    juce::StringArray& log;
    juce::String name;
    // Points at the owner rather than the button, so the reset leaves the test's own pointer null,
    // which its pump loop waits for.
    std::unique_ptr<ModifierKeyButton>* deleteOnClick = nullptr;
};

// Clicks the button as the framework does for a click with these keys held.
void clickWith(ModifierKeyButton& button, juce::ModifierKeys keys)
{
    const auto held = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = keys;
    bool done = false;
    button.onClick = [&] { done = true; };
    // This only posts the click, which reads currentModifiers on delivery, so the keys must stay
    // set until the pump ends. onClick runs after the listeners, so done also means that their
    // entries are in the log.
    button.triggerClick();
    testsupport::pumpUntil([&] { return done; });
    juce::ModifierKeys::currentModifiers = held;
}
} // namespace

TEST(ModifierKeyButton, ClicksReachListenersLastAddedFirstWithTheModifiers)
{
    juce::StringArray log;
    ModifierKeyButton button("B");
    LoggingListener a(log, "a"), b(log, "b");
    button.addListener(&a);
    button.addListener(&b);
    button.addListener(&a); // already there
    button.addListener(static_cast<ModifierKeyButton::Listener*>(nullptr));

    clickWith(button, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    // A click also flashes the button's state, and those entries would blur the click order. The
    // expected "b a" shows that adding a again neither doubled it nor moved it to the end.
    log.removeString("a:state");
    log.removeString("b:state");
    EXPECT_EQ(log.joinIntoString(" "), "b:click+ctrl a:click+ctrl");
}

TEST(ModifierKeyButton, StateChangesReachListenersAndTheFrameworkListenersStillWork)
{
    juce::StringArray log;
    ModifierKeyButton button("B");
    LoggingListener a(log, "a"), b(log, "b");
    button.addListener(&a);
    button.addListener(&b);
    struct FrameworkListener : juce::Button::Listener
    {
        int clicks = 0, states = 0;
        void buttonClicked(juce::Button*) override { ++clicks; }
        void buttonStateChanged(juce::Button*) override { ++states; }
    } framework;
    // The qualified call registers with juce::Button itself, beside the listeners added above.
    button.juce::Button::addListener(&framework);

    button.setState(juce::Button::buttonOver);
    EXPECT_EQ(log.joinIntoString(" "), "b:state a:state");
    EXPECT_EQ(framework.states, 1);

    log.clear();
    clickWith(button, {});
    EXPECT_TRUE(log.contains("a:click"));
    EXPECT_EQ(framework.clicks, 1);
    button.juce::Button::removeListener(&framework);
}

TEST(ModifierKeyButton, AListenerDeletingTheButtonEndsThePass)
{
    juce::StringArray log;
    auto button = std::make_unique<ModifierKeyButton>("B");
    LoggingListener first(log, "first"), deleter(log, "deleter"), last(log, "last");
    deleter.deleteOnClick = &button;
    button->addListener(&first);
    button->addListener(&deleter);
    button->addListener(&last);
    bool frameworkCallbackRan = false;
    button->onClick = [&] { frameworkCallbackRan = true; };

    // The framework's click path, as a mouse click takes it; the button is gone afterwards.
    juce::ModifierKeys::currentModifiers = {};
    button->triggerClick();
    testsupport::pumpUntil([&] { return button == nullptr; });
    testsupport::pumpFor(20);
    EXPECT_EQ(button, nullptr);
    log.removeString("first:state");
    log.removeString("deleter:state");
    log.removeString("last:state");
    // Calls run last, deleter, first; the deletion in the second call must keep first and onClick
    // from running.
    EXPECT_EQ(log.joinIntoString(" "), "last:click deleter:click");
    EXPECT_FALSE(frameworkCallbackRan);
}
