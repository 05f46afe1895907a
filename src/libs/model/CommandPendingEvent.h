#pragma once

namespace model
{
class Model;

// Raised on a model when commands were queued or a block of its queue ended (there may be
// work for the runner), or when what a pending command waits for from the message loop (a
// unit's answer) has arrived, so that the runner steps it at once instead of at its next tick.
struct CommandPendingEvent
{
    enum Kind
    {
        queued = 0,
        answerArrived = 1
    };

    Model* model = nullptr;
    int kind = queued;
};
} // namespace model
