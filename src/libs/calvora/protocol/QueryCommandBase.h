#pragma once

#include "calvora/protocol/Command.h"

#include <array>

namespace calvora::protocol
{
// A command N answered by reports of mode M: sent once, then every step waits for one answer
// and hands it to parseAnswer, which returns pending until the last expected answer.
template <std::uint8_t N, int M> class QueryCommandBase : public Command<N>
{
public:
    using StepResult = OutgoingMessage::StepResult;

    int step(Calvora& unit, int readTimeoutMs) override
    {
        // parseAnswer may reach the unit (its hardware description) through currentUnit.
        struct UnitScope
        {
            QueryCommandBase& query;
            Calvora* previous;
            ~UnitScope() { query.currentUnit = previous; }
        } scope{*this, currentUnit};
        currentUnit = &unit;

        if (state == 0 && this->send(unit) == OutgoingMessage::failed)
        {
            state = OutgoingMessage::failed;
            return state;
        }
        state = OutgoingMessage::pending;

        std::array<std::uint8_t, OutgoingMessage::reportSize> buffer{};
        int result = this->waitForResponse(unit, getAnswerPattern(), buffer.data(), readTimeoutMs);
        state = result;
        if (result == OutgoingMessage::answerReceived)
        {
            result = parseAnswer(unit, buffer.data());
            state = result;
            if (result == OutgoingMessage::failed && this->getErrorMessage().isEmpty())
                this->setError("Fail while processing response");
        }
        return result;
    }

    // The pattern answers must match.
    virtual const IncomingMessageIdentifier& getAnswerPattern() const = 0;
    // Reads one accepted answer (64 bytes): done, failed, or pending while more are expected.
    virtual int parseAnswer(Calvora& unit, const std::uint8_t* report) = 0;

    // 0 before the command was sent, afterwards the last step result.
    int getState() const { return state; }

protected:
    // The unit being stepped; null outside a step.
    Calvora* getCurrentUnit() const { return currentUnit; }

    const IncomingMessageIdentifier modeIdentifier{M};

private:
    int state = 0;
    Calvora* currentUnit = nullptr;
};
} // namespace calvora::protocol
