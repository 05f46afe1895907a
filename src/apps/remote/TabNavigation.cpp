/*
 * Builds navigation bars from a borrowed tab list and the parameter holding the current page's
 * key. The list is kept by pointer, so createMenubar() must run while it lives.
 */
#include "TabNavigation.h"

namespace vq
{
TabNavigation::TabNavigation(model::NumericalParameter<int>& parameter, const std::vector<Tab>& list)
    : activeMenu(parameter), tabs(&list)
{
}

std::unique_ptr<gui::IntParameterMenubar> TabNavigation::createMenubar() const
{
    auto bar = std::make_unique<gui::IntParameterMenubar>(activeMenu);
    bar->setBounds(0, 0, barWidth, barHeight);
    bar->setStartFraction(labelStart);
    for (const auto& tab : *tabs)
        bar->addItem(tab.key, tab.name, tab.tooltip);
    bar->updateSelection(activeMenu.getValue());
    return bar;
}
} // namespace vq
