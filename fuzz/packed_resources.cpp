// The packed resource file "resource.dat": its deciphered index, and whole files.
#include "FuzzInput.h"

#include "common/CipheredResourceHandler.h"
#include "common/PackedResourceFormat.h"
#include "common/ResourceCipher.h"
#include "common/ResourcePath.h"
#include "common/TextConversions.h"

namespace
{
// Exercises the packed resource format at three depths, chosen by the first byte: the index
// decoder alone, a file built around the input, or the input as the whole file. The last two meet
// here, where the bytes go to a temporary file reused for the life of the process, and each entry
// found by a few patterns is read. The handler must open successfully before it is searched.
void useFile(const juce::MemoryBlock& bytes)
{
    static const auto file = juce::File::createTempFile(".dat");
    if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
        return;
    common::CipheredResourceHandler handler(std::make_unique<juce::FileInputStream>(file));
    if (!handler.open())
        return;
    for (const auto& pattern : {"*", "*/*", "config/*.xml", "*/*/*.png"})
        for (const auto& path : handler.findEntries(pattern))
            handler.read(path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const auto mode = input.byte() % 3;
    const auto rest = fuzz::block(input.rest(), input.restSize());
    if (mode == 0)
    {
        // The index as the handler sees it once deciphered.
        common::PackedResourceFormat::EntryTable table;
        juce::String error;
        if (common::PackedResourceFormat::decodeIndex(rest, 1 << 20, table, error))
            for (const auto& [path, entry] : table)
                common::matchesResourcePattern(path, "config/*.xml");
    }
    else if (mode == 1)
    {
        // A file with a good header around the input as its index, the rest as data.
        juce::MemoryOutputStream out;
        // The first byte of the rest, times 4, sets the index length, capped at what there is: a
        // byte of 10 gives 40 bytes of index, or all 25 if only 25 remain. The cap keeps the
        // subtraction for the data part from wrapping. That byte also stays in the index as its
        // first byte.
        const auto indexLength = std::min<size_t>(rest.getSize(), input.restSize() > 0 ? data[1] * 4u : 0u);
        out.writeInt((int) common::PackedResourceFormat::signature);
        out.writeByte((char) common::PackedResourceFormat::version);
        out.writeInt64((juce::int64) indexLength);
        // A copy, so the cipher leaves the rest unchanged for the data part and for the pattern
        // match at the end.
        juce::MemoryBlock index(rest.getData(), indexLength);
        common::ResourceCipher(common::ResourceCipher::indexNonce).apply(index);
        out.write(index.getData(), index.getSize());
        out.write(static_cast<const char*>(rest.getData()) + indexLength, rest.getSize() - indexLength);
        useFile(out.getMemoryBlock());
    }
    else
        useFile(rest);

    // Patterns and paths of any content.
    const auto text = common::fromUtf8Bytes(rest.getData(), rest.getSize());
    // Runs in every mode, with the first half of the text as the pattern: "config" is matched
    // against "con".
    common::matchesResourcePattern(text, text.substring(0, text.length() / 2));
    return 0;
}
