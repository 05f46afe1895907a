/*
 * Runs a queue of messages as one. Each call of step advances the front message by one step, and a
 * finished message moves to the done list, which keeps it alive so its result can still be read.
 * Once the queue is empty, step waits for the composite's own answer.
 */
#include "calvora/protocol/CompositeMessage.h"

#include "calvora/protocol/SetPresetNameCommand.h"

#include <array>

namespace calvora::protocol
{
CompositeMessage::CompositeMessage(std::vector<IncomingMessageIdentifier> answerPatterns)
    : patterns(std::move(answerPatterns))
{
}

CompositeMessage::CompositeMessage(std::vector<IncomingMessageIdentifier> answerPatterns, MessageList messages)
    : patterns(std::move(answerPatterns)), pendingMessages(std::move(messages))
{
}

void CompositeMessage::add(std::unique_ptr<OutgoingMessage> message)
{
    if (message != nullptr)
        pendingMessages.push_back(std::move(message));
}

void CompositeMessage::addPresetName(const juce::String& name, int position)
{
    add(std::make_unique<SetPresetNameCommand>(name, position));
}

int CompositeMessage::step(Calvora& unit, int readTimeoutMs)
{
    if (pendingMessages.empty())
    {
        // Reached only on a later call than the one that finished the last sub-message, since that
        // one still returns pending.
        std::array<std::uint8_t, reportSize> buffer{};
        const int result = readResponse(unit, patterns, buffer.data(), readTimeoutMs);
        return result == answerReceived ? done : result;
    }

    auto& current = pendingMessages.front();
    switch (current->step(unit, readTimeoutMs))
    {
        case done:
            // The move leaves a null pointer at the front, so pop_front has to follow before the
            // next step; current must not be used after it.
            doneMessages.push_back(std::move(current));
            pendingMessages.pop_front();
            return pending;
        case failed:
            // The failed message stays at the front of the pending list, and its text becomes the
            // composite's own.
            setError(current->getErrorMessage());
            return failed;
        case pending:
            return pending;
        default:
            return failed;
    }
}
} // namespace calvora::protocol
