#pragma once

#include "FakeUnit.h"
#include "StepRunner.h"

namespace calvoratest
{
// A fake unit whose execute steps the message right away on the calling thread, against the
// fake channel, so that the request helpers and the managers built on them run without a loop.
// A message still pending after the step limit fails with "Timeout", as the loop's deadline
// would fail it.
class SteppingFakeUnit : public FakeUnit
{
public:
    void execute(calvora::protocol::OutgoingMessage& command, int) override
    {
        ++executed;
        if (runSteps(command, *this) == calvora::protocol::OutgoingMessage::pending)
            command.setError("Timeout");
    }

    int executed = 0;
};
} // namespace calvoratest
