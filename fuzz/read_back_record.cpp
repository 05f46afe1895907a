// A record read back from a unit (header, 24-bit samples, data checksum) and the user-IR record
// built for a unit. The first byte chooses: the record's bytes as they came (mostly refused by
// the checks), the same bytes with their size and checksums made right (so decoding reaches its
// end), or samples written into a user-IR record.
#include "FuzzInput.h"

#include "calvora/protocol/UploadAudioDataCommand.h"
#include "ecosystem/DeviceUserIR.h"

#include <cstring>
#include <vector>

namespace
{
using calvora::protocol::UploadAudioDataCommand;

int sample24(const std::uint8_t* p)
{
    auto value = static_cast<int>(p[0] | (p[1] << 8) | (p[2] << 16));
    return (value & 0x800000) != 0 ? value - 0x1000000 : value;
}

void decodeAsIs(const std::vector<std::uint8_t>& record)
{
    UploadAudioDataCommand::Result result;
    const auto error = UploadAudioDataCommand::decode(record, 2, 5, result);
    const bool sized = record.size() >= 100 && (record.size() - 100) % 3 == 0;
    if (!sized && error != "Invalid audio data size")
        __builtin_trap();
    if (sized && result.samples.size() != (record.size() - 100) / 3)
        __builtin_trap(); // every sample of a well-sized record is decoded
    if (sized && (result.bank != 2 || result.slot != 5))
        __builtin_trap();
    if (sized && result.name.toUTF8().length() > 58 * 3)
        __builtin_trap(); // the name comes from 58 bytes at most
}

// The record with its checksums made right, as a unit sends it.
void decodeRepaired(std::vector<std::uint8_t> record)
{
    if (record.size() < 100)
        record.resize(100);
    record.resize(100 + (record.size() - 100) / 3 * 3);
    const auto n = record.size();
    std::uint32_t a = 0, b = 0;
    for (std::size_t i = UploadAudioDataCommand::headerSize; i < n - 4; ++i)
    {
        a = (a + record[i]) % 65536;
        b = (b + a) % 65536;
    }
    record[n - 4] = static_cast<std::uint8_t>(a >> 8);
    record[n - 3] = static_cast<std::uint8_t>(a & 0xFF);
    record[n - 2] = static_cast<std::uint8_t>(b >> 8);
    record[n - 1] = static_cast<std::uint8_t>(b & 0xFF);
    std::uint32_t c = 0, d = 0;
    for (std::size_t i = UploadAudioDataCommand::headerSize; i < n; ++i)
    {
        c = (c + record[i]) % 256;
        d = (d + c) % 256;
    }
    record[93] = static_cast<std::uint8_t>(c);
    record[94] = static_cast<std::uint8_t>(d);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 95; ++i)
        sum += record[i];
    record[95] = static_cast<std::uint8_t>(sum & 0xFF);

    UploadAudioDataCommand::Result result;
    const auto error = UploadAudioDataCommand::decode(record, 1, 0, result);
    if (error.isNotEmpty())
        __builtin_trap(); // a record with right checksums is accepted
    for (std::size_t k = 0; k < result.samples.size(); ++k)
        if (result.samples[k] != sample24(record.data() + UploadAudioDataCommand::headerSize + 3 * k))
            __builtin_trap();
}

void buildUserIR(fuzz::Reader& input)
{
    std::vector<int> samples(input.restSize() / 4);
    if (!samples.empty())
        std::memcpy(samples.data(), input.rest(), samples.size() * 4);

    auto record = ecosystem::DeviceUserIR::create();
    ecosystem::DeviceUserIR::writeSamples(*record, samples);
    ecosystem::DeviceUserIR::writeChecksums(*record);
    juce::MemoryBlock out;
    ecosystem::DeviceUserIR::copyTo(*record, out);
    if (out.getSize() != static_cast<size_t>(ecosystem::DeviceUserIR::recordSize))
        __builtin_trap();
    const auto* bytes = static_cast<const std::uint8_t*>(out.getData());
    for (int k = 0; k < ecosystem::DeviceUserIR::sampleCount; ++k)
    {
        const int value = k < static_cast<int>(samples.size()) ? samples[static_cast<size_t>(k)] : 0;
        const int low = static_cast<int>(static_cast<unsigned>(value) & 0xFFFFFFu);
        const int expected = (low & 0x800000) != 0 ? low - 0x1000000 : low;
        if (sample24(bytes + ecosystem::DeviceUserIR::dataOffset + 3 * k) != expected)
            __builtin_trap(); // each sample keeps its low 24 bits; missing ones are zero
    }
    unsigned sum = 0;
    for (int i = 0; i < ecosystem::DeviceUserIR::headerSumOffset; ++i)
        sum += bytes[i];
    if (bytes[0] != ecosystem::DeviceUserIR::version || bytes[ecosystem::DeviceUserIR::headerSumOffset] != (sum & 0xFF))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const int mode = input.byte() % 3;
    if (mode == 2)
    {
        buildUserIR(input);
        return 0;
    }
    // An exactly-sized copy, so a read past the end is caught.
    const std::vector<std::uint8_t> record(input.rest(), input.rest() + input.restSize());
    if (mode == 0)
        decodeAsIs(record);
    else
        decodeRepaired(record);
    return 0;
}
