#pragma once

#include "calvora/protocol/OutgoingMessage.h"
#include "calvora/protocol/SpeakerName.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora::protocol
{
// Commands 51 and 52: the long file name (path) of the current preset's first or second
// speaker, answered by [4, 15, speaker, first part] and three [4, 49, ...] continuation
// reports. Units before firmware 4.13 have no speaker paths: the query then ends at once with
// an empty name and writes nothing.
class SpeakerFilenameQuery : public OutgoingMessage
{
public:
    using Result = juce::String;

    enum State
    {
        sendState = 1,
        firstPartState = 2,
        continuationState = 3
    };

    static constexpr int continuationReports = 3;

    // 0 is the first speaker, any other value the second.
    explicit SpeakerFilenameQuery(int speakerIndex);

    int step(Calvora& unit, int readTimeoutMs) override;
    // Out of time before the answer's first part: the unit still owes it (see Calvora).
    void timedOut(Calvora& unit) override;

    // Null until the name was read.
    const Result* getResult() const { return result.get(); }
    int getState() const { return state; }

private:
    std::unique_ptr<Result> result;
    int state = sendState;
    const int speaker;
    SpeakerName assembled;
    int continuationCount = 0;
    const IncomingMessageIdentifier firstPartAnswer = IncomingMessageIdentifier::commandAnswer(15);
    const IncomingMessageIdentifier continuationAnswer = IncomingMessageIdentifier::commandAnswer(49);
};
} // namespace calvora::protocol
