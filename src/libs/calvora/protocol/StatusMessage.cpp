/*
 * Turns a status report into a stored result, passes it to the unit and logs it with a readable
 * level.
 */
#include "calvora/protocol/StatusMessage.h"

#include "calvora/Calvora.h"
#include "common/Logger.h"

namespace calvora::protocol
{
StatusMessage::StatusMessage() : levelNames{{0, "Undefined"}, {1, "Info"}, {2, "Warning"}, {3, "Error"}} {}

juce::String StatusMessage::getLevelName(int level) const
{
    const auto it = levelNames.find(level);
    return it != levelNames.end() ? it->second : "Level " + juce::String(level);
}

void StatusMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    // The report has the level first, while the record below takes it last: [8, 2, 5, 1] is logged
    // as "Warning:5.1".
    result = std::make_unique<Result>(Result{report[1], report[2], report[3]});
    unit.reportStatus({result->code, result->value, result->level});
    VQ_LOG_INFO("Calvora hardware message -> " + getLevelName(result->level) + ":" + juce::String(result->code) + "." +
                juce::String(result->value));
}
} // namespace calvora::protocol
