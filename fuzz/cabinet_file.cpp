// The cabinet files from the store and the library (".vqcab", ".infocab", ".cabmeta"): one zlib
// stream of an XML document. The first byte chooses whether the rest is the file itself or the
// document, compressed here so the fuzzer reaches the document's reading.
#include "FuzzInput.h"

#include "common/Compression.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/VqcabReader.h"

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
    ecosystem::VqcabReader reader;
    const auto cabinet = reader.createCabinet(file);
    if (cabinet != nullptr)
    {
        juce::MemoryBlock metadata;
        reader.getMetadata(metadata);
        for (const auto& tag : reader.getDataTags())
            if (reader.hasImage(tag))
                reader.getImage(tag);
        juce::MemoryBlock inflated;
        if (!common::decompress(metadata, inflated))
            __builtin_trap(); // the metadata form is compressed like the file
    }
    reader.extractLusk(file);
    return 0;
}
