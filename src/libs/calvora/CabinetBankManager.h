#pragma once

#include "calvora/CabinetBankChangedEvent.h"
#include "calvora/protocol/CabinetEntry.h"
#include "common/Subject.h"

#include <vector>

namespace calvora
{
class Calvora;

// The editor's copy of the unit's cabinet list (bank 0), in the order the unit listed it.
// Filled by loadBank, or by the unit operations with the result of a bank query they queued
// themselves; every replacement raises a CabinetBankChangedEvent. Used on the message thread.
class CabinetBankManager
{
public:
    explicit CabinetBankManager(Calvora& unit);
    CabinetBankManager(const CabinetBankManager&) = delete;
    CabinetBankManager& operator=(const CabinetBankManager&) = delete;

    // Reads the list from the unit (blocking until the query ends). On failure the error is
    // logged, the list stays as it was and the result is false.
    bool loadBank(int timeoutMs);
    void setBank(const std::vector<protocol::CabinetEntry>& entries);

    const std::vector<protocol::CabinetEntry>& getCabinets() const { return cabinets; }
    common::Subject<CabinetBankChangedEvent>& getSubject() { return subject; }

private:
    common::Subject<CabinetBankChangedEvent> subject;
    Calvora& unit;
    std::vector<protocol::CabinetEntry> cabinets;
};
} // namespace calvora
