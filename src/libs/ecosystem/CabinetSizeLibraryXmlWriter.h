#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
class DefaultCabinetSizeLibrary;

// Writes a library as a cabinet-size list: a UTF-8 XML document, its bytes ending with a zero.
struct CabinetSizeLibraryXmlWriter
{
    static juce::MemoryBlock write(const DefaultCabinetSizeLibrary& library);
};
} // namespace ecosystem
