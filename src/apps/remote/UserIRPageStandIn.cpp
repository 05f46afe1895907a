/*
 * Builds the page from a front panel and a holder with two cabinet panels, on top of the base
 * page. The parts are made only if the session's root has the first slot's parameter set.
 * Otherwise flightCase stays null, which paint and resized take as the sign to leave everything to
 * the base class.
 */
#include "UserIRPageStandIn.h"

#include "ecosystemgui/UserIRCabinet.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"

#include "model/ParameterSet.h"

namespace vq
{
namespace
{
// The height of the panels' centres on the page.
constexpr int cabinetCentreY = 800;
} // namespace

UserIRPageStandIn::UserIRPageStandIn(const juce::String& name, int width, int height, const TabNavigation& navigation,
                                     remote::UnitSession& session)
    : UnitPageStandIn(name, width, height, navigation)
{
    auto* root = session.getRoot();
    if (root == nullptr || root->getParameterSet("user-ir/user-ir/user-ir-1") == nullptr)
        return;
    flightCase = std::make_unique<remote::UserIRMainFlightCase>(session);
    addAndMakeVisible(*flightCase);
    holder = std::make_unique<juce::Component>();
    addAndMakeVisible(*holder);
    int slot = 0;
    for (const auto* path : {"user-ir/user-ir/user-ir-1", "user-ir/user-ir/user-ir-2"})
    {
        cabinets[slot] =
            std::make_unique<ecosystemgui::UserIRCabinet>(root->getParameterSet(path), session.getUserIRHandler());
        holder->addAndMakeVisible(*cabinets[slot]);
        ++slot;
    }
    // Places the new children now, since nothing after their creation has to change the page's
    // size.
    resized();
}

// Defaulted here, where the panel types are complete; the header only declares them, and
// unique_ptr needs the full type to delete its object.
UserIRPageStandIn::~UserIRPageStandIn() = default;

void UserIRPageStandIn::paint(juce::Graphics& g)
{
    if (flightCase == nullptr)
    {
        UnitPageStandIn::paint(g);
        return;
    }
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2c2b30), 0.0f, 0.0f, juce::Colour(0xff161618), 0.0f,
                                           (float) getHeight(), false));
    g.fillAll();
}

void UserIRPageStandIn::resized()
{
    UnitPageStandIn::resized();
    if (flightCase == nullptr)
        return;
    flightCase->setTopLeftPosition(0, getHeight() - flightCase->getHeight());
    const int holderWidth = juce::jmax(0, getWidth() - flightCase->getWidth());
    holder->setBounds(flightCase->getWidth(), 0, holderWidth, getHeight());
    const int a = ecosystemgui::UserIRCabinet::width;
    // The space left is split into three equal gaps. With a holder 1000 wide and panels of 300,
    // say, b is 133 and the centres are at 283 and 716.
    const int b = (holderWidth - 2 * a) / 3;
    cabinets[0]->setCentrePosition(b + a / 2, cabinetCentreY);
    cabinets[1]->setCentrePosition(3 * a / 2 + 2 * b, cabinetCentreY);
    // The navigation bar stays above everything.
    getNavigationBar().toFront(false);
}
} // namespace vq
