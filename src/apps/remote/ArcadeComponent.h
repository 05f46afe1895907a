#pragma once

#include "ModePage.h"

namespace gui
{
class Button;
class RoomSelector;
} // namespace gui

namespace ecosystemgui
{
class CabinetSelector;
class MicSelector;
} // namespace ecosystemgui

namespace vq
{
// The page of a unit window in arcade mode: the arcade room (never greyed), the unit's arcade
// front panel and, beside it, the room selector at the top and the cabinet and microphone
// choice below, with arrows that step through the cabinets and the first microphone. The
// microphone arrows act only while the unit plays a cabinet.
class ArcadeComponent : public ModePage
{
public:
    static constexpr const char* resourceFolder = "ui/default";
    // Places in the content area, W its width: the room selector's centre (W / 2, 100); the
    // cabinet choice's bottom centre (W / 2, 1181); the microphone choice at (W / 2, 1080) as
    // gui::placeComponentRelative measures it; the microphone arrows at y 1110, 120 pixels
    // either side of the middle.
    static constexpr int roomSelectorCentreY = 100;
    static constexpr int cabinetChoiceBottom = 1181;
    static constexpr int cabinetArrowRise = 80;
    static constexpr int microphoneChoiceY = 1080;
    static constexpr int microphoneArrowY = 1110;
    static constexpr int microphoneArrowSpread = 120;

    ArcadeComponent(remote::UnitSession& session, const TabNavigation& navigation);
    ~ArcadeComponent() override;

    gui::RoomSelector* getRoomSelector() const { return roomSelector; }
    ecosystemgui::CabinetSelector* getCabinetSelector() const { return cabinetSelector; }
    ecosystemgui::MicSelector* getMicSelector() const { return micSelector; }
    gui::Button* getPreviousCabinetButton() const { return previousCabinet; }
    gui::Button* getNextCabinetButton() const { return nextCabinet; }
    gui::Button* getPreviousMicrophoneButton() const { return previousMicrophone; }
    gui::Button* getNextMicrophoneButton() const { return nextMicrophone; }
    // The arrows' actions.
    void stepCabinet(bool forward);
    void stepMicrophone(bool forward);

private:
    gui::RoomSelector* roomSelector = nullptr;
    ecosystemgui::CabinetSelector* cabinetSelector = nullptr;
    ecosystemgui::MicSelector* micSelector = nullptr;
    gui::Button* previousCabinet = nullptr;
    gui::Button* nextCabinet = nullptr;
    gui::Button* previousMicrophone = nullptr;
    gui::Button* nextMicrophone = nullptr;
    // The microphone the choice and its arrows act on.
    static constexpr int microphoneIndex = 0;
};
} // namespace vq
