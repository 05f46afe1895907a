#pragma once

#include "UnitPageStandIn.h"

namespace remote
{
class UnitSession;
class UserIRMainFlightCase;
} // namespace remote

namespace ecosystemgui
{
class UserIRCabinet;
}

namespace vq
{
// STAND-IN for the user-IR page until it is built: the page's navigation bar, the unit's user-IR
// front panel at the bottom left and, beside it, the two speaker slots' panels at their places
// (centres (B + A / 2, 800) and (3A / 2 + 2B, 800) of the part beside the front panel, A a
// panel's width, B a third of what the two leave), on the session's user-IR handler. Without
// the session's unit model it is the plain stand-in.
class UserIRPageStandIn : public UnitPageStandIn
{
public:
    UserIRPageStandIn(const juce::String& pageName, int width, int height, const TabNavigation& navigation,
                      remote::UnitSession& session);
    ~UserIRPageStandIn() override;

    remote::UserIRMainFlightCase* getFlightCase() const { return flightCase.get(); }
    ecosystemgui::UserIRCabinet* getCabinet(int slot) const { return cabinets[slot == 1 ? 1 : 0].get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<remote::UserIRMainFlightCase> flightCase;
    std::unique_ptr<juce::Component> holder;
    std::unique_ptr<ecosystemgui::UserIRCabinet> cabinets[2];
};
} // namespace vq
