/*
 * Assembles descriptor bytes field by field, with multi-byte values lowest byte first. A builder
 * fills a body without its length, and withLength() then puts the length in front as the last
 * step. For an audio-control header, totalLength() measures the units, the caller adds the
 * header's own 9 bytes, and acHeader() stores the sum. No value is checked, so a test can also
 * state lengths that do not fit the data.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Builders of audio-class descriptors for fixtures: each returns one descriptor's bytes with its
// bLength set; configuration() joins them behind a configuration header.
namespace uaclibtest
{
using Bytes = std::vector<std::uint8_t>;

// The length counts its own byte, so a body of 7 bytes gets the length 8. It is a single byte,
// which limits a body to 254 bytes, and bytes added after this call would not be counted.
inline Bytes withLength(Bytes body)
{
    body.insert(body.begin(), (std::uint8_t)(body.size() + 1));
    return body;
}

// 0x0201 is stored as 01 02.
inline void append16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back((std::uint8_t)(value & 0xff));
    bytes.push_back((std::uint8_t)(value >> 8));
}

inline void append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back((std::uint8_t)(value >> (8 * i)));
}

// Gives 9 bytes; tests that patch a byte by its position count on this size.
inline Bytes interfaceDescriptor(std::uint8_t number, std::uint8_t interfaceClass, std::uint8_t subclass)
{
    return withLength({4, number, 0, 0, interfaceClass, subclass, 0x20, 0});
}

// The total sits at offsets 6 and 7 of the 9 bytes and should include those 9.
inline Bytes acHeader(std::uint16_t totalLength)
{
    Bytes body{0x24, 1};
    append16(body, 0x0200);
    body.push_back(0x08); // category
    append16(body, totalLength);
    body.push_back(0);
    return withLength(body);
}

inline Bytes clockSource(std::uint8_t id, std::uint8_t attributes, std::uint8_t nameIndex)
{
    return withLength({0x24, 10, id, attributes, 0x07, 0, nameIndex});
}

// Takes 7 bytes plus one for each source, so two sources give 9.
inline Bytes clockSelector(std::uint8_t id, std::initializer_list<std::uint8_t> sources, std::uint8_t nameIndex)
{
    Bytes body{0x24, 11, id, (std::uint8_t) sources.size()};
    body.insert(body.end(), sources);
    body.push_back(0x03);
    body.push_back(nameIndex);
    return withLength(body);
}

// Gives 17 bytes, with the type at offsets 4 and 5; the truncation tests cut at these positions.
inline Bytes inputTerminal(std::uint8_t id, std::uint16_t type, std::uint8_t clock, std::uint8_t channels,
                           std::uint8_t nameIndex = 0)
{
    Bytes body{0x24, 2, id};
    append16(body, type);
    body.push_back(0);
    body.push_back(clock);
    body.push_back(channels);
    append32(body, 0);
    body.push_back(0);
    append16(body, 0);
    body.push_back(nameIndex);
    return withLength(body);
}

// This layout has no channel count, unlike that of an input terminal.
inline Bytes outputTerminal(std::uint8_t id, std::uint16_t type, std::uint8_t source, std::uint8_t clock)
{
    Bytes body{0x24, 3, id};
    append16(body, type);
    body.push_back(0);
    body.push_back(source);
    body.push_back(clock);
    append16(body, 0);
    body.push_back(0);
    return withLength(body);
}

// The first control word belongs to the whole unit and the following ones to its channels, so four
// channels need five words and 6 + 5 * 4 = 26 bytes.
inline Bytes featureUnit(std::uint8_t id, std::uint8_t source, std::initializer_list<std::uint32_t> controls)
{
    Bytes body{0x24, 6, id, source};
    for (auto c : controls)
        append32(body, c);
    body.push_back(0);
    return withLength(body);
}

inline Bytes mixerUnit(std::uint8_t id, std::initializer_list<std::uint8_t> sources, std::uint8_t channels)
{
    Bytes body{0x24, 4, id, (std::uint8_t) sources.size()};
    body.insert(body.end(), sources);
    body.push_back(channels);
    append32(body, 0);
    body.push_back(0);
    body.push_back(0xff); // one byte of programmable-control bits is enough for the fixtures
    body.push_back(0);
    body.push_back(0);
    return withLength(body);
}

inline Bytes extensionUnit(std::uint8_t id, std::uint16_t code, std::initializer_list<std::uint8_t> sources,
                           std::uint8_t channels)
{
    Bytes body{0x24, 9, id};
    append16(body, code);
    body.push_back((std::uint8_t) sources.size());
    body.insert(body.end(), sources);
    body.push_back(channels);
    append32(body, 0);
    body.push_back(0);
    body.push_back(0);
    body.push_back(0);
    return withLength(body);
}

// A configuration header with the descriptors behind it; wTotalLength counts them all.
inline Bytes configuration(std::initializer_list<Bytes> parts)
{
    Bytes bytes{9, 2, 0, 0, 2, 1, 0, 0x80, 50};
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    // Written last, because the size is known only after all parts are joined. One interface
    // descriptor gives 9 + 9 = 18, stored as 18 and 0.
    bytes[2] = (std::uint8_t)(bytes.size() & 0xff);
    bytes[3] = (std::uint8_t)(bytes.size() >> 8);
    return bytes;
}

// The length of a run of descriptors, for wTotalLength of an audio-control header.
inline std::uint16_t totalLength(std::initializer_list<Bytes> parts)
{
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    // The audio-control header is not included, so callers add its 9 bytes.
    return (std::uint16_t) total;
}
} // namespace uaclibtest
