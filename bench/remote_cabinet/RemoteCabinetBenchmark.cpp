// What the cabinet browser and the cabinet commands cost: the filtering passes over large
// cabinet lists, and cabinets sent to a simulated unit at the pace of a full-speed link.
//
//   remote_cabinet_bench                 both, 32 cabinets sent
//   remote_cabinet_bench --filtering     the filtering passes only
//   remote_cabinet_bench --send [N]      the send only, of N cabinets (default 32)
#include "CabinetSendBenchmark.h"
#include "FilteringBenchmark.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    bool filtering = true, send = true;
    int cabinets = 32;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--filtering") == 0)
            send = false;
        else if (std::strcmp(argv[i], "--send") == 0)
        {
            filtering = false;
            if (i + 1 < argc && std::atoi(argv[i + 1]) > 0)
                cabinets = std::atoi(argv[++i]);
        }
        else
        {
            std::fprintf(stderr, "usage: remote_cabinet_bench [--filtering | --send [N]]\n");
            return 2;
        }
    }
    if (cabinets > 32)
    {
        std::fprintf(stderr, "the unit holds 32 cabinets at most\n");
        return 2;
    }
    int missed = 0;
    if (filtering)
        missed += bench::benchmarkCabinetFiltering();
    if (send)
    {
        const int sendMissed = bench::benchmarkCabinetsSend(cabinets);
        if (sendMissed < 0)
            return 1;
        missed += sendMissed;
    }
    return missed == 0 ? 0 : 1;
}
