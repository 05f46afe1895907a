#pragma once

#include "calvora/symbolic/IndexTable.h"
#include "common/VersionNumber.h"

#include <juce_core/juce_core.h>

#include <set>

namespace calvora
{
// What is known of a unit after identification: type and sub-type, versions, serial number,
// capacities, the editor sections it offers and the tables that map its parameter indexes.
// Held by value and copied freely; the default value stands for a unit not identified yet.
//
// A unit whose type or sub-type this editor does not know gets a description without index
// tables: callers ask hasIndexTables() (or isSupported()) and refuse to work with it.
struct HardwareDescription
{
    enum Section
    {
        arcadeSection = 1,
        simulationSection = 2,
        userIRSection = 3
    };

    juce::String name;
    int parameterCount = 0;
    int setupCount = 0;
    int informationCount = 0;
    int starPresetPosition = 0;
    int presetCount = 0;
    int cabinetSlotCount = 0;
    int type = 0;
    juce::String serialNumber;
    juce::String channelIdentifier;
    int code = 1;
    common::VersionNumber bootLoaderVersion{-1, -1, -1};
    common::VersionNumber firmwareVersion{-1, -1, -1};
    juce::int64 buildDate = 0;
    bool hasBuildDate = false;
    bool notPartnerUnit = true;
    bool hasUserIRBanks = true;
    int variant = 0;
    std::set<int> sections;
    int firmwareAtLeast412 = 0;
    // Process-wide tables (never owned here); null when the unit type has none.
    const symbolic::IndexTable* parameterTable = nullptr;
    const symbolic::IndexTable* setupTable = nullptr;
    const symbolic::IndexTable* informationTable = nullptr;
    const symbolic::IndexTable* stringTable = nullptr;
    bool embedded = false;
    int subType = -1;

    bool hasSection(int section) const { return sections.count(section) != 0; }
    // Whether parameters of this unit can be read and written at all.
    bool hasIndexTables() const { return parameterTable != nullptr; }
    // A unit type that the editor works with (and the description has its tables).
    bool isSupported() const;
};
} // namespace calvora
