/*
 * Builds a zip archive in memory, field by field; zlib supplies just the CRC. One pass over the
 * entries writes local headers and bodies into the archive and collects the matching central
 * directory records in a second string. The directory and the end record follow last, because they
 * hold offsets and sizes that are known only by then.
 */
#pragma once

#include "units/TransferFixtures.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim
{
// A plain firmware package (".vqf") as the unit's firmware files are shipped: a zip archive
// (entries stored) of the metadata "firmware.xml", naming the unit type and its main part, and
// that part file.
inline std::string makeDemoFirmwarePackage(int unitType, int major, int minor)
{
    fixtures::FirmwarePartSpec spec;
    spec.targetCode = unitType;
    spec.major = major;
    spec.minor = minor;
    // The seed follows the version: major 4 and minor 13 give 413.
    spec.seed = static_cast<std::uint32_t>(major * 100 + minor);
    const auto part = fixtures::firmwarePart(spec);
    const std::string metadata = "<?xml version=\"1.0\"?>\n<firmware>\n  <calvora-type>" + std::to_string(unitType) +
                                 "</calvora-type>\n  <part type=\"main\">main.kvf</part>\n</firmware>\n";
    const std::vector<std::pair<std::string, std::string>> entries{{"firmware.xml", metadata},
                                                                   {"main.kvf", std::string(part.begin(), part.end())}};

    std::string archive, directory;
    // Zip fields are little-endian, so the low byte goes first, whatever the host's byte order.
    auto put16 = [](std::string& out, unsigned value)
    {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>((value >> 8) & 0xff);
    };
    // The low half goes first: 0x04034b50 becomes the bytes 50 4b 03 04, the signature that opens
    // a local header.
    auto put32 = [&put16](std::string& out, std::uint32_t value)
    {
        put16(out, value & 0xffff);
        put16(out, value >> 16);
    };
    // DOS time holds the hour from bit 11 and the minute from bit 5; DOS years count from 1980.
    // The stamp is constant, so the clock has no influence on the bytes.
    const unsigned dosTime = (12u << 11) | (30u << 5), dosDate = ((2024u - 1980u) << 9) | (6u << 5) | 20u;
    for (const auto& [name, body] : entries)
    {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        // Taken before the local header is appended, because the directory record must point at
        // that header's first byte: 0 for the first entry.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(body.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0); // flags
        put16(archive, 0); // stored
        put16(archive, dosTime);
        put16(archive, dosDate);
        put32(archive, crc);
        // Compressed, then uncompressed size: equal, since stored entries are not packed.
        put32(archive, size);
        put32(archive, size);
        put16(archive, static_cast<unsigned>(name.size()));
        put16(archive, 0);
        archive += name + body;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<unsigned>(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    // Read before the directory is appended, as the end record needs its start.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // Entries on this disk, then in total.
    put16(archive, static_cast<unsigned>(entries.size()));
    put16(archive, static_cast<unsigned>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}
} // namespace sim
