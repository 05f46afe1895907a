#pragma once

#include "TabNavigation.h"

#include "gui/IntParameterMenubar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vq
{
// The frame of the unit window's manager pages (presets, cabinet memory, user IRs): the page
// colour of the editor's look behind everything, the window's navigation bar across the top and
// the area below it for the page's own content. The bar keeps its 2412 x 48 page-pixel layout
// and is scaled to the page's width, as on the scaled mode pages; it is min(height,
// width x 48 / 2412) high. A derived page lays its content out in getContentArea() after calling
// ManagerPage::resized(). The page is the drag-and-drop container of its tables and bins.
class ManagerPage : public juce::Component, public juce::DragAndDropContainer
{
public:
    ManagerPage(const juce::String& name, const TabNavigation& navigation);
    ~ManagerPage() override;

    gui::IntParameterMenubar& getNavigationBar() const { return *bar; }
    // The page below the navigation bar.
    juce::Rectangle<int> getContentArea() const;
    // The height the bar takes on a page of that size.
    static int barHeightFor(int pageWidth, int pageHeight);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<gui::IntParameterMenubar> bar;
};
} // namespace vq
