/*
 * Passes the mouse events it receives to its own listeners, each through callListeners. The
 * listener pointers are not owned, so a listener must be removed before it is destroyed.
 */
#include "views/ComponentMouseEvent.h"

void ComponentMouseEvent::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ComponentMouseEvent::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

template <typename Call> void ComponentMouseEvent::callListeners(Call call)
{
    // Counting down with a fresh size check lets a callback remove itself or others without
    // reading past the end.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            call(*listeners.getUnchecked(i));
}

void ComponentMouseEvent::mouseUp(const juce::MouseEvent& e)
{
    callListeners([&](Listener& l) { l.componentMouseUp(e); });
}

void ComponentMouseEvent::mouseEnter(const juce::MouseEvent& e)
{
    callListeners([&](Listener& l) { l.componentMouseEnter(e); });
}

void ComponentMouseEvent::mouseExit(const juce::MouseEvent& e)
{
    callListeners([&](Listener& l) { l.componentMouseExit(e); });
}
