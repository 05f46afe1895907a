#pragma once

#include "calvora/Calvora.h"
#include "calvora/protocol/Command.h"
#include "calvora/protocol/PresetPosition.h"

#include <array>
#include <optional>
#include <vector>

namespace calvora::protocol
{
// A series of preset changes that the unit confirms one by one with [4, 13], closed by the
// end-of-batch report [4, 14] that the unit confirms with [4, 13] as well. Derived commands
// say what each report carries. Every position is checked before the first write, so that a
// series is refused as a whole rather than half done.
template <std::uint8_t N> class PresetBatchCommand : public Command<N>
{
public:
    int step(Calvora& unit, int readTimeoutMs) override
    {
        switch (state)
        {
            case sendState:
                return sendNext(unit);
            case waitState:
            {
                const int result = waitForConfirmation(unit, readTimeoutMs);
                if (result != OutgoingMessage::answerReceived)
                    return result;
                if (hasPendingWrite())
                {
                    state = sendState;
                    return OutgoingMessage::pending;
                }
                // Not checked: a lost end-of-batch report shows as a time-out of the wait.
                const std::uint8_t endOfBatch[] = {4, 14};
                unit.getChannel().writePacket(endOfBatch, sizeof(endOfBatch));
                state = finalWaitState;
                return OutgoingMessage::pending;
            }
            case finalWaitState:
            {
                const int result = waitForConfirmation(unit, readTimeoutMs);
                return result == OutgoingMessage::answerReceived ? OutgoingMessage::done : result;
            }
            default:
                return OutgoingMessage::failed;
        }
    }

    // 1 send, 2 wait for the confirmation, 3 wait for the end-of-batch confirmation.
    int getState() const { return state; }

protected:
    static constexpr int sendState = 1;
    static constexpr int waitState = 2;
    static constexpr int finalWaitState = 3;

    virtual bool hasPendingWrite() const = 0;
    // The first position that does not fit into a byte, if any.
    virtual std::optional<int> findInvalidPosition() const = 0;
    // The payload after [4, N] of the next write; the write is then dropped from the pending ones.
    virtual std::vector<std::uint8_t> takeNextPayload() = 0;
    // Called before each write.
    virtual void beforeWrite() {}

private:
    int sendNext(Calvora& unit)
    {
        if (!started)
        {
            started = true;
            // Nothing to change: nothing is written, not even the end of the batch.
            if (!hasPendingWrite())
                return OutgoingMessage::done;
            if (const auto invalid = findInvalidPosition(); invalid.has_value())
            {
                PresetPosition::check(*this, *invalid);
                return OutgoingMessage::failed;
            }
        }
        beforeWrite();
        std::vector<std::uint8_t> report{4, N};
        const auto payload = takeNextPayload();
        report.insert(report.end(), payload.begin(), payload.end());
        if (this->sendReport(unit, report) != OutgoingMessage::done)
            return OutgoingMessage::failed;
        state = waitState;
        return OutgoingMessage::pending;
    }

    int waitForConfirmation(Calvora& unit, int readTimeoutMs)
    {
        std::array<std::uint8_t, OutgoingMessage::reportSize> report{};
        return this->waitForResponse(unit, answerPattern, report.data(), readTimeoutMs);
    }

    const IncomingMessageIdentifier answerPattern = IncomingMessageIdentifier::endOfBatch();
    int state = sendState;
    bool started = false;
};
} // namespace calvora::protocol
