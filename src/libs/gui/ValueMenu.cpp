/*
 * Builds menus of named values, shows them and steps a value through a range. Names come from user
 * messages keyed by the number. The function set by setShower is process-wide state, and show
 * prefers it to the modal menu.
 */
#include "gui/ValueMenu.h"

#include "common/UserMessageScope.h"

namespace gui::valuemenu
{
namespace
{
Shower& shower()
{
    static Shower instance;
    return instance;
}
} // namespace

juce::String nameOf(const juce::String& scope, int value)
{
    return common::UserMessageScope(scope).getString(juce::String(value));
}

juce::String nameOf(const juce::String& scope, int value, int first, int last)
{
    return value >= first && value <= last ? nameOf(scope, value) : juce::String(value);
}

juce::PopupMenu create(const juce::String& scope, int first, int last, int idOffset)
{
    juce::PopupMenu menu;
    // Ids should not be 0, which means dismissed, so a range starting at 0 needs an offset of at
    // least 1.
    for (int v = first; v <= last; ++v)
        menu.addItem(v + idOffset, nameOf(scope, v));
    return menu;
}

int show(const juce::PopupMenu& menu, juce::Component& target)
{
    if (shower())
        return shower()(menu, target);
    // showMenu is not const, so a copy is shown.
    auto copy = menu;
    return copy.showMenu(juce::PopupMenu::Options().withTargetScreenArea(target.getScreenBounds()));
}

Shower setShower(Shower newShower)
{
    return std::exchange(shower(), std::move(newShower));
}

int step(int value, int direction, int minimum, int maximum)
{
    if (maximum < minimum)
        return value;
    // In 0 to 7, stepping up from 7 gives 0. A value outside also lands on an end: 12 goes to 0 in
    // either direction.
    const int next = direction < 0 ? value - 1 : value + 1;
    if (next < minimum)
        return maximum;
    if (next > maximum)
        return minimum;
    return next;
}

int wheelStep(int value, const juce::MouseWheelDetails& wheel, int minimum, int maximum)
{
    return step(value, wheel.deltaY > 0 ? -1 : 1, minimum, maximum);
}
} // namespace gui::valuemenu
