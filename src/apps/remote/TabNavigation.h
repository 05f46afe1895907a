#pragma once

#include "gui/IntParameterMenubar.h"
#include "model/NumericalParameter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vq
{
// What every page of a unit window receives beside the session: the session's "active-menu"
// parameter (the key of the page shown) and the window's list of tabs, from which the page
// builds its own navigation bar. The list lives only while the pages are built: a page uses it
// in its constructor and keeps nothing of it.
class TabNavigation
{
public:
    struct Tab
    {
        int key = 0;
        juce::String name;
        juce::String tooltip;
    };

    // The bar's size in page pixels and where its first label starts, as a share of its width.
    static constexpr int barWidth = 2412;
    static constexpr int barHeight = 48;
    static constexpr float labelStart = 0.32f;

    TabNavigation(model::NumericalParameter<int>& activeMenu, const std::vector<Tab>& tabs);

    // A navigation bar over "active-menu" at (0, 0, 2412, 48): one label per tab, ordered by
    // key whatever the list's order, the current page's label marked. A click on a label
    // chooses its page.
    std::unique_ptr<gui::IntParameterMenubar> createMenubar() const;

    model::NumericalParameter<int>& getActiveMenu() const { return activeMenu; }
    const std::vector<Tab>& getTabs() const { return *tabs; }

private:
    model::NumericalParameter<int>& activeMenu;
    const std::vector<Tab>* tabs;
};
} // namespace vq
