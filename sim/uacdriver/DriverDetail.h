// What the parts of the simulated driver share: its limits and the byte and text helpers.
#pragma once

#include "MeterSignal.h"
#include "SimDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace uacsim::detail
{

constexpr uint32_t supportedRates[] = {44100, 48000, 88200, 96000};
constexpr uint32_t asioSizes[] = {32, 64, 128, 256, 512, 1024, 2048};
constexpr uint32_t clockRecordBase = 0x1000; // clock-source ids the driver hands out: base + pin index
constexpr uint32_t maxImageSize = 16u * 1024u * 1024u;
constexpr uint32_t minImageSize = 16;
constexpr uint32_t uploadImageSize = 64u * 1024u;
constexpr char imageMagic[] = "UACSIMFW";

inline uint32_t key(uint8_t entity, uint8_t selector, uint8_t channel)
{
    return (uint32_t(entity) << 16) | (uint32_t(selector) << 8) | channel;
}

inline Bytes littleEndian(int64_t value, int width)
{
    Bytes b(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    return b;
}

inline uint64_t readLittleEndian(const uint8_t* data, uint32_t width)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < width; ++i)
        v |= uint64_t(data[i]) << (8 * i);
    return v;
}

inline std::string hex(const uint8_t* data, uint32_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint32_t i = 0; i < length; ++i)
    {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 0xF]);
    }
    return s;
}

// Copies text into a fixed field of units: terminated when shorter than the field, else the
// field holds as much as fits. With the quirk the rest of the field is filled without a zero.
inline void fillText(char16_t* field, size_t units, const std::u16string& text, bool unterminated)
{
    std::fill(field, field + units, u'\0');
    const size_t n = std::min(units, text.size());
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
    if (unterminated)
        for (size_t i = n; i < units; ++i)
            field[i] = u'#';
}

inline double linearOfDb(int16_t raw)
{
    if (raw == INT16_MIN)
        return 0.0;
    return std::pow(10.0, (raw / 256.0) / 20.0);
}

// UACSIM_DFU_IN_PLACE=1 keeps a device on the bus during a firmware procedure in a program run.
inline bool defaultDfuLeavesBus()
{
    const char* inPlace = std::getenv("UACSIM_DFU_IN_PLACE");
    return inPlace == nullptr || std::string(inPlace) != "1";
}

// How long a program run's interfaces take to lock to a new rate or source: 300 ms, or
// UACSIM_RELOCK_MS. Tests start from 0 (UACSIM_Reset) and set it when they want it.
inline uint32_t programRelockMs()
{
    const char* value = std::getenv("UACSIM_RELOCK_MS");
    return value != nullptr ? static_cast<uint32_t>(std::clamp(std::atol(value), 0L, 10000L)) : 300u;
}

inline bool validImage(const Bytes& image, uint16_t& release)
{
    if (image.size() < minImageSize || std::memcmp(image.data(), imageMagic, 8) != 0)
        return false;
    release = static_cast<uint16_t>(image[8] | (image[9] << 8));
    return true;
}

} // namespace uacsim::detail
