// User impulse-response files (".kvu") as a user picks them: any bytes in a file, read and
// extracted.
#include "FuzzInput.h"

#include "ecosystem/KvuFileReader.h"

#include <cmath>

namespace
{
struct Folder
{
    Folder()
        : base(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("fuzz_kvu_file_" + juce::String(juce::Random::getSystemRandom().nextInt64())))
    {
        base.createDirectory();
    }
    ~Folder() { base.deleteRecursively(); }
    juce::File base;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folder folder;
    const auto file = folder.base.getChildFile("input.kvu");
    file.deleteFile();
    if (size == 0 ? !file.create().wasOk() : !file.replaceWithData(data, size))
        return 0;
    ecosystem::KvuFileReader reader(file);
    const auto samples = reader.extract();
    if (!samples.empty() && samples.size() != static_cast<size_t>(ecosystem::KvuFileReader::sampleCount))
        __builtin_trap(); // all samples of an impulse-data file, or none
    for (const auto sample : samples)
        if (!std::isfinite(sample))
            __builtin_trap(); // no file gives samples that are not numbers
    return 0;
}
