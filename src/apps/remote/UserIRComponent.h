#pragma once

#include "ModePage.h"

namespace ecosystemgui
{
class UserIRCabinet;
}

namespace vq
{
// The page of a unit window while the unit plays its own impulse responses: the user-IR
// reverb's room behind everything, the navigation bar, the unit's user-IR front panel and,
// beside it, one large panel per speaker slot on the session's user-IR handler. Built once on
// the unit model's root set; what the model lacks is left out (logged).
class UserIRComponent : public ModePage
{
public:
    static constexpr const char* resourceFolder = "ui/default/user-ir";
    // The height of the slot panels' centres.
    static constexpr int cabinetCentreY = 800;

    UserIRComponent(remote::UnitSession& session, const TabNavigation& navigation);
    ~UserIRComponent() override;

    ecosystemgui::UserIRCabinet* getCabinet(int slot) const { return cabinets[slot == 1 ? 1 : 0]; }

private:
    ecosystemgui::UserIRCabinet* cabinets[2] = {nullptr, nullptr};
};
} // namespace vq
