#include "UserIRComponent.h"

#include "ModePageLayout.h"

#include "ecosystemgui/UserIRCabinet.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace vq
{
UserIRComponent::UserIRComponent(remote::UnitSession& s, const TabNavigation& navigation)
    : gui::ParameterSetComponent(s.getRoot(), resourceFolder), session(s)
{
    // The room of the reverb this page's front panel controls, greyed while that reverb is
    // off.
    auto* roomParameter = modepage::findIntParameter(*this, "user-ir/reverb/room");
    auto* reverbOn = modepage::findIntParameter(*this, "user-ir/reverb/on-off");
    if (roomParameter != nullptr && reverbOn != nullptr)
        room = createChild<remote::RoomComponent>(*roomParameter, *reverbOn);
    if (room != nullptr && room->getWidth() > 0 && room->getHeight() > 0)
        setSize(room->getWidth(), room->getHeight());
    else
        setSize(modepage::pageWidth, modepage::pageHeight);

    bar = static_cast<gui::IntParameterMenubar*>(addOwnedChild(navigation.createMenubar().release()));

    flightCase = createChild<remote::UserIRMainFlightCase>(session);
    content = createChild<gui::CompositeComponent>();
    content->setBounds(modepage::placeFlightCase(*this, *flightCase));
    content->setInterceptsMouseClicks(false, true);

    const int a = ecosystemgui::UserIRCabinet::width;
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
        ++slot;
    }
    // A front panel taller than the page reaches under the bar: the bar stays usable.
    bar->toFront(false);
    setVisible(true);
}

UserIRComponent::~UserIRComponent() = default;
} // namespace vq
