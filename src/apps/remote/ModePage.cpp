/*
 * Lays out a mode page: the room picture gives the page its size, the front panel goes to a bottom
 * corner below the navigation bar, and the rest becomes the content area for the page's own views.
 * The steps build on each other: addRoom() sets the size that addFlightCase() measures,
 * addFlightCase() makes the content area that addStoreActions() fills, and finish() comes last to
 * lift the bar above the children added before it.
 */
#include "ModePage.h"

#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Store.h"
#include "ecosystemgui/CartActionsComponent.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace vq
{
namespace modepage
{
bool isFlightCaseOnTheRight()
{
    return common::FeatureFlagChecker::getFeatureValue(flightCasePositionFeature).equalsIgnoreCase("right");
}

float flightCaseScale(const juce::Component& page, const juce::Component& flightCase)
{
    // On a page 1357 high the room below the bar is 1309, so a panel 1400 high gets 1309 / 1400,
    // about 0.935, and one 1300 high stays at 1. A panel without height, or a page no higher than
    // the bar, also gives 1, so the factor is never zero or negative.
    const int room = page.getHeight() - navigationBarHeight;
    if (flightCase.getHeight() <= room || flightCase.getHeight() <= 0)
        return 1.0f;
    return room > 0 ? (float) room / (float) flightCase.getHeight() : 1.0f;
}

juce::Rectangle<int> placeFlightCase(const juce::Component& page, juce::Component& flightCase)
{
    const int width = page.getWidth(), height = page.getHeight();
    const float scale = flightCaseScale(page, flightCase);
    // What the page shows of the panel: exactly the height below the bar when scaled.
    const int caseWidth =
        scale == 1.0f ? flightCase.getWidth() : juce::roundToInt((float) flightCase.getWidth() * scale);
    const int caseHeight =
        scale == 1.0f ? flightCase.getHeight() : juce::roundToInt((float) flightCase.getHeight() * scale);
    const int y = height - caseHeight;
    const int beside = juce::jmin(width, caseWidth);
    const bool right = isFlightCaseOnTheRight();
    // On the right the overhang pushes the panel past the edge: a page 2412 wide and a panel 1000
    // wide give x = 1648, while the returned area is 1412 wide and does not count the overhang.
    const int x = right ? width - caseWidth + rightOverhang : 0;
    if (scale == 1.0f)
    {
        // Clears the transform that an earlier placement at a smaller scale may have left.
        flightCase.setTransform({});
        flightCase.setTopLeftPosition(x, y);
    }
    else
    {
        // The transform works in the page's coordinates, so a position other than the origin would
        // be scaled too; the whole offset sits in the translation after the scaling.
        flightCase.setTopLeftPosition(0, 0);
        flightCase.setTransform(juce::AffineTransform::scale(scale).translated((float) x, (float) y));
    }
    if (right)
        return {0, 0, width - beside, height};
    return {beside, 0, width - beside, height};
}

model::NumericalParameter<int>* findIntParameter(const gui::ParameterSetComponent& page, const juce::String& path)
{
    auto* found = page.getIntParameter(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no integer parameter \"" + path + "\": its view is left out");
    return found;
}

model::ParameterSet* findParameterSet(const gui::ParameterSetComponent& page, const juce::String& path)
{
    auto* found = page.getChildParameterSet(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no parameter set \"" + path + "\": its view is left out");
    return found;
}
} // namespace modepage

ModePage::ModePage(remote::UnitSession& s, const juce::String& resourceFolder)
    : gui::ParameterSetComponent(s.getRoot(), resourceFolder), session(s), cabinetHandler(s.getCabinetHandler())
{
}

void ModePage::addRoom(remote::RoomComponent* newRoom)
{
    room = newRoom;
    if (room != nullptr)
        addOwnedChild(room);
    if (room != nullptr && room->getWidth() > 0 && room->getHeight() > 0)
        setSize(room->getWidth(), room->getHeight());
    else
        setSize(modepage::pageWidth, modepage::pageHeight);
}

void ModePage::addNavigationBar(const TabNavigation& navigation)
{
    bar = static_cast<gui::IntParameterMenubar*>(addOwnedChild(navigation.createMenubar().release()));
}

void ModePage::addFlightCase(remote::FlightCase* newFlightCase)
{
    flightCase = newFlightCase;
    addOwnedChild(flightCase);
    content = createChild<gui::CompositeComponent>();
    content->setBounds(modepage::placeFlightCase(*this, *flightCase));
    content->setInterceptsMouseClicks(false, true);
}

void ModePage::addStoreActions()
{
    auto* store = common::ServiceRegistry::getInstance().getService<ecosystem::Store>(ecosystem::Store::serviceName);
    cartActions =
        content->createHiddenChild<ecosystemgui::CartActionsComponent>(getResourcePath("cart"), cabinetHandler, store);
    // Inside the content area beside a front panel wider than the page leaves room for.
    const int x = juce::jmax(0, juce::jmin(cartX, content->getWidth() - cartWidth));
    // In a content area 1412 wide the cart moves left to x = 1412 - 237 = 1175; in one narrower
    // than the cart, x stays 0.
    cartActions->setBounds(x, cartY, cartWidth, cartActions->getHeight());
    previewActions =
        content->createHiddenChild<ecosystemgui::PreviewVazActionsComponent>(juce::String(), cabinetHandler);
    previewActions->setBounds(cartActions->getX(), cartActions->getBottom() + actionsGap, cartActions->getWidth(),
                              previewActions->getHeight() + previewExtraHeight);
}

void ModePage::finish()
{
    if (bar != nullptr)
        bar->toFront(false);
    setVisible(true);
}
} // namespace vq
