/*
 * Builds a fixed-size byte record for one impulse response, in a buffer that starts zeroed. Sample
 * bytes are written first, followed by sums over them; the header sums then cover that whole data
 * part, and a last one-byte sum covers the header with those sums in it. Each stage reads bytes
 * left by the one before, so changing an earlier byte makes the later sums stale.
 */
#include "DeviceUserIR.h"

#include "common/Fletcher.h"

#include <numeric>

namespace ecosystem
{
std::unique_ptr<DeviceUserIR> DeviceUserIR::create()
{
    auto record = std::make_unique<DeviceUserIR>();
    record->bytes[0] = static_cast<std::uint8_t>(version);
    return record;
}

void DeviceUserIR::writeSamples(DeviceUserIR& record, const std::vector<int>& samples)
{
    const auto count = std::min(samples.size(), static_cast<size_t>(sampleCount));
    for (size_t k = 0; k < count; ++k)
    {
        // The conversion to unsigned keeps the two's complement pattern, so -1 is stored as FF FF
        // FF and the shifts below are well defined for negative values.
        const auto value = static_cast<std::uint32_t>(samples[k]);
        auto* at = record.bytes.data() + dataOffset + bytesPerSample * k;
        at[0] = static_cast<std::uint8_t>(value & 0xFF);
        at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        at[2] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    }
    // The sums run over the full sample area, not just count samples, so a short input is summed
    // with whatever follows it, which is zeros in a new record. They are stored high byte first,
    // unlike the samples.
    const auto sums = common::fletcherSums(record.bytes.data() + dataOffset,
                                           static_cast<size_t>(sampleCount * bytesPerSample), 65536);
    auto* checksum = record.bytes.data() + dataChecksumOffset;
    checksum[0] = static_cast<std::uint8_t>(sums.a >> 8);
    checksum[1] = static_cast<std::uint8_t>(sums.a & 0xFF);
    checksum[2] = static_cast<std::uint8_t>(sums.b >> 8);
    checksum[3] = static_cast<std::uint8_t>(sums.b & 0xFF);
}

void DeviceUserIR::writeChecksums(DeviceUserIR& record)
{
    // Covers 2787 - 95 = 2692 bytes, the last four being the data checksum, so writeSamples must
    // have run before.
    const auto sums =
        common::fletcherSums(record.bytes.data() + dataOffset, static_cast<size_t>(recordSize - dataOffset), 256);
    record.bytes[headerChecksumOffset] = static_cast<std::uint8_t>(sums.a);
    record.bytes[headerChecksumOffset + 1] = static_cast<std::uint8_t>(sums.b);
    const auto sum = std::accumulate(record.bytes.begin(), record.bytes.begin() + headerSumOffset, 0u);
    record.bytes[headerSumOffset] = static_cast<std::uint8_t>(sum & 0xFF);
}

void DeviceUserIR::copyTo(const DeviceUserIR& record, juce::MemoryBlock& out)
{
    if (out.getSize() != static_cast<size_t>(recordSize))
        out.setSize(static_cast<size_t>(recordSize));
    out.copyFrom(record.bytes.data(), 0, static_cast<size_t>(recordSize));
}
} // namespace ecosystem
