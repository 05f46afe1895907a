/*
 * Builds binary records and firmware images with valid checksums, so that fixtures and simulated
 * replies can carry realistic transfers. Samples become packed 24-bit bytes, the bytes are placed
 * behind a header, and checksums are then filled in from the inside out: data sums first, header
 * sums last, because the later ones cover the earlier ones. Sample noise and firmware bodies come
 * from seeded generators, so equal arguments give equal bytes. No state is kept between calls.
 */
#include "units/TransferFixtures.h"

#include "units/Wire.h"

#include <algorithm>
#include <numeric>

namespace sim::fixtures
{
// The second sum adds up the running first sum, so it also depends on byte order: {1, 2, 3} modulo
// 256 gives a = 1, 3, 6 and b = 1, 4, 10, hence {6, 10}. An end past the data is cut to its size,
// an empty range gives {0, 0}, and the modulus must not be zero.
std::pair<std::uint32_t, std::uint32_t> fletcher(const Bytes& bytes, std::size_t from, std::size_t to,
                                                 std::uint32_t modulus)
{
    std::uint32_t a = 0, b = 0;
    for (std::size_t i = from; i < to && i < bytes.size(); ++i)
    {
        a = (a + bytes[i]) % modulus;
        b = (b + a) % modulus;
    }
    return {a, b};
}

Bytes packSamples(const std::vector<int>& samples)
{
    Bytes packed;
    packed.reserve(samples.size() * 3);
    for (int v : samples)
    {
        // The unsigned conversion gives negative values their two's complement bits, so -2 is
        // stored as FE FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        packed.push_back(static_cast<std::uint8_t>(u & 0xFF));
        packed.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
        packed.push_back(static_cast<std::uint8_t>((u >> 16) & 0xFF));
    }
    return packed;
}

std::vector<int> unpackSamples(const Bytes& packed)
{
    std::vector<int> samples;
    // Comparing i + 3 with the size avoids an unsigned underflow on short input; one or two
    // leftover bytes are ignored.
    for (std::size_t i = 0; i + 3 <= packed.size(); i += 3)
    {
        int v = packed[i] | (packed[i + 1] << 8) | (packed[i + 2] << 16);
        // Bit 23 is the sign: FF FF FF reads as 16777215, and taking off 16777216 gives -1.
        if (v & 0x800000)
            v -= 0x1000000;
        samples.push_back(v);
    }
    return samples;
}

std::vector<int> testSamples(std::size_t count, std::uint32_t seed)
{
    std::vector<int> samples(count);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator, and shifts the
        // remaining 0 to 0xFFFFFF down to -8388608 to 8388607, exactly what packSamples can hold.
        s = static_cast<int>((state >> 8) & 0xFFFFFF) - 0x800000;
    }
    return samples;
}

namespace
{
void putName(Bytes& record, const std::string& name)
{
    for (std::size_t i = 0; i < wire::userIRNameBytes && i < name.size(); ++i)
        record[wire::userIRNameOffset + i] = static_cast<std::uint8_t>(name[i]);
}

// Expects sums below 65536, since two bytes are kept of each: 0x1234 is written as 12 34.
void putBigEndianPair(Bytes& record, std::size_t at, std::pair<std::uint32_t, std::uint32_t> sums)
{
    record[at] = static_cast<std::uint8_t>(sums.first >> 8);
    record[at + 1] = static_cast<std::uint8_t>(sums.first & 0xFF);
    record[at + 2] = static_cast<std::uint8_t>(sums.second >> 8);
    record[at + 3] = static_cast<std::uint8_t>(sums.second & 0xFF);
}

// Header checksums of a user-IR record whose header is `headerSize` bytes: Fletcher bytes over
// everything after the header, then the sum of the header bytes before it.
void finishUserIR(Bytes& record, std::size_t headerSize)
{
    const auto sums = fletcher(record, headerSize, record.size(), 256);
    record[headerSize - 3] = static_cast<std::uint8_t>(sums.first);
    record[headerSize - 2] = static_cast<std::uint8_t>(sums.second);
    // Runs after the two Fletcher bytes are stored because the sum includes them; the byte that
    // receives the sum is left out.
    const auto sum = std::accumulate(record.begin(), record.begin() + static_cast<long>(headerSize - 1), 0u);
    record[headerSize - 1] = static_cast<std::uint8_t>(sum & 0xFF);
}

Bytes userIR(int version, std::size_t headerSize, const std::string& name, const std::vector<int>& samples)
{
    const auto packed = packSamples(samples);
    // The four extra bytes hold the data checksum, which follows the last sample.
    Bytes record(headerSize + packed.size() + 4, 0);
    record[0] = static_cast<std::uint8_t>(version);
    record[1] = static_cast<std::uint8_t>(headerSize);
    putName(record, name);
    std::copy(packed.begin(), packed.end(), record.begin() + static_cast<long>(headerSize));
    putBigEndianPair(record, headerSize + packed.size(),
                     fletcher(record, headerSize, headerSize + packed.size(), 65536));
    // Must come last: its sums cover the name, the samples and the data checksum, so a later
    // change to any of them would make the record invalid.
    finishUserIR(record, headerSize);
    return record;
}
} // namespace

Bytes userIRVersion2(const std::string& name, const std::vector<int>& samples)
{
    auto fitted = samples;
    fitted.resize(wire::userIRVersion2Samples, 0);
    return userIR(2, wire::userIRVersion2HeaderBytes, name, fitted);
}

Bytes userIRVersion3(const std::string& name, const std::vector<int>& samples)
{
    return userIR(3, wire::userIRVersion3HeaderBytes, name, samples);
}

Bytes cabinetRecord(const std::string& name, int responses, std::uint32_t seed)
{
    const auto header = wire::cabinetHeaderBytes;
    const auto responseBytes = wire::cabinetResponseBytes;
    Bytes record(header + responseBytes * static_cast<std::size_t>(responses), 0);
    for (std::size_t i = 0; i < 55 && i < name.size(); ++i)
        record[2 + i] = static_cast<std::uint8_t>(name[i]);
    record[64] = 1;
    for (int r = 0; r < responses; ++r)
    {
        const auto at = header + responseBytes * static_cast<std::size_t>(r);
        // Four bytes of a response are its checksum and three make a sample, so 2,992 bytes give
        // 996 samples. Adding r to the seed makes the responses differ while staying reproducible.
        const auto packed = packSamples(testSamples((responseBytes - 4) / 3, seed + static_cast<std::uint32_t>(r)));
        std::copy(packed.begin(), packed.end(), record.begin() + static_cast<long>(at));
        putBigEndianPair(record, at + responseBytes - 4, fletcher(record, at, at + responseBytes - 4, 65536));
    }
    // Taken once the loop is done, as it spans the responses together with their own checksums.
    const auto sums = fletcher(record, header, record.size(), 256);
    record[213] = static_cast<std::uint8_t>(sums.first);
    record[214] = static_cast<std::uint8_t>(sums.second);
    record[215] = static_cast<std::uint8_t>(std::accumulate(record.begin(), record.begin() + 215, 0u) & 0xFF);
    return record;
}

Bytes firmwarePart(const FirmwarePartSpec& spec)
{
    Bytes image(wire::firmwarePartHeaderBytes + spec.bodySize, 0);
    const int fields[] = {spec.fileType, spec.targetCode, spec.firstMajor,     spec.firstMinor,
                          spec.major,    spec.minor,      spec.yearsSince1900, spec.month,
                          spec.day,      spec.hour,       spec.minute,         spec.second};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        image[i] = static_cast<std::uint8_t>(fields[i]);
    // The whole header is XOR-ed, so the bytes after the twelve fields, still zero here, end up
    // equal to the key. The body stays as generated.
    for (std::size_t i = 0; i < wire::firmwarePartHeaderBytes; ++i)
        image[i] = static_cast<std::uint8_t>(image[i] ^ wire::firmwarePartHeaderKey);
    std::uint32_t state = spec.seed;
    for (std::size_t i = wire::firmwarePartHeaderBytes; i < image.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        image[i] = static_cast<std::uint8_t>(state >> 16);
    }
    return image;
}

Bytes decodePartHeader(const Bytes& image)
{
    if (image.size() < wire::firmwarePartHeaderBytes)
        return {};
    Bytes header(image.begin(), image.begin() + static_cast<long>(wire::firmwarePartHeaderBytes));
    // XOR with the same key a second time restores the original bytes.
    for (auto& b : header)
        b = static_cast<std::uint8_t>(b ^ wire::firmwarePartHeaderKey);
    return header;
}
} // namespace sim::fixtures
