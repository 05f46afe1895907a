// A fixture that starts every test of the simulated driver from an empty bus, and helpers to
// open a device as a caller of the driver would.
#pragma once

#include "support/DriverRefusals.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uacsimtest
{

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override { UACSIM_Reset(); }
    void TearDown() override { UACSIM_Reset(); }

    // Plugs the default interface, enumerates and opens it; the handle stays open.
    TUsbAudioHandle plugAndOpen(int32_t* id = nullptr)
    {
        const int32_t deviceId = UACSIM_PlugDefault();
        if (id != nullptr)
            *id = deviceId;
        EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
        TUsbAudioHandle handle = nullptr;
        EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(TUSBAUDIO_GetDeviceCount() - 1, &handle));
        return handle;
    }

    static std::vector<UacSimSetRecord> setLog()
    {
        std::vector<UacSimSetRecord> records(UACSIM_GetSetLogCount());
        for (uint32_t i = 0; i < records.size(); ++i)
            UACSIM_GetSetLogEntry(i, &records[i]);
        return records;
    }
};

inline std::u16string text16(const char16_t* units, size_t max)
{
    std::u16string s;
    for (size_t i = 0; i < max && units[i] != 0; ++i)
        s.push_back(units[i]);
    return s;
}

// CUR requests as the unit requests build them: wValue = selector * 256 + channel.
inline TUsbAudioStatus curGet(TUsbAudioHandle h, uint8_t entity, uint8_t selector, uint8_t channel, void* data,
                              uint32_t length)
{
    uint32_t transferred = 0;
    return TUSBAUDIO_AudioControlRequestGet(h, entity, TUSBAUDIO_REQUEST_CUR, selector,
                                            static_cast<uint16_t>(selector * 256 + channel), data, length, &transferred,
                                            1000);
}

inline TUsbAudioStatus curSet(TUsbAudioHandle h, uint8_t entity, uint8_t selector, uint8_t channel,
                              std::vector<uint8_t> data)
{
    uint32_t transferred = 0;
    return TUSBAUDIO_AudioControlRequestSet(h, entity, TUSBAUDIO_REQUEST_CUR, selector,
                                            static_cast<uint16_t>(selector * 256 + channel), data.data(),
                                            static_cast<uint32_t>(data.size()), &transferred, 1000);
}

inline TUsbAudioStatus memGet(TUsbAudioHandle h, uint8_t entity, uint16_t offset, void* data, uint32_t length)
{
    uint32_t transferred = 0;
    return TUSBAUDIO_AudioControlRequestGet(h, entity, TUSBAUDIO_REQUEST_MEM, static_cast<uint8_t>(offset >> 8), offset,
                                            data, length, &transferred, 1000);
}

} // namespace uacsimtest
