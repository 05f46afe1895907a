// A window manager in process on the simulated driver's device list, with a home folder of its
// own. Every message it shows is recorded by its title and answered with OK, as a user who wants
// the mixer would. It hears of arrivals only once a test calls listen().
#pragma once

#include "WindowManager.h"

#include "support/TestSupport.h"

#include "KivoProduct/ProductRegistration.h"
#include "UacLib/DriverLocator.h"
#include "UacLib/UsbDevices.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

class WindowManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UACSIM_Reset();
        registerProducts();
        home = std::make_unique<testsupport::ScopedEnvironmentVariable>("HOME",
                                                                        folder.get().getFullPathName().toRawUTF8());
        manager = std::make_unique<WindowManager>(commands);
        manager->quitProgram = [] {};
        manager->showMessage = [this](const juce::String& title, const juce::String&, bool)
        {
            messages.add(title);
            return 1;
        };
        devices = std::make_unique<UacLib::UsbDevices>(UacLib::DriverLocator::defaultPlaces());
        manager->setDeviceList(devices.get());
    }

    void TearDown() override
    {
        if (listening)
            devices->removeListener(manager.get());
        manager.reset();
        devices.reset();
        home.reset();
        UACSIM_Reset();
    }

    void listen()
    {
        devices->addListener(manager.get());
        listening = true;
    }

    testsupport::TempFolder folder;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> home;
    juce::ApplicationCommandManager commands;
    juce::StringArray messages;
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<UacLib::UsbDevices> devices;
    bool listening = false;
    int32_t deviceId = 0;
};
