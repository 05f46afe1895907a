#pragma once

#include "calvora/protocol/PresetNameEntry.h"
#include "calvora/protocol/QueryCommand.h"

#include <memory>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace calvora::protocol
{
// Command 9 [4, 9, star position + 1]: the kind and name of every stored preset and then of the
// star preset (the unit's current, edited one), one mode-3 report each. Complete at the star
// preset's position: starPresetPosition, or one earlier on firmware before 4.
class PresetNamesQuery : public QueryCommand<9, 3>
{
public:
    // The entries in arrival order, the star preset last.
    using Result = std::vector<PresetNameEntry>;

    // The progress bar (may be null, not owned) is started at the first answer with the range
    // 0 to starPresetPosition and advanced by every later one, from the loop thread.
    explicit PresetNamesQuery(common::ProgressBar* progressBar = nullptr);

    int parseAnswer(Calvora& unit, const std::uint8_t* report) override;

    // Null until the star preset's entry was received.
    const Result* getResult() const { return result.get(); }
    const Result& getGatheredEntries() const { return gathered; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    common::ProgressBar* progress;
    Result gathered;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
