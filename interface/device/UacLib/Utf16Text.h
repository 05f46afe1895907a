#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace UacLib
{
// Decodes little-endian UTF-16 text that the driver put into a byte buffer: it ends at the first
// 0 unit or after maxUnits units, whichever comes first, so an unterminated text never reads past
// its buffer. Unpaired surrogates become U+FFFD.
juce::String readUtf16Text(const void* bytes, std::size_t maxUnits);
} // namespace UacLib
