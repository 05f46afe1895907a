#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora::protocol
{
// [3, position, kind byte, name in bytes 3 to 34]: a preset got a new name or kind.
class PresetNameChangedMessage : public TypedIncomingMessage<3>
{
public:
    struct Result
    {
        int position = 0;
        int kind = 0; // PresetKind
        juce::String name;
    };

    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
