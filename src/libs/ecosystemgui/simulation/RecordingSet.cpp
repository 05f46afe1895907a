/*
 * Connects the cabinet handler and two parameters to the children of the view. Cabinet and
 * view-point changes both end in updateZone, which recomputes the shared zone; the shadow observes
 * that zone and redraws itself. The arrows only select another cabinet, and the zone follows
 * through the cabinet observer. Handler and parameters may each be null, which leaves out the
 * matching observer.
 */
#include "ecosystemgui/simulation/RecordingSet.h"

#include "ecosystemgui/simulation/CabinetComponent.h"
#include "ecosystemgui/simulation/CabinetGeometry.h"
#include "ecosystemgui/simulation/MicPlacement.h"
#include "ecosystemgui/simulation/MicPlacementShadow.h"
#include "gui/Button.h"
#include "model/NumericalParameter.h"

namespace ecosystemgui::simulation
{
RecordingSet::RecordingSet(model::ParameterSet* parameterSet, const juce::String& resourceFolder,
                           CabinetHandler* handler_)
    : gui::ParameterSetComponent(parameterSet, resourceFolder), handler(handler_),
      viewPoint(getIntParameter("simulation/view-point")), speakerMode(getIntParameter("speaker_mode"))
{
    using ValueObserver = common::ObserverFunction<model::ParameterValueChangedEvent>;
    // The callbacks use the cabinet and the placements without a null check, so no event may
    // arrive before the children below exist.
    if (handler != nullptr)
        cabinetObserver = std::make_unique<common::ObserverFunction<CabinetHandler::CabinetChangedEvent>>(
            handler->getCabinetChangedSubject(), [this](const auto&) { updateZone(); });
    if (viewPoint != nullptr)
        viewPointObserver = std::make_unique<ValueObserver>(*viewPoint, [this](const auto&) { onViewPointChanged(); });
    if (speakerMode != nullptr)
        speakerModeObserver =
            std::make_unique<ValueObserver>(*speakerMode, [this](const auto&) { onSpeakerModeChanged(); });

    // Later children lie in front: the cabinet at the back, then the shadow, then the stands and
    // the arrows.
    cabinet = createChild<CabinetComponent>(resourceFolder, handler, cabinetAnchorX, cabinetAnchorY);
    shadow = createChild<MicPlacementShadow>(zone);
    placements[0] =
        createChild<MicPlacement>(0, getChildParameterSet("simulation/miking/mic-1"), resourceFolder, handler, zone);
    placements[1] =
        createChild<MicPlacement>(1, getChildParameterSet("simulation/miking/mic-2"), resourceFolder, handler, zone);
    leftArrow = createChild<gui::Button>(getResourcePath("nav_left.png"), false);
    leftArrow->setTopLeftPosition(leftArrowX, arrowY);
    leftArrow->onClick = [this] { step(false); };
    rightArrow = createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    // Placed by its right edge: a picture 60 wide starts at x 930.
    rightArrow->setTopLeftPosition(rightArrowRight - rightArrow->getWidth(), arrowY);
    rightArrow->onClick = [this] { step(true); };

    // The observers report only later changes, so the current values are applied by hand once the
    // children exist.
    onViewPointChanged();
    onSpeakerModeChanged();
    resizeToFitChildren();
    updateZone();
}

RecordingSet::~RecordingSet() = default;

void RecordingSet::step(bool forward)
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    if (auto* next = forward ? handler->getNextCabinet() : handler->getPreviousCabinet())
        handler->selectCabinet(next);
}

void RecordingSet::onViewPointChanged()
{
    // Set before updateZone, which reads it for the geometry. Any value other than 0 means the
    // back, and the children receive plain 0 or 1.
    back = viewPoint != nullptr && viewPoint->getValue() != 0;
    cabinet->setBackView(back ? 1 : 0);
    for (auto* placement : placements)
        placement->setViewPoint(back ? 1 : 0);
    updateZone();
}

void RecordingSet::onSpeakerModeChanged()
{
    placements[1]->setVisible(speakerMode == nullptr || speakerMode->getValue() == 0);
}

void RecordingSet::updateZone()
{
    if (handler != nullptr && handler->hasCurrentCabinet())
    {
        // Without a current cabinet or a usable geometry the zone keeps its last values.
        const CabinetGeometry geometry(*handler, *handler->getCurrentCabinet(), back);
        if (geometry.isUsable())
        {
            zone.rightSide = geometry.isSpeakerOnRight();
            zone.notifyChanged();
            zone.topHalfWidth = geometry.getHalfWidthToEdge();
            zone.notifyChanged();
        }
    }
    repaint();
}
} // namespace ecosystemgui::simulation
