#pragma once

#include "units/UnitDescription.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace sim
{
// A fault tied to one exchange: the editor's request (mode, and byte 1 or any) and, within the
// unit's answer to it, the report index (0 for the first report of the answer). Each fault
// happens once, at the first exchange that reaches its index.
struct ExchangeFault
{
    enum class Kind
    {
        dropReply,            // the unit's report is lost on the way
        corruptReply,         // the report arrives with a valid header and nonsense after it
        delayReply,           // the report arrives delayMs late
        loseAcknowledgement,  // the editor's acknowledgement of the report is lost
        delayAcknowledgement, // the editor's acknowledgement of the report counts delayMs late
        loseWrite             // the editor's request itself is lost (index: which one of them)
    };

    static constexpr int anyCommand = -1;

    int mode = 0;
    int command = anyCommand;
    int index = 0;
    Kind kind = Kind::dropReply;
    int delayMs = 0;
};

// How a simulated unit misbehaves, chosen per test. Replies are numbered from 0 in the order
// the unit produces them.
struct FaultProfile
{
    // Listed and openable, but takes no report: every write fails (an open gives "not answering").
    bool busy = false;
    // Listed, but every attempt to open it fails.
    bool refuseOpen = false;

    // Replies that are lost, held back, scrambled or cut short on their way to the editor,
    // counted over the unit's whole life.
    std::set<int> dropReplies;
    std::map<int, int> delayRepliesMs;
    std::set<int> garbleReplies;
    std::map<int, std::size_t> truncateReplies;

    // Faults of single exchanges.
    std::vector<ExchangeFault> exchangeFaults;

    // The unit vanishes once it has taken this many reports (counting probes and
    // acknowledgements); negative: never.
    int disconnectAfterReceived = -1;

    // After a reboot command the unit stays on the bus this long (it takes reports and answers
    // none), then leaves.
    int rebootStayMs = 0;
    // How long a reboot keeps the unit away; negative: until SimulatedUnit::finishReboot.
    int rebootDownMs = 300;
    // Versions the unit reports after its next reboot (a firmware upgrade).
    std::optional<Version> firmwareAfterReboot;
    std::optional<Version> bootLoaderAfterReboot;
    // The unit comes back from its next reboot in upgrade mode (its boot loader answers the
    // identification); the reboot after that brings it back in user mode.
    bool upgradeModeAfterReboot = false;
};
} // namespace sim
