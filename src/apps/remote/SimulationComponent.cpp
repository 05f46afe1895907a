/*
 * Puts the page together once, in the constructor: room, navigation bar, front panel, miking view,
 * store shortcuts and flip view, closed by finish(). The order matters where one piece is placed
 * from another: the flip takes its position from the shortcuts, which must exist by then.
 */
#include "SimulationComponent.h"

#include "ecosystemgui/CartActionsComponent.h"
#include "ecosystemgui/FlipCabinetComponent.h"
#include "ecosystemgui/simulation/RecordingSet.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace vq
{
SimulationComponent::SimulationComponent(remote::UnitSession& s, const TabNavigation& navigation)
    : ModePage(s, resourceFolder)
{
    // The room needs both parameters; if either is missing, addRoom() gets null instead of a room.
    auto* roomParameter = modepage::findIntParameter(*this, "simulation/reverb/room");
    auto* reverbOn = modepage::findIntParameter(*this, "simulation/reverb/on-off");
    addRoom(roomParameter != nullptr && reverbOn != nullptr ? new remote::RoomComponent(*roomParameter, *reverbOn)
                                                            : nullptr);
    // The page keeps its size whatever the room's picture.
    setSize(modepage::pageWidth, modepage::pageHeight);
    addNavigationBar(navigation);
    addFlightCase(new remote::SimulationMainFlightCase(session));

    recordingSet = getContent()->addChild<ecosystemgui::simulation::RecordingSet>(
        recordingSetDx, recordingSetDy, getParameterSet(), getResourcePath("simulation-mic-placement"), cabinetHandler);
    addStoreActions();
    if (auto* simulation = modepage::findParameterSet(*this, "simulation"))
    {
        flip = getContent()->createHiddenChild<ecosystemgui::FlipCabinetComponent>(
            simulation, getResourcePath("simulation-mic-placement"), cabinetHandler);
        // Relies on addStoreActions() having run, since the flip lines up with the left edge of
        // the preview shortcuts and sits below them.
        auto* preview = getPreviewActions();
        flip->setTopLeftPosition(preview->getX(), preview->getBottom() + actionsGap);
        // The shortcuts and the flip keep one left edge: a flip that would reach the page's
        // right edge there takes the whole column further left.
        const int overflow = flip->getRight() + edgeMargin - getContent()->getWidth();
        // For example, a flip ending at 1990 in content 2000 wide gives 1990 + 24 - 2000 = 14, so
        // all three move 14 pixels left. Zero or less leaves them alone.
        if (overflow > 0)
            for (juce::Component* column : std::initializer_list<juce::Component*>{getCartActions(), preview, flip})
                column->setTopLeftPosition(column->getX() - overflow, column->getY());
    }
    finish();
}

SimulationComponent::~SimulationComponent() = default;
} // namespace vq
