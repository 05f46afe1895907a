#pragma once

#include "common/Subject.h"
#include "ecosystemgui/CabinetHandler.h"
#include "ecosystemgui/MicZoneDefinition.h"
#include "gui/DraggableComponent.h"
#include "gui/ParameterSetComponent.h"
#include "model/ParameterValueChangedEvent.h"

#include <memory>
#include <optional>

namespace ecosystemgui::simulation
{
class MicStandComponent;

// One microphone's stand over the cabinet simulation view: a transparent overlay as large as
// the view in which the user drags the stand through the floor zone. The stand's floor point
// stands for the microphone's "distance" (down the zone) and "center" (across it); a drag
// writes both, and changes of either from elsewhere move the stand. A microphone at the side
// of the cabinet that is not in view stands behind the cabinet, out of reach. The overlay
// catches the mouse only on the drawn stand. Message thread only.
class MicPlacement : public gui::ParameterSetComponent, public common::Observer<MicZoneDefinitionChangedEvent>
{
public:
    static constexpr int width = 1200, height = 780;
    // The stand's floor point: from its left edge (its right edge while mirrored) and up
    // from its bottom edge.
    static constexpr int hotSpotX = 139, hotSpotY = 37;
    // Where a stand that is not on the viewed side waits: this far above the zone's origin.
    static constexpr int hiddenRowAbove = 50;

    // Maps a pair of parameter values to a floor point in the zone and back. Values outside
    // their ranges are the caller's to clamp. A range of one value, a zone of no height or a
    // zone row of no width has no mapping: the answer is empty and the stand stays.
    struct ZoneMapping
    {
        bool enabled = true;
        int distanceMinimum = 0, distanceMaximum = 0;
        int centreMinimum = 0, centreMaximum = 0;
        const MicZoneDefinition* zone = nullptr;

        std::optional<juce::Point<int>> toPoint(int distance, int center) const;
        // The pair (distance, center) of a point.
        std::optional<std::pair<int, int>> toValues(juce::Point<int> point) const;
    };

    // Keeps a dragged floor point inside the zone.
    struct MicConstrainer
    {
        const MicZoneDefinition* zone = nullptr;
        void operator()(juce::Point<int>& point) const;
    };

    MicPlacement(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& resourceFolder,
                 CabinetHandler* handler, MicZoneDefinition& zone);
    ~MicPlacement() override;

    // 0 front, anything else rear; runs the side update.
    void setViewPoint(int viewPoint);
    // Places the stand for the values, each clamped to its parameter's range.
    void place(int distance, int center);

    bool hitTest(int x, int y) override;
    void observe(const MicZoneDefinitionChangedEvent& event) override;

    int getMicrophoneIndex() const { return index; }
    bool isOnViewedSide() const { return onViewedSide; }
    const ZoneMapping& getMapping() const { return mapping; }
    MicStandComponent& getStand() { return *stand; }
    gui::DraggableComponent& getDraggable() { return *draggable; }
    // The stand's floor point in the overlay's coordinates.
    juce::Point<int> getHotSpot() const;

private:
    void onMove(juce::Point<int> point);
    void updateSide();
    void updateMicrophone();
    void updateMirror();
    void onCabinetChanged();
    void placeFromParameters();

    CabinetHandler* handler;
    const int index;
    bool back = false;
    bool onViewedSide = true;
    bool dragging = false;
    model::NumericalParameter<int>* position;
    model::NumericalParameter<int>* distance;
    model::NumericalParameter<int>* center;
    MicZoneDefinition& zone;
    ZoneMapping mapping;
    std::unique_ptr<MicStandComponent> stand;
    std::unique_ptr<gui::DraggableComponent> draggable; // after the stand: goes first
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> positionObserver, distanceObserver,
        centerObserver;
    std::unique_ptr<common::ObserverFunction<CabinetHandler::MicrophoneChangedEvent>> microphoneObserver;
    std::unique_ptr<common::ObserverFunction<CabinetHandler::CabinetChangedEvent>> cabinetObserver;
};
} // namespace ecosystemgui::simulation
