// Shared pieces of the launcher tests: a starter that records instead of starting, captured
// diagnostic lines, and a launcher folder with the driver stand-ins.
#pragma once

#include "Launcher.h"

#include "interface/device/UacLib/DiagnosticLines.h"
#include "support/TestSupport.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

namespace launchertest
{

struct RecordingStarter : launcher::ProgramStarter
{
    struct Start
    {
        juce::String program;
        juce::StringArray arguments;
    };
    bool start(const juce::File& program, const juce::StringArray& arguments) override
    {
        starts.push_back({program.getFullPathName(), arguments});
        return program.existsAsFile();
    }
    std::vector<Start> starts;
};

using uaclibtest::DiagnosticLines;

class LauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UACSIM_Reset();
        // The configuration is also looked for below the launcher folder's parent: keep that one
        // private to the test too.
        folder.get().createDirectory();
    }
    void TearDown() override { UACSIM_Reset(); }

    // The device list over the simulated driver, as the launcher makes it: "custom.ini" only below
    // the launcher's folder.
    std::unique_ptr<UacLib::UsbDevices> makeDevices()
    {
        const juce::File bin(LAUNCHER_BIN_DIR);
        bin.getChildFile("custom.ini").copyFileTo(folder.file("custom.ini"));
        UacLib::DriverLocator::Places places;
        places.programFolder = folder.get();
        places.registry = UacLib::RegistrySettings::load(bin.getChildFile("registry.ini"));
        places.searchProgramFiles = false;
        return std::make_unique<UacLib::UsbDevices>(places);
    }

    void writeConfig(const juce::String& json) { folder.file(launcher::configFileName).replaceWithText(json); }

    testsupport::TempFolder root;
    struct LauncherFolder
    {
        juce::File base;
        const juce::File& get() const { return base; }
        juce::File file(const juce::String& path) const { return base.getChildFile(path); }
    } folder{root.file("launcher")};
    DiagnosticLines diagnostics;
    RecordingStarter starter;
};

} // namespace launchertest
