#pragma once

#include "remote/UnitOperationCommand.h"

#include <vector>

namespace remote
{
// Reads the samples of one slot of a user-IR bank (1 to 4) back from the unit, for the
// waveform of a speaker slot (0 or 1). An answer without samples fails with "Fail to get " +
// the name the answer carries + " data". Message thread.
class RetrieveUserIRDataCommand : public UnitOperationCommand
{
public:
    static constexpr int uploadTimeoutMs = 60000;

    RetrieveUserIRDataCommand(int speakerSlot, int bank, int slot);

    bool supersedes(const model::Command&) const override { return false; }

    int getSpeakerSlot() const { return speakerSlot; }
    int getBank() const { return bank; }
    int getSlot() const { return slot; }
    const std::vector<int>& getSamples() const { return samples; }

protected:
    Status start() override;

private:
    const int speakerSlot;
    const int bank;
    const int slot;
    std::vector<int> samples;
};
} // namespace remote
