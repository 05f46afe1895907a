#pragma once

#include "common/Subject.h"
#include "ecosystemgui/CabinetHandler.h"
#include "ecosystemgui/MicZoneDefinition.h"
#include "gui/ParameterSetComponent.h"
#include "model/ParameterValueChangedEvent.h"

#include <memory>

namespace gui
{
class Button;
}

namespace ecosystemgui::simulation
{
class CabinetComponent;
class MicPlacement;
class MicPlacementShadow;

// The cabinet simulation view: the unit's current cabinet at one physical scale, the floor
// zone in front of its miked speaker and the two microphone stands the user drags through the
// zone, with arrows that step through the cabinets. Built over the unit model's root set
// ("simulation/miking/mic-1" and "mic-2", "simulation/view-point", "speaker_mode"). The view
// turns round with "simulation/view-point" and shows the second stand only while
// "speaker_mode" is 0. Message thread only.
class RecordingSet : public gui::ParameterSetComponent
{
public:
    static constexpr int cabinetAnchorX = 550, cabinetAnchorY = 530;
    static constexpr int arrowY = 380, leftArrowX = 110, rightArrowRight = 990;

    RecordingSet(model::ParameterSet* parameterSet, const juce::String& resourceFolder, CabinetHandler* handler);
    ~RecordingSet() override;

    const MicZoneDefinition& getZone() const { return zone; }
    bool isBackView() const { return back; }
    CabinetComponent& getCabinetComponent() { return *cabinet; }
    MicPlacementShadow& getShadow() { return *shadow; }
    MicPlacement& getPlacement(int index) { return *placements[index == 1 ? 1 : 0]; }
    gui::Button& getLeftArrow() { return *leftArrow; }
    gui::Button& getRightArrow() { return *rightArrow; }

private:
    void onViewPointChanged();
    void onSpeakerModeChanged();
    void updateZone();
    void step(bool forward);

    CabinetHandler* handler;
    bool back = false;
    MicZoneDefinition zone;
    model::NumericalParameter<int>* viewPoint;
    model::NumericalParameter<int>* speakerMode;
    CabinetComponent* cabinet = nullptr;
    MicPlacementShadow* shadow = nullptr;
    MicPlacement* placements[2] = {nullptr, nullptr};
    gui::Button* leftArrow = nullptr;
    gui::Button* rightArrow = nullptr;
    std::unique_ptr<common::ObserverFunction<CabinetHandler::CabinetChangedEvent>> cabinetObserver;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> viewPointObserver, speakerModeObserver;
};
} // namespace ecosystemgui::simulation
