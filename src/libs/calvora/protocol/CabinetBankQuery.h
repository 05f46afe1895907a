#pragma once

#include "calvora/protocol/BanksQueryBase.h"
#include "calvora/protocol/CabinetEntry.h"

#include <memory>
#include <vector>

namespace calvora::protocol
{
// Lists the cabinets of bank 0. Entry data: the name at offsets 3 to 57 and eight texts of 12
// bytes from offset 84; zero bytes are left out and the texts trimmed. Entries shorter than
// that give what they hold (missing texts are empty).
class CabinetBankQuery : public BanksQueryBase
{
public:
    struct Result
    {
        std::vector<CabinetEntry> entries;
    };

    static constexpr std::size_t nameOffset = 3;
    static constexpr std::size_t nameLength = 55;
    static constexpr std::size_t textsOffset = 84;
    static constexpr std::size_t textLength = 12;

    explicit CabinetBankQuery(common::ProgressBar* progressBar = nullptr);

    // Reads one cabinet entry from its joined data; used by the query and by the simulator's
    // tests.
    static CabinetEntry readEntry(const std::vector<std::uint8_t>& data, int slot);

    // Null until the listing ended.
    const Result* getResult() const { return result.get(); }

protected:
    void parseEntry(const std::vector<std::uint8_t>& data, int index) override;
    void finish() override;

private:
    std::vector<CabinetEntry> gathered;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
