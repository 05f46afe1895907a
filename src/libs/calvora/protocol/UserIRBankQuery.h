#pragma once

#include "calvora/protocol/BanksQueryBase.h"
#include "calvora/protocol/UserIREntry.h"

#include <memory>
#include <vector>

namespace calvora::protocol
{
// Lists the user impulse responses of one bank (1 to 4). Entry data: byte 1 selects the layout,
// the texts start at offset 2 when it is 2 and at offset 3 otherwise; from there the name
// (58 bytes), the second text (32 bytes) and one trailing byte. Each text ends at its first
// zero byte and is trimmed. Entries shorter than that give what they hold.
class UserIRBankQuery : public BanksQueryBase
{
public:
    struct Result
    {
        std::vector<UserIREntry> entries;
    };

    explicit UserIRBankQuery(int bank, common::ProgressBar* progressBar = nullptr);

    // Reads one user-IR entry from its joined data.
    static UserIREntry readEntry(const std::vector<std::uint8_t>& data, int slot);

    // Null until the listing ended.
    const Result* getResult() const { return result.get(); }

protected:
    void parseEntry(const std::vector<std::uint8_t>& data, int index) override;
    void finish() override;

private:
    std::vector<UserIREntry> gathered;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
