/*
 * Assembles the user-IR page from the session's model: room, navigation bar, front panel, then two
 * cabinets placed on the content component, closed by finish().
 */
#include "UserIRComponent.h"

#include "ecosystemgui/UserIRCabinet.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace vq
{
UserIRComponent::UserIRComponent(remote::UnitSession& s, const TabNavigation& navigation) : ModePage(s, resourceFolder)
{
    // The room of the reverb this page's front panel controls, greyed while that reverb is
    // off.
    auto* roomParameter = modepage::findIntParameter(*this, "user-ir/reverb/room");
    auto* reverbOn = modepage::findIntParameter(*this, "user-ir/reverb/on-off");
    addRoom(roomParameter != nullptr && reverbOn != nullptr ? new remote::RoomComponent(*roomParameter, *reverbOn)
                                                            : nullptr);
    addNavigationBar(navigation);
    addFlightCase(new remote::UserIRMainFlightCase(session));
    auto* content = getContent();

    const int a = ecosystemgui::UserIRCabinet::width;
    // The width left by two cabinets is split into three equal gaps. With a content width of 2400
    // and a = 600, b is 400 and the centres lie at 700 and 1700.
    const int b = (content->getWidth() - 2 * a) / 3;
    const juce::Point<int> centres[] = {{b + a / 2, cabinetCentreY}, {3 * a / 2 + 2 * b, cabinetCentreY}};
    int slot = 0;
    for (const auto* path : {"user-ir/user-ir/user-ir-1", "user-ir/user-ir/user-ir-2"})
    {
        if (auto* set = modepage::findParameterSet(*this, path))
        {
            cabinets[slot] = content->createChild<ecosystemgui::UserIRCabinet>(set, session.getUserIRHandler());
            cabinets[slot]->setCentrePosition(centres[slot]);
        }
        // Advances even when a set is missing, so the second cabinet keeps its own index and its
        // place on the right.
        ++slot;
    }
    finish();
}

UserIRComponent::~UserIRComponent() = default;
} // namespace vq
