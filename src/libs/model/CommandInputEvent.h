#pragma once

namespace model
{
class Command;

// Raised on a model's input subject when a command starts (waiting) or stops (ended)
// waiting for the user.
struct CommandInputEvent
{
    enum Kind
    {
        waiting = 1,
        ended = 2
    };

    Command* command = nullptr;
    int kind = 0;
};
} // namespace model
