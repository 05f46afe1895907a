#pragma once

namespace model
{
class Model;

// Raised on a model when commands were queued or a block of its queue ended: there may be
// work for the runner.
struct CommandPendingEvent
{
    Model* model = nullptr;
};
} // namespace model
