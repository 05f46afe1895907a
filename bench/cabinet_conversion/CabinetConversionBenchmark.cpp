// How long the conversion of a cabinet's impulse set into the unit's layouts takes: the full
// set (64 responses, 191,704 bytes) and one microphone pair (4 responses, 12,184 bytes), as the
// median of repeated runs, compared with the time the record needs on the wire at the
// full-speed USB HID rate of 1,000 reports of 64 bytes per second (a lower bound: every byte
// of every report counted as data). The goal: the full set in under 30 ms, 1 % of its wire time.
#include "MedianTiming.h"

#include "cabinets/CabinetFileGenerator.h"
#include "ecosystem/CabinetConversion.h"

#include <cstdio>

namespace
{
using bench::medianMilliseconds;

constexpr int runs = 21;
constexpr double reportsPerSecond = 1000.0;
constexpr double bytesPerReport = 64.0;

void report(const char* what, double milliseconds, size_t recordBytes)
{
    const double wireMilliseconds = recordBytes / bytesPerReport / reportsPerSecond * 1000.0;
    std::printf("%-28s %8.2f ms   wire time of %zu bytes: %7.0f ms   ratio: %.2f %%\n", what, milliseconds, recordBytes,
                wireMilliseconds, 100.0 * milliseconds / wireMilliseconds);
}
} // namespace

int main()
{
    const auto bytes = sim::CabinetFileGenerator::makeImpulseSet("Bench 4x12", 7);
    const juce::MemoryBlock set(bytes.data(), bytes.size());
    juce::MemoryBlock out;

    std::printf("cabinet conversion: median of %d runs\n", runs);
    const double full = medianMilliseconds(runs, [&] { ecosystem::convertCabinetFullSet(set, out); });
    report("full set (64 responses)", full, ecosystem::DeviceCabinetSet::size);
    const double pair = medianMilliseconds(runs, [&] { ecosystem::convertCabinetMicPair(set, out, 3, 1); });
    report("microphone pair (4)", pair, ecosystem::DeviceCabinetMicPair::size);
    std::printf("goal: full set under 30 ms: %s\n", full < 30.0 ? "met" : "not met");
    return 0;
}
