/*
 * Answers questions about unit types from fixed tables, without any state. Known is wider than
 * supported: types 1, 2 and 6 have a name here but are not supported.
 */
#include "calvora/UnitCatalogue.h"

namespace calvora
{
const char* const UnitCatalogue::unknownTypeName = "Unknown Calvora Type";

bool UnitCatalogue::isKnownType(int type)
{
    switch (type)
    {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case embeddedType:
        case partnerType:
            return true;
        default:
            return false;
    }
}

bool UnitCatalogue::isSupportedType(int type)
{
    // The same five numbers stand in supportedUnitTypes, so a new type has to be entered in both
    // places, and in isKnownType.
    return type == 3 || type == 4 || type == 7 || type == embeddedType || type == partnerType;
}

juce::String UnitCatalogue::modelName(int type)
{
    switch (type)
    {
        case 1:
            return "Calvora KX-300";
        case 2:
            return "Calvora KX-500";
        case 3:
            return "Calvora Arvo";
        case 4:
            return "Calvora Vantor";
        case 6:
            return "Calvora Senn";
        case 7:
            return "Calvora Vantor M";
        case partnerType:
            return "Ostrid Dravik";
        // The embedded type 9 ends here although it is known: its name depends on the sub-type and
        // comes from embeddedName.
        default:
            return {};
    }
}

juce::String UnitCatalogue::embeddedName(int subType)
{
    switch (subType)
    {
        case 3:
            return "Fennor IR";
        case 4:
            return "Morvik Brask";
        case -1:
            return "Generic Embedded";
        default:
            return unknownTypeName;
    }
}
} // namespace calvora
