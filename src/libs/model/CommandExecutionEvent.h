#pragma once

namespace model
{
class Command;

// Raised on a command's own subject when it leaves the pending states (done, failed or
// cancelled); the queue deletes the command right after, so observers must not keep it.
struct CommandExecutionEvent
{
    Command* command = nullptr;
};
} // namespace model
