#pragma once

#include "calvora/protocol/OutgoingMessage.h"

#include <list>
#include <memory>

namespace calvora::protocol
{
// Runs its sub-messages strictly one after another, each until it is done, then waits for one
// report matching its own patterns (none: it ends at once). It fails with the text of the first
// sub-message that fails. It owns its sub-messages.
class CompositeMessage : public OutgoingMessage
{
public:
    using MessageList = std::list<std::unique_ptr<OutgoingMessage>>;

    CompositeMessage() = default;
    explicit CompositeMessage(std::vector<IncomingMessageIdentifier> answerPatterns);
    CompositeMessage(std::vector<IncomingMessageIdentifier> answerPatterns, MessageList messages);

    int step(Calvora& unit, int readTimeoutMs) override;

    // Appends a sub-message to run after the ones already pending.
    void add(std::unique_ptr<OutgoingMessage> message);
    // Appends a SetPresetNameCommand (the name upper-cased, cut to its field).
    void addPresetName(const juce::String& name, int position);

    const MessageList& getPendingMessages() const { return pendingMessages; }
    const MessageList& getDoneMessages() const { return doneMessages; }
    const std::vector<IncomingMessageIdentifier>& getAnswerPatterns() const { return patterns; }

private:
    std::vector<IncomingMessageIdentifier> patterns;
    MessageList pendingMessages;
    MessageList doneMessages;
};
} // namespace calvora::protocol
