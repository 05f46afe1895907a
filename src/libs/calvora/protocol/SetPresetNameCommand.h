#pragma once

#include "calvora/protocol/ModeOutgoingMessage.h"

namespace calvora::protocol
{
// Renames one preset: [3, position, name, 0]. The name is stored upper-cased and sent as the
// UTF-8 bytes of as many whole characters as fit into 32 bytes, followed by one zero byte;
// the report has no fixed length.
class SetPresetNameCommand : public ModeOutgoingMessage<3>
{
public:
    static constexpr std::size_t maxNameBytes = 32;

    SetPresetNameCommand(const juce::String& name, int position);

    int step(Calvora& unit, int readTimeoutMs) override;

    // The upper-cased name.
    const juce::String& getPresetName() const { return name; }
    int getPosition() const { return position; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    const juce::String name;
    const int position;
};
} // namespace calvora::protocol
