#pragma once

#include "units/UnitDescription.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace sim
{
// How a simulated unit misbehaves, chosen per test. Replies are numbered from 0 in the order
// the unit produces them.
struct FaultProfile
{
    // Listed and openable, but takes no report: every write fails (an open gives "not answering").
    bool busy = false;
    // Listed, but every attempt to open it fails.
    bool refuseOpen = false;

    // Replies that are lost, held back, scrambled or cut short on their way to the editor.
    std::set<int> dropReplies;
    std::map<int, int> delayRepliesMs;
    std::set<int> garbleReplies;
    std::map<int, std::size_t> truncateReplies;

    // The unit vanishes once it has taken this many reports (counting probes and
    // acknowledgements); negative: never.
    int disconnectAfterReceived = -1;

    // How long a reboot keeps the unit away; negative: until SimulatedUnit::finishReboot.
    int rebootDownMs = 300;
    // Versions the unit reports after its next reboot (a firmware upgrade).
    std::optional<Version> firmwareAfterReboot;
    std::optional<Version> bootLoaderAfterReboot;
};
} // namespace sim
