#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace common
{
// The largest inflated size decompress accepts unless the caller allows another: far more
// than any cabinet file holds, small enough that a forged stream cannot exhaust memory.
constexpr std::size_t defaultDecompressionLimit = 64 * 1024 * 1024;

// Writes the input as a zlib stream (RFC 1950: two-byte header, deflate data, Adler-32
// check; not a gzip file) into the output, which is cleared first. True when the write
// succeeded and the output holds a stream (also for an empty input).
bool compress(const juce::MemoryBlock& input, juce::MemoryBlock& output);

// Inflates a zlib stream and appends the result to the output. True when the stream was
// complete and intact (its Adler-32 check matches and it ends the input) and yielded at
// least one byte, at most maxInflatedSize of them. On failure the output is left as it
// was and, when errorText is given, it receives the reason.
bool decompress(const juce::MemoryBlock& input, juce::MemoryBlock& output,
                std::size_t maxInflatedSize = defaultDecompressionLimit, juce::String* errorText = nullptr);

// The same checks, the stream inflated into the buffer from its start: inflatedSize receives
// the length, and the buffer keeps any room beyond it (it grows as needed, never shrinks). For
// streams of megabytes: glibc serves a large block from its heap when one at least as large was
// freed before, and otherwise maps it afresh from the system, a page fault per 4 KiB written.
// A buffer shrunk to its contents would be freed smaller than the next reading asks for.
// On failure inflatedSize is 0 and the buffer's contents are undefined.
bool decompressIntoBuffer(const juce::MemoryBlock& input, juce::MemoryBlock& buffer, std::size_t& inflatedSize,
                          std::size_t maxInflatedSize = defaultDecompressionLimit, juce::String* errorText = nullptr);
} // namespace common
