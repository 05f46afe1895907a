#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace calvora::protocol
{
// [8, level, code, value]: a status the unit reports. Reading it also reports the record to the
// unit's status subject and writes a log line.
class StatusMessage : public TypedIncomingMessage<8>
{
public:
    struct Result
    {
        int level = 0;
        int code = 0;
        int value = 0;
    };

    StatusMessage();

    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage.
    const Result* getResult() const { return result.get(); }

    // "Undefined", "Info", "Warning", "Error" for the levels 0 to 3; a level without a name of
    // its own gives "Level " and its number.
    juce::String getLevelName(int level) const;

private:
    std::map<int, juce::String> levelNames;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
