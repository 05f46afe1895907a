/*
 * Passes clicks and state changes on to the button's own listeners, and clicks then to the base
 * class.
 */
#include "views/ModifierKeyButton.h"

ModifierKeyButton::ModifierKeyButton(const juce::String& name) : juce::TextButton(name) {}

ModifierKeyButton::~ModifierKeyButton() = default;

void ModifierKeyButton::addListener(Listener* listener)
{
    if (listener != nullptr)
        modifierListeners.addIfNotAlreadyThere(listener);
}

void ModifierKeyButton::clicked(const juce::ModifierKeys& modifiers)
{
    // A listener may delete this button, so the checker is asked before each further use of a
    // member.
    juce::Component::BailOutChecker checker(this);
    for (int i = modifierListeners.size(); --i >= 0;)
    {
        if (checker.shouldBailOut())
            return;
        // The size is read again because a callback may change the list; a listener added during
        // the pass waits for the next one.
        if (i < modifierListeners.size())
            modifierListeners.getUnchecked(i)->modifierKeyButtonClicked(this, modifiers);
    }
    if (!checker.shouldBailOut())
        juce::TextButton::clicked(modifiers);
}

void ModifierKeyButton::buttonStateChanged()
{
    juce::Component::BailOutChecker checker(this);
    for (int i = modifierListeners.size(); --i >= 0;)
    {
        if (checker.shouldBailOut())
            return;
        if (i < modifierListeners.size())
            modifierListeners.getUnchecked(i)->modifierKeyButtonStateChanged(this);
    }
}
