#include "SimDriverFixture.h"

#include "UacLib/DriverLocator.h"

#include <dlfcn.h>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
juce::File programFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

juce::String interfaceIdentifier()
{
    return parseInterfaceIdentifier(programFolder().getChildFile("custom.ini").loadFileAsString());
}

juce::File simulatedLibrary()
{
    const auto places = DriverLocator::defaultPlaces();
    return juce::File(places.registry.getClassLibraryPath(interfaceIdentifier()));
}

// A program folder with a custom.ini naming an identifier, and a registry stand-in naming a library.
struct Installation
{
    Installation(const juce::String& customIni, const juce::File& library)
    {
        if (customIni.isNotEmpty())
            folder.file("custom.ini").replaceWithText(customIni);
        folder.file("registry.ini")
            .replaceWithText("HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32\\=" +
                             library.getFullPathName() + "\n");
        places.programFolder = folder.get();
        places.registry = RegistrySettings::load(folder.file("registry.ini"));
    }

    testsupport::TempFolder folder;
    DriverLocator::Places places;
};

const char* const standardIni = "[Driver]\nInterfaceGUID = {00000000-1111-2222-3333-444444444444}\n";
} // namespace

TEST_F(SimDriverTest, TheSimulatedDriverIsFoundBesideTheProgram)
{
    ASSERT_TRUE(simulatedLibrary().existsAsFile());
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    EXPECT_TRUE(devices->isDriverBound());
    EXPECT_EQ(devices->getNumDevices(), 1);
}

TEST_F(SimDriverTest, BindingFailuresLeaveAnEmptyListAndOneLine)
{
    const auto incomplete = simulatedLibrary().getSiblingFile("libuacdriversim_incomplete.so");
    ASSERT_TRUE(incomplete.existsAsFile());
    // The binding unloads a library it refuses. The stand-in's process-wide state is freed only with
    // the process, so the test keeps its own reference: the leak check then sees that state alive.
    static void* const keptLoaded = dlopen(incomplete.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(keptLoaded, nullptr);
    struct Case
    {
        const char* name;
        juce::String customIni;
        juce::File library;
        bool refuseVersion;
    };
    const Case cases[] = {
        {"missing library", standardIni, simulatedLibrary().getSiblingFile("nothing-here.so"), false},
        {"missing export", standardIni, incomplete, false},
        {"version refused", standardIni, simulatedLibrary(), true},
        {"identifier not registered", "InterfaceGUID = {99999999-1111-2222-3333-444444444444}", simulatedLibrary(),
         false},
    };
    UACSIM_PlugDefault();
    for (const auto& c : cases)
    {
        UACSIM_SetApiVersionAccepted(c.refuseVersion ? 0 : 1);
        Installation installation(c.customIni, c.library);
        DiagnosticLines lines;
        UsbDevices devices(installation.places);
        EXPECT_FALSE(devices.isDriverBound()) << c.name;
        EXPECT_EQ(lines.get(), juce::StringArray("Failed to load dll.")) << c.name;
        EXPECT_EQ(devices.getNumDevices(), 0) << c.name;
    }
    UACSIM_SetApiVersionAccepted(1);
}

TEST_F(SimDriverTest, WithoutCustomIniNothingIsEverReported)
{
    Installation installation({}, simulatedLibrary());
    DiagnosticLines lines;
    UACSIM_PlugDefault();
    UsbDevices devices(installation.places);
    EXPECT_EQ(lines.get(),
              juce::StringArray("Failed to find custom.ini file: " + installation.folder.get().getFullPathName()));
    struct Counter : UsbDevices::Listener
    {
        void deviceAdded(UsbDevice*) override { ++calls; }
        void deviceRemoved(UsbDevice*) override { ++calls; }
        int calls = 0;
    } counter;
    devices.addListener(&counter);
    UACSIM_PlugDefault();
    testsupport::pumpFor(100);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(devices.getNumDevices(), 0);
    devices.removeListener(&counter);
}

TEST_F(SimDriverTest, CustomIniBelowTheVendorFolderOfThePrograms)
{
    Installation installation({}, simulatedLibrary());
    testsupport::TempFolder programFiles;
    programFiles.file("Ostrid/Drivers").createDirectory();
    programFiles.file("Ostrid/Drivers/custom.ini").replaceWithText(standardIni);
    installation.folder.file("registry.ini")
        .appendText("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir=" +
                    programFiles.get().getFullPathName() + "\n");
    installation.places.registry = RegistrySettings::load(installation.folder.file("registry.ini"));

    UACSIM_PlugDefault();
    UsbDevices devices(installation.places);
    EXPECT_TRUE(devices.isDriverBound());
    EXPECT_EQ(devices.getNumDevices(), 1);

    programFiles.file("Ostrid/Drivers/custom.ini").deleteFile();
    DiagnosticLines lines;
    UsbDevices without(installation.places);
    EXPECT_EQ(lines.get(),
              juce::StringArray("Failed to find custom.ini file: " + programFiles.file("Ostrid").getFullPathName()));
}
