#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
class DefaultCabinetSizeLibrary;

// Reads a cabinet-size list ("cabinet-sizes" holding "cabinet-size" elements) into a library.
struct CabinetSizeLibraryXmlReader
{
    // Replaces the library's content with the list; false (logged, library left empty) when
    // the bytes are not XML or the root is named otherwise.
    static bool read(DefaultCabinetSizeLibrary& library, const juce::MemoryBlock& xmlBytes);
};
} // namespace ecosystem
