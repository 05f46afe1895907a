/*
 * Turns the topology's count and index accessors into vectors that callers can loop over, and
 * searches those lists for single units. The list functions differ only in the unit type and the
 * two member functions they hand to collect(). Each call builds a new vector of plain pointers,
 * which owns none of the units.
 */
#include "KivoModel/TopologyLists.h"

#include <UacLib/UacTopology.h>

namespace
{
// Count and Get are deduced as pointers to member functions; Unit appears only in the result, so
// the caller has to name it.
template <typename Unit, typename Count, typename Get>
std::vector<Unit*> collect(const UacLib::UacTopology& topology, Count count, Get get)
{
    std::vector<Unit*> units;
    const int n = (topology.*count)();
    // Null units are left out, so callers need no check, but a position in the vector may differ
    // from the topology's index.
    for (int i = 0; i < n; ++i)
        if (auto* unit = (topology.*get)(i))
            units.push_back(unit);
    return units;
}
} // namespace

namespace TopologyLists
{
using T = UacLib::UacTopology;

std::vector<UacLib::UacMixerUnit*> mixerUnits(const T& t)
{
    return collect<UacLib::UacMixerUnit>(t, &T::getNumMixerUnits, &T::getMixerUnit);
}

std::vector<UacLib::UacInputTerminal*> inputTerminals(const T& t)
{
    return collect<UacLib::UacInputTerminal>(t, &T::getNumInputTerminals, &T::getInputTerminal);
}

std::vector<UacLib::UacOutputTerminal*> outputTerminals(const T& t)
{
    return collect<UacLib::UacOutputTerminal>(t, &T::getNumOutputTerminals, &T::getOutputTerminal);
}

std::vector<UacLib::UacFeatureUnit*> featureUnits(const T& t)
{
    return collect<UacLib::UacFeatureUnit>(t, &T::getNumFeatureUnits, &T::getFeatureUnit);
}

std::vector<UacLib::UacExtensionUnit*> extensionUnits(const T& t)
{
    return collect<UacLib::UacExtensionUnit>(t, &T::getNumExtensionUnits, &T::getExtensionUnit);
}

std::vector<UacLib::UacClockSource*> clockSources(const T& t)
{
    return collect<UacLib::UacClockSource>(t, &T::getNumClockSources, &T::getClockSource);
}

std::vector<UacLib::UacClockSelector*> clockSelectors(const T& t)
{
    return collect<UacLib::UacClockSelector>(t, &T::getNumClockSelectors, &T::getClockSelector);
}

UacLib::UacFeatureUnit* findFeatureUnitFedBy(const T& t, int sourceId)
{
    // The first match wins.
    for (auto* unit : featureUnits(t))
        if (unit->getSourceId() == sourceId)
            return unit;
    return nullptr;
}

UacLib::UacFeatureUnit* findFeatureUnit(const T& t, int id)
{
    for (auto* unit : featureUnits(t))
        if (unit->getId() == id)
            return unit;
    return nullptr;
}

// A negative id accepts any unit with the code. The loop runs to the end, so among several matches
// the last is returned.
UacLib::UacExtensionUnit* findExtensionUnit(const T& t, int code, int id)
{
    UacLib::UacExtensionUnit* found = nullptr;
    for (auto* unit : extensionUnits(t))
        if (unit->getExtensionCode() == code && (id < 0 || unit->getId() == id))
            found = unit;
    return found;
}
} // namespace TopologyLists
