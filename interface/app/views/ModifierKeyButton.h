#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button that tells its own listeners of each click together with the modifier keys
// held, and of each change of its up/down/over state. What a modifier means is the listener's
// business. The framework's own button listeners and click callback keep working.
class ModifierKeyButton : public juce::TextButton
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys& modifiers) = 0;
        virtual void modifierKeyButtonStateChanged(ModifierKeyButton*) {}
    };

    explicit ModifierKeyButton(const juce::String& name = {});
    ~ModifierKeyButton() override;

    // A null listener or one already added is ignored. There is no removal: buttons live
    // inside the components that listen to them.
    void addListener(Listener* listener);
    using juce::Button::addListener;

protected:
    // Each pass goes from the last listener added to the first and ends at once when a
    // listener deleted the button.
    void clicked(const juce::ModifierKeys& modifiers) override;
    void buttonStateChanged() override;

private:
    juce::Array<Listener*> modifierListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModifierKeyButton)
};
