/*
 * Fetches the unit's cabinet list with a blocking query, stores it whole and then tells the
 * observers; a failed query touches neither the stored list nor the observers.
 */
#include "calvora/CabinetBankManager.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CabinetBankQuery.h"
#include "common/Logger.h"

namespace calvora
{
CabinetBankManager::CabinetBankManager(Calvora& owner) : unit(owner) {}

bool CabinetBankManager::loadBank(int timeoutMs)
{
    const auto query = unit.queryCabinetBank(timeoutMs);
    if (query->isFailed() || query->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Failed to get Cabinet bank content: " + query->getErrorMessage());
        return false;
    }
    setBank(query->getResult()->entries);
    return true;
}

void CabinetBankManager::setBank(const std::vector<protocol::CabinetEntry>& entries)
{
    // The list is replaced before the notification, so an observer that calls getCabinets from its
    // callback reads the new entries.
    cabinets = entries;
    subject.notify({this});
}
} // namespace calvora
