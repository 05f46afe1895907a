#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora::protocol
{
// [4, 15, speaker, name]: the name of one of the current preset's two speakers, followed on
// firmware 4.13 and later by continuation reports that carry the rest of a long name. The
// report is acknowledged twice (once more after the first acknowledgement), every
// continuation once.
//
// The continuations are read on the loop thread inside the dispatch of the first report.
// Meter, status and other reports that arrive meanwhile are dispatched as usual and never
// taken as a part of the name.
class SpeakerNameChangedMessage : public TypedIncomingMessage<4>
{
public:
    struct Result
    {
        int speaker = 0;
        juce::String name;
    };

    // A continuation that does not come within SpeakerName::partReadTimeoutMs, or a failed read,
    // ends the reading with an error log line; the name keeps what was read. A new speaker-name
    // report in place of a part is dispatched on its own, and this message then has no result.
    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
