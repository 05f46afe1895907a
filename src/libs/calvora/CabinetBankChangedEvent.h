#pragma once

namespace calvora
{
class CabinetBankManager;

// The unit's cabinet list was replaced.
struct CabinetBankChangedEvent
{
    CabinetBankManager* manager = nullptr;
};
} // namespace calvora
