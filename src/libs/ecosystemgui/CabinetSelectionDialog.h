#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ecosystemgui
{
// The titled menu of every ready cabinet the user's filters let through, grouped by
// instrument (in ascending id) and cabinet size (in size-name order), each cabinet with an
// icon telling where it lives (on the unit, on the computer, in the store); the current
// cabinet, its size and its instrument are ticked. Choosing a cabinet selects it through the
// handler. A ready cabinet without an instrument or size record is listed under a last group
// of its own. The menu is rebuilt at every showing. Message thread only.
class CabinetSelectionDialog
{
public:
    // How the menu is presented (a test answers it): the menu, the target area on the screen
    // and the title; the chosen item's id, 0 for none.
    using Shower =
        std::function<int(const juce::PopupMenu& menu, juce::Rectangle<int> area, const juce::String& title)>;

    CabinetSelectionDialog(CabinetHandler* handler, const juce::String& resourceFolder);
    ~CabinetSelectionDialog();

    // Rebuilds the menu, presents it at the area (screen coordinates) and selects the chosen
    // cabinet by its id.
    void show(int x, int y, int width, int height);

    // Rebuilds the menu from the handler's filtered list and returns it.
    const juce::PopupMenu& rebuild();
    const juce::PopupMenu& getMenu() const { return mainMenu; }

    // Whether size name a sorts before size name b: names of the form "AxB" (a lower-case "x"
    // that is not the last character, with non-zero integers before and after the first one)
    // before the others, by A then B; the others by text; equal pairs by text, so that the
    // order is total.
    static bool sizeNameBefore(const juce::String& a, const juce::String& b);

    // The icon of a location (CabinetHandler::Location), the selected variant when asked.
    const juce::Drawable* getIcon(int location, bool selected) const;

    // Replaces how the menu is presented; an empty function restores the modal menu. Returns
    // the previous one.
    static Shower setShower(Shower shower);

private:
    struct SizeGroup
    {
        juce::String name;
        juce::PopupMenu cabinets;
    };
    // A group key: known records by id first, the group of cabinets without a record last.
    using GroupKey = std::pair<bool, int>;
    struct InstrumentGroup
    {
        juce::String name;
        std::map<GroupKey, SizeGroup> sizes;
        juce::PopupMenu sizeMenu;
    };

    CabinetHandler* handler;
    juce::PopupMenu mainMenu;
    std::map<GroupKey, InstrumentGroup> instruments;
    // rack, computer, cloud; then their selected variants.
    std::unique_ptr<juce::Drawable> icons[6];
};
} // namespace ecosystemgui
