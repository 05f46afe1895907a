// The cabinet files from the store and the library (".vqcab", ".infocab", ".cabmeta"): one zlib
// stream of an XML document. The first byte chooses whether the rest is the file itself or the
// document, compressed here so the fuzzer reaches the document's reading.
// Each input is read twice: with hexadecimal values of any length decoded before the XML parser
// sees them, and as a whole document. The two readings must end alike.
#include "FuzzInput.h"

#include "common/Compression.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/VqcabReader.h"

#include <memory>

namespace
{
// What a reading leaves that its callers use.
struct Reading
{
    std::unique_ptr<ecosystem::Cabinet> cabinet;
    juce::MemoryBlock metadata;
    juce::MemoryBlock images[5];
    bool hasImages[5] = {};
    juce::MemoryBlock lusk;
};

Reading read(size_t minimumElidedDigits, const juce::MemoryBlock& file)
{
    ecosystem::VqcabReader reader(minimumElidedDigits);
    Reading reading;
    reading.cabinet = reader.createCabinet(file);
    reader.getMetadata(reading.metadata);
    for (int i = 0; i < reader.getDataTags().size(); ++i)
    {
        reading.hasImages[i] = reader.hasImage(reader.getDataTags()[i]);
        if (reading.hasImages[i])
            reading.images[i] = reader.getImage(reader.getDataTags()[i]);
    }
    if (reading.cabinet != nullptr)
    {
        juce::MemoryBlock inflated;
        if (!common::decompress(reading.metadata, inflated))
            __builtin_trap(); // the metadata form is compressed like the file
    }
    reading.lusk = reader.extractLusk(file);
    return reading;
}

bool sameCabinet(const ecosystem::Cabinet* a, const ecosystem::Cabinet* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->description.getValue() == b->description.getValue() && a->studio.getValue() == b->studio.getValue() &&
           a->heightInCm.getValue() == b->heightInCm.getValue() &&
           a->heightInPx.getValue() == b->heightInPx.getValue() &&
           a->micPosition.getValue() == b->micPosition.getValue() && a->date.getValue() == b->date.getValue();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const bool compressHere = (input.byte() & 1) != 0;
    auto file = fuzz::block(input.rest(), input.restSize());
    if (compressHere)
    {
        juce::MemoryBlock compressed;
        if (!common::compress(file, compressed))
            return 0;
        file = compressed;
    }
    const auto shortcut = read(2, file);
    const auto whole = read(ecosystem::VqcabReader::noElision, file);
    if (!sameCabinet(shortcut.cabinet.get(), whole.cabinet.get()) ||
        !fuzz::sameBytes(shortcut.metadata, whole.metadata) || !fuzz::sameBytes(shortcut.lusk, whole.lusk))
        __builtin_trap();
    for (int i = 0; i < 5; ++i)
        if (shortcut.hasImages[i] != whole.hasImages[i] || !fuzz::sameBytes(shortcut.images[i], whole.images[i]))
            __builtin_trap();
    return 0;
}
