// A simulated Dravik in a device list as the program has it, firmware files for it, and a run
// whose waits are shortened (the step counts stay) and counted in the run's own time.
#pragma once

#include "support/TestSupport.h"

#include "ViewsTestSupport.h"

#include "UacLib/DriverLocator.h"
#include "UacLib/UsbDevices.h"
#include "firmware/FirmwareUpdateDialogue.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace firmwaretest
{
// The driver's refusals since the last clear, as texts.
inline std::vector<std::string> refusals()
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < UACSIM_GetRefusalCount(); ++i)
    {
        char text[512] = {};
        UACSIM_GetRefusal(i, text, sizeof text);
        texts.emplace_back(text);
    }
    return texts;
}

class FirmwareFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UACSIM_Reset();
        UACSIM_SetDfuPacing(0, 2);
        devices = std::make_unique<UacLib::UsbDevices>(UacLib::DriverLocator::defaultPlaces());
        deviceId = UACSIM_PlugDefault();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return device() != nullptr; }));
    }

    void TearDown() override
    {
        dialogue.reset();
        // Every test ends with no refusal by the driver unless it took the ones it expected.
        EXPECT_EQ(std::vector<std::string>(), refusals());
        devices.reset();
        UACSIM_Reset();
    }

    UacLib::UsbDevice* device() const
    {
        return devices->getDevices(UACSIM_DEFAULT_VENDOR_ID, UACSIM_DEFAULT_PRODUCT_ID).getFirst();
    }

    // A file holding an image the simulated device takes, of that release and size.
    juce::File imageFile(uint16_t release, uint32_t size = 64 * 1024, const char* name = "firmware.bin")
    {
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(0, UACSIM_MakeFirmwareImage(release, bytes.data(), size));
        auto file = folder.get().getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        return file;
    }

    // The dialogue on the device, with waits of 2 ms for each 1000 ms of the run's own time;
    // atRunTime is called (on the run's thread) with the run's time after each wait.
    void makeDialogue(const juce::String& path, int style = 1, bool revertFirst = false)
    {
        dialogue = std::make_unique<FirmwareUpdateDialogue>(path, device(), style, revertFirst, devices.get());
        dialogue->addListener(&owner);
        dialogue->pause = [this](int milliseconds)
        {
            juce::Thread::sleep(juce::jmax(1, milliseconds / 500));
            runTime += milliseconds;
            if (atRunTime != nullptr)
                atRunTime(runTime.load());
        };
        dialogue->setVisible(true);
    }

    bool runEnded() const
    {
        const auto phase = dialogue->getPhase();
        return (phase == FirmwareUpdateDialogue::complete || phase == FirmwareUpdateDialogue::failed) &&
               !dialogue->isThreadRunning();
    }

    FirmwareUpdatePanel& panel() const { return *dialogue->getPanel(); }

    struct Owner : FirmwareUpdateDialogue::Listener
    {
        void firmwareDialogueClosed() override { ++closed; }
        void firmwareUpdateStarting() override { ++starting; }
        int closed = 0, starting = 0;
    };

    viewstest::ScopedModernLook look;
    testsupport::TempFolder folder;
    std::unique_ptr<UacLib::UsbDevices> devices;
    int32_t deviceId = 0;
    Owner owner;
    std::atomic<int> runTime{0};
    std::function<void(int)> atRunTime;
    std::unique_ptr<FirmwareUpdateDialogue> dialogue;
};
} // namespace firmwaretest
