#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/protocol/IdentificationQuery.h"

namespace calvora
{
// Turns an identification answer into a unit's hardware description.
class HardwareDescriptionInitializer
{
public:
    // Fills the description from the answer; false (after copying the versions) when the
    // answer's type is 0. Unit types and sub-types that the editor does not know are kept with
    // default capacities and no index tables.
    static bool initializeDescription(const juce::String& channelIdentifier,
                                      const protocol::IdentificationQuery::Result& answer,
                                      HardwareDescription& description);

    // The serial number as shown: converted by the type's converter when there is one, else
    // (or when the converter refuses it) as received.
    static juce::String getCalvoraSerialNumber(const juce::String& serial, int type);

    // Sets the index tables of the description's type and sub-type and the three counts.
    static void chooseIndexTables(HardwareDescription& description);
};
} // namespace calvora
