#pragma once

#include "TabNavigation.h"

#include "gui/ParameterSetComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace remote
{
class CabinetHandler;
class FlightCase;
class RoomComponent;
class UnitSession;
} // namespace remote

namespace ecosystemgui
{
class CartActionsComponent;
class PreviewVazActionsComponent;
} // namespace ecosystemgui

namespace vq
{
// What the three mode pages of a unit window (simulation, arcade, user IR) share: where the
// unit's front panel goes and which part of the page is left beside it, and the lookup of the
// unit's parameters that logs a missing one, so that a page leaves out what it cannot bind.
namespace modepage
{
// The feature that moves the front panel to the right of the page.
constexpr const char* flightCasePositionFeature = "FlightCasePosition";
// How far the panel goes beyond the page's right edge when placed on the right.
constexpr int rightOverhang = 236;
// The size of a mode page, which its room picture also has.
constexpr int pageWidth = 2412;
constexpr int pageHeight = 1357;
// The navigation bar across the page's top, which the front panel stays below.
constexpr int navigationBarHeight = 48;

// Whether the feature's value is "right", in any letter case.
bool isFlightCaseOnTheRight();

// The factor the front panel is shown at so that all of it fits between the navigation bar and
// the page's bottom edge: 1 for a panel that fits at its own size.
float flightCaseScale(const juce::Component& page, const juce::Component& flightCase);

// Places the front panel in the page, at its own size or scaled down to fit below the
// navigation bar (the panel keeps its own size and layout; a transform shrinks it): at the
// page's bottom-left corner, or, with the feature set to "right", at its bottom-right corner
// and then further right. Returns the part of the page beside it, as high as the page, where
// the page's own components go.
juce::Rectangle<int> placeFlightCase(const juce::Component& page, juce::Component& flightCase);

// The integer parameter the path names from the page's set; null, with an error logged, when
// it is missing.
model::NumericalParameter<int>* findIntParameter(const gui::ParameterSetComponent& page, const juce::String& path);
// The parameter set the path names; null, with an error logged, when it is missing.
model::ParameterSet* findParameterSet(const gui::ParameterSetComponent& page, const juce::String& path);
} // namespace modepage

// A mode page as the unit window shows it, scaled to the window: the room behind everything,
// the navigation bar across the top, the unit's front panel for the mode and the content area
// beside it for the page's own views. Built once on the unit model's root set; the pages
// derive from it and add their views in their constructors.
class ModePage : public gui::ParameterSetComponent
{
public:
    remote::RoomComponent* getRoom() const { return room; }
    gui::IntParameterMenubar* getNavigationBar() const { return bar; }
    remote::FlightCase* getFlightCase() const { return flightCase; }
    gui::CompositeComponent* getContent() const { return content; }
    // The session's cabinet handler the page's views were given; null before the session's
    // store step.
    remote::CabinetHandler* getCabinetHandler() const { return cabinetHandler; }
    // The store's cart shortcuts and the computer cabinet's upload shortcut; they show and
    // hide themselves. Null on a page without them.
    ecosystemgui::CartActionsComponent* getCartActions() const { return cartActions; }
    ecosystemgui::PreviewVazActionsComponent* getPreviewActions() const { return previewActions; }

    // Where the cart shortcuts go in the content area (further left when the area is too narrow
    // for them there); the upload shortcut goes 50 pixels below them, as wide, 25 pixels higher
    // than its own height.
    static constexpr int cartX = 1400;
    static constexpr int cartY = 900;
    static constexpr int cartWidth = 237;
    static constexpr int actionsGap = 50;
    static constexpr int previewExtraHeight = 25;

protected:
    ModePage(remote::UnitSession& session, const juce::String& resourceFolder);

    // The room as the first child; the page takes its picture's size, or that of a mode page
    // without one.
    void addRoom(remote::RoomComponent* newRoom);
    void addNavigationBar(const TabNavigation& navigation);
    // The front panel, placed by the feature, and the content area beside it, which lets the
    // clicks through to its children.
    void addFlightCase(remote::FlightCase* newFlightCase);
    // The cart and upload shortcuts in the content area, on the session's cabinet handler and
    // the registered store.
    void addStoreActions();
    // Keeps the navigation bar on top of everything and shows the page.
    void finish();

    remote::UnitSession& session;
    remote::CabinetHandler* cabinetHandler = nullptr;

private:
    remote::RoomComponent* room = nullptr;
    gui::IntParameterMenubar* bar = nullptr;
    remote::FlightCase* flightCase = nullptr;
    gui::CompositeComponent* content = nullptr;
    ecosystemgui::CartActionsComponent* cartActions = nullptr;
    ecosystemgui::PreviewVazActionsComponent* previewActions = nullptr;
};
} // namespace vq
