#pragma once

#include "calvora/protocol/OutgoingMessage.h"
#include "calvora/protocol/SpeakerName.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <memory>

namespace calvora::protocol
{
// Command 107 [4, 107, position]: one stored preset in full. The unit answers with the
// preset's name (mode 3), its speaker names (one before firmware 4, two from then on, each a
// speaker-name report with its continuations) and its parameter values (mode 2).
//
// A unit streams meter and status reports all the time: while the query waits for a speaker
// name, such reports (and every report of a mode that carries unsolicited reports or answers)
// are dispatched as usual and never taken as a speaker name.
class PresetQuery : public OutgoingMessage
{
public:
    struct Result
    {
        int kind = 0; // PresetKind
        juce::String name;
        std::array<juce::String, 2> speakerNames;
        std::map<int, int> parameters; // symbolic index -> value
    };

    enum State
    {
        sendState = 1,
        nameState = 2,
        speakerNamesState = 3,
        parametersState = 4
    };

    // The preset's position, from 0.
    explicit PresetQuery(int position);

    int step(Calvora& unit, int readTimeoutMs) override;

    // Null until the whole preset was read.
    const Result* getResult() const { return result.get(); }
    int getState() const { return state; }
    int getPosition() const { return position; }

private:
    int readSpeakerName(Calvora& unit, int readTimeoutMs);

    std::unique_ptr<Result> result;
    int state = sendState;
    const int position;
    int kind = 0;
    juce::String name;
    std::array<juce::String, 2> speakerNames;
    int speakerNameCount = 0;
    SpeakerName currentSpeakerName;
    int continuationsLeft = 0;
    const IncomingMessageIdentifier nameAnswer{3};
    const IncomingMessageIdentifier presetAnswer{2};
};
} // namespace calvora::protocol
