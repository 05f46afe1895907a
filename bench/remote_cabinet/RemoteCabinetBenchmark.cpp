// What the cabinet browser and the cabinet commands cost: the filtering passes over large
// cabinet lists.
#include "FilteringBenchmark.h"

#include <juce_events/juce_events.h>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int missed = bench::benchmarkCabinetFiltering();
    return missed == 0 ? 0 : 1;
}
