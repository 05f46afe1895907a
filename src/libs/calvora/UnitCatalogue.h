#pragma once

#include <juce_core/juce_core.h>

namespace calvora
{
// The unit types and embedded sub-types this editor knows, with their model names.
struct UnitCatalogue
{
    static constexpr int embeddedType = 9;
    static constexpr int partnerType = 14;

    // Types 1, 2, 3, 4, 6, 7, 9 and 14.
    static bool isKnownType(int type);
    // The types the editor works with: 3, 4, 7, 9 and 14.
    static bool isSupportedType(int type);
    // The model name of a type; empty for the embedded type and for unknown types.
    static juce::String modelName(int type);
    // The name of an embedded sub-type: 3 "Fennor IR", 4 "Morvik Brask", -1 "Generic Embedded";
    // "Unknown Calvora Type" for any other.
    static juce::String embeddedName(int subType);
    static const char* const unknownTypeName;
};
} // namespace calvora
