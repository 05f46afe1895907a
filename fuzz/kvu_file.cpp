// User impulse-response files (".kvu") as a user picks them: any bytes in a file, read and
// extracted.
#include "FuzzInput.h"

#include "ecosystem/KvuFileReader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ScratchFolder folder("fuzz_kvu_file_");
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
