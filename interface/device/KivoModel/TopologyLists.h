#pragma once

#include <vector>

namespace UacLib
{
class UacTopology;
class UacMixerUnit;
class UacInputTerminal;
class UacOutputTerminal;
class UacFeatureUnit;
class UacExtensionUnit;
class UacClockSource;
class UacClockSelector;
} // namespace UacLib

// The unit lists of a parsed tree as the models walk them, in descriptor order.
namespace TopologyLists
{
std::vector<UacLib::UacMixerUnit*> mixerUnits(const UacLib::UacTopology& topology);
std::vector<UacLib::UacInputTerminal*> inputTerminals(const UacLib::UacTopology& topology);
std::vector<UacLib::UacOutputTerminal*> outputTerminals(const UacLib::UacTopology& topology);
std::vector<UacLib::UacFeatureUnit*> featureUnits(const UacLib::UacTopology& topology);
std::vector<UacLib::UacExtensionUnit*> extensionUnits(const UacLib::UacTopology& topology);
std::vector<UacLib::UacClockSource*> clockSources(const UacLib::UacTopology& topology);
std::vector<UacLib::UacClockSelector*> clockSelectors(const UacLib::UacTopology& topology);

// The first feature unit whose source is the unit with that id, or null.
UacLib::UacFeatureUnit* findFeatureUnitFedBy(const UacLib::UacTopology& topology, int sourceId);
// The feature unit with that id, or null.
UacLib::UacFeatureUnit* findFeatureUnit(const UacLib::UacTopology& topology, int id);
// The last extension unit with that extension code (and unit id, when one is given), or null.
UacLib::UacExtensionUnit* findExtensionUnit(const UacLib::UacTopology& topology, int code, int id = -1);
} // namespace TopologyLists
