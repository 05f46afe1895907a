#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Valid records and firmware part files, built from the wire's own description (not from the
// editor's code), for fixtures and for what the simulated unit sends back.
namespace sim::fixtures
{
using Bytes = std::vector<std::uint8_t>;

// Fletcher sums over [from, to) of the bytes, both modulo `modulus`.
std::pair<std::uint32_t, std::uint32_t> fletcher(const Bytes& bytes, std::size_t from, std::size_t to,
                                                 std::uint32_t modulus);

// The low 24 bits of each value, little-endian.
Bytes packSamples(const std::vector<int>& samples);
std::vector<int> unpackSamples(const Bytes& packed);

// A user-IR record of version 2 (95-byte header, 896 samples, 2,787 bytes): the samples are cut
// or padded with zeros to 896, the name cut to 58 bytes.
Bytes userIRVersion2(const std::string& name, const std::vector<int>& samples);
// A user-IR record of version 3 (96-byte header, any number of samples, data checksum last).
Bytes userIRVersion3(const std::string& name, const std::vector<int>& samples);
// A cabinet record: the 216-byte header with the name and `responses` responses of 996 samples
// (64 for the full set of 191,704 bytes, 4 for a microphone pair of 12,184 bytes), each with its
// checksum, and the header's checksums.
Bytes cabinetRecord(const std::string& name, int responses, std::uint32_t seed = 1);
// Samples that vary over the whole 24-bit range, from a seed.
std::vector<int> testSamples(std::size_t count, std::uint32_t seed);

// A firmware part file: the 19-byte header (file type, target code, first version, firmware
// version, build time) XOR-ed with the key, then `bodySize` bytes of body.
struct FirmwarePartSpec
{
    int fileType = 1;
    int targetCode = 3;
    int firstMajor = 1;
    int firstMinor = 0;
    int major = 4;
    int minor = 13;
    int yearsSince1900 = 124;
    int month = 5; // counted from 0
    int day = 20;
    int hour = 12;
    int minute = 30;
    int second = 15;
    std::size_t bodySize = 1000;
    std::uint32_t seed = 7;
};
Bytes firmwarePart(const FirmwarePartSpec& spec);
// The header of a part file with the key undone; empty for fewer than 19 bytes.
Bytes decodePartHeader(const Bytes& image);
} // namespace sim::fixtures
