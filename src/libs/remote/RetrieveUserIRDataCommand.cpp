/*
 * Requests one slot's audio from the unit and keeps the samples once the answer arrives.
 */
#include "remote/RetrieveUserIRDataCommand.h"

namespace remote
{
RetrieveUserIRDataCommand::RetrieveUserIRDataCommand(int speaker, int bankNumber, int slotNumber)
    : speakerSlot(speaker), bank(bankNumber), slot(slotNumber)
{
}

model::Command::Status RetrieveUserIRDataCommand::start()
{
    return sendUploadAudioData(uploadTimeoutMs, bank, slot)
        .then(
            [this](const auto& answer)
            {
                // Tests for a result before touching the answer's content; without one the name in
                // the message is empty.
                if (!answer.hasResult() || answer->samples.empty())
                    return failed("Fail to get " + (answer.hasResult() ? answer->name : juce::String()) + " data");
                samples = answer->samples;
                return done();
            });
}
} // namespace remote
