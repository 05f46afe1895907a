#pragma once

#include "calvora/protocol/Command.h"

#include <cstdint>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace calvora::protocol
{
// Command 8: lists the content of one memory bank (0 cabinets, 1 to 4 user impulse responses).
// The unit answers [4, 8, bank] with mode-6 reports, each carrying 60 bytes of one entry's data
// (byte 2 the entry index), and ends the listing with [4, 16]. The bytes of consecutive reports
// with the same index are joined into the entry's data; the forms read their entries from it.
class BanksQueryBase : public Command<8>
{
public:
    // Only the first bytes of an entry are ever read; a unit that keeps sending data for one
    // entry does not make the query hold more than this.
    static constexpr std::size_t maxEntryBytes = 1200;
    static constexpr int userIRBankCapacity = 128;

    // The progress bar is not owned and may be null; it must outlive the query's run.
    BanksQueryBase(int bank, common::ProgressBar* progressBar);

    int step(Calvora& unit, int readTimeoutMs) override;

    int getBank() const { return bank; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

    // One entry's joined data; index -1 (before the first entry) carries nothing.
    virtual void parseEntry(const std::vector<std::uint8_t>& data, int index) = 0;
    // The listing is complete.
    virtual void finish() = 0;

private:
    int handleReport(Calvora& unit, const std::uint8_t* report);
    int capacityOf(Calvora& unit) const;

    int state = 1; // 1 send, 2 receive
    const std::vector<IncomingMessageIdentifier> answerPatterns;
    std::vector<std::uint8_t> entryData;
    int currentEntryIndex = -1;
    const int bank;
    common::ProgressBar* const progress;
};
} // namespace calvora::protocol
