#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz
{
// The input's bytes as a block (copied: targets may keep it).
inline juce::MemoryBlock block(const std::uint8_t* data, std::size_t size)
{
    return size == 0 ? juce::MemoryBlock() : juce::MemoryBlock(data, size);
}

// Byte-for-byte equality; unlike juce::MemoryBlock's operator==, defined for empty blocks.
inline bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

// A folder of this process's own under the temporary folder, for targets that read files;
// removed with everything in it when the process ends.
class ScratchFolder
{
public:
    explicit ScratchFolder(const juce::String& prefix)
        : base(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile(prefix + juce::String(juce::Random::getSystemRandom().nextInt64())))
    {
        base.createDirectory();
    }
    ~ScratchFolder() { base.deleteRecursively(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    juce::File base;
};

// Takes bytes off the front of the input for targets that need several values from it.
class Reader
{
public:
    Reader(const std::uint8_t* data_, std::size_t size_) : data(data_), size(size_) {}

    bool empty() const { return size == 0; }
    std::uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    const std::uint8_t* rest() const { return data; }
    std::size_t restSize() const { return size; }

private:
    const std::uint8_t* data;
    std::size_t size;
};
} // namespace fuzz
