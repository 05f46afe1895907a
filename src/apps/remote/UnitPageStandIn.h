#pragma once

#include "TabNavigation.h"

#include "gui/IntParameterMenubar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vq
{
// Stand-in for a page of the unit window that is not built yet (the simulation, arcade and
// user-IR pages, the preset, memory and user-IR managers), to be replaced by the page itself.
// It has the page's size, draws the page's navigation bar across its top and the page's name
// in the middle, so the window can be sized, navigated and titled as with the real pages.
class UnitPageStandIn : public juce::Component
{
public:
    UnitPageStandIn(const juce::String& pageName, int width, int height, const TabNavigation& navigation);
    ~UnitPageStandIn() override;

    gui::IntParameterMenubar& getNavigationBar() const { return *bar; }
    const juce::String& getPageName() const { return pageName; }

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    // The page's dark gradient, under everything else.
    void paintBackground(juce::Graphics& g) const;

private:
    juce::String pageName;
    std::unique_ptr<gui::IntParameterMenubar> bar;
};
} // namespace vq
