#include "SimDriverFixture.h"

#include "UacLib/DriverApi.h"
#include "UacLib/DriverLocator.h"

#include <TUsbAudioApi.h>

#include <dlfcn.h>
#include <type_traits>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
juce::File programFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

// Reads the custom.ini next to the test executable. A missing file gives an empty string from
// loadFileAsString, so its absence does not fail here.
juce::String interfaceIdentifier()
{
    return parseInterfaceIdentifier(programFolder().getChildFile("custom.ini").loadFileAsString());
}

// The path comes from the default registry lookup instead of a fixed name. Tests also use it as
// the base for sibling files, such as the library with a missing export.
juce::File simulatedLibrary()
{
    const auto places = DriverLocator::defaultPlaces();
    return juce::File(places.registry.getClassLibraryPath(interfaceIdentifier()));
}

// A program folder with a custom.ini naming an identifier, and a registry stand-in naming a library.
struct Installation
{
    // An empty customIni writes no file at all, which is how a test gets the missing-file case.
    // The registry.ini is written either way and knows one identifier, so a customIni with another
    // identifier finds no library.
    Installation(const juce::String& customIni, const juce::File& library)
    {
        if (customIni.isNotEmpty())
            folder.file("custom.ini").replaceWithText(customIni);
        folder.file("registry.ini")
            .replaceWithText("HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32\\=" +
                             library.getFullPathName() + "\n");
        places.programFolder = folder.get();
        // Loaded after registry.ini is written. A test that appends to the file later has to load
        // it again.
        places.registry = RegistrySettings::load(folder.file("registry.ini"));
    }

    testsupport::TempFolder folder;
    DriverLocator::Places places;
};

// Holds the identifier that Installation registers, so the two must be changed together.
const char* const standardIni = "[Driver]\nInterfaceGUID = {00000000-1111-2222-3333-444444444444}\n";
} // namespace

TEST_F(SimDriverTest, TheSimulatedDriverIsFoundBesideTheProgram)
{
    // Asserted first, so that a library absent from the test setup is told apart from a binding
    // that fails.
    ASSERT_TRUE(simulatedLibrary().existsAsFile());
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    EXPECT_TRUE(devices->isDriverBound());
    EXPECT_EQ(devices->getNumDevices(), 1);
}

// Different causes must give one outcome: not bound, no devices and a single line. The whole list
// of lines is compared, so a second message fails the case too. A device is plugged in before the
// loop, so a count of 0 comes from the failed binding and not from an empty bus.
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
    // In the last case the library itself is usable, but registry.ini lists 00000000-... while
    // custom.ini asks for 99999999-..., so the lookup has no path to give.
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
        // Set on every pass because the simulator's state is process-wide: the refusal in the
        // third case must not carry over to the fourth.
        UACSIM_SetApiVersionAccepted(c.refuseVersion ? 0 : 1);
        Installation installation(c.customIni, c.library);
        DiagnosticLines lines;
        UsbDevices devices(installation.places);
        EXPECT_FALSE(devices.isDriverBound()) << c.name;
        EXPECT_EQ(lines.get(), juce::StringArray("Failed to load dll.")) << c.name;
        EXPECT_EQ(devices.getNumDevices(), 0) << c.name;
    }
    // Later tests need a driver that accepts the version, even if a refusing case is one day
    // placed last.
    UACSIM_SetApiVersionAccepted(1);
}

TEST_F(SimDriverTest, WithoutCustomIniNothingIsEverReported)
{
    // The library is valid and registered, so the missing custom.ini is the one thing that
    // prevents binding.
    Installation installation({}, simulatedLibrary());
    DiagnosticLines lines;
    UACSIM_PlugDefault();
    UsbDevices devices(installation.places);
    EXPECT_EQ(lines.get(),
              juce::StringArray("Failed to find custom.ini file: " + installation.folder.get().getFullPathName()));
    // Arrivals and removals share one count, since either would be wrong for an unbound list.
    struct Counter : UsbDevices::Listener
    {
        void deviceAdded(UsbDevice*) override { ++calls; }
        void deviceRemoved(UsbDevice*) override { ++calls; }
        int calls = 0;
    } counter;
    devices.addListener(&counter);
    UACSIM_PlugDefault();
    // Silence can only be shown by waiting: the loop runs for a while so that a late notification
    // would still be counted.
    testsupport::pumpFor(100);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(devices.getNumDevices(), 0);
    // The counter is declared after the list and so is destroyed first; left registered, it would
    // leave the list with a dangling pointer.
    devices.removeListener(&counter);
}

// The program folder has no custom.ini here, so the file must be found through ProgramFilesDir.
// Once it is deleted, the message names the vendor folder, not the Drivers folder below it and not
// the program folder.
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
    // Made after the first list, so it holds the lines of the second one only.
    DiagnosticLines lines;
    UsbDevices without(installation.places);
    EXPECT_EQ(lines.get(),
              juce::StringArray("Failed to find custom.ini file: " + programFiles.file("Ostrid").getFullPathName()));
}

namespace
{
// The library calls each operation through a pointer of the operation's own type: a call through
// a pointer of another type is undefined (clang's function sanitizer reports it). Checked against
// the declarations the simulated driver is built from.
template <typename Ours, typename Drivers> constexpr bool sameType = std::is_same_v<Ours, Drivers>;
static_assert(sameType<driver::CheckApiVersionFn, TUSBAUDIO_CheckApiVersion_t>);
static_assert(sameType<driver::RegisterPnpNotificationFn, TUSBAUDIO_RegisterPnpNotification_t>);
static_assert(sameType<driver::UnregisterPnpNotificationFn, TUSBAUDIO_UnregisterPnpNotification_t>);
static_assert(sameType<driver::EnumerateDevicesFn, TUSBAUDIO_EnumerateDevices_t>);
static_assert(sameType<driver::GetDeviceCountFn, TUSBAUDIO_GetDeviceCount_t>);
static_assert(sameType<driver::OpenDeviceByIndexFn, TUSBAUDIO_OpenDeviceByIndex_t>);
static_assert(sameType<driver::CloseDeviceFn, TUSBAUDIO_CloseDevice_t>);
static_assert(sameType<driver::GetDevicePropertiesFn, TUSBAUDIO_GetDeviceProperties_t>);
static_assert(sameType<driver::GetUsbConfigDescriptorFn, TUSBAUDIO_GetUsbConfigDescriptor_t>);
static_assert(sameType<driver::GetUsbStringDescriptorStringFn, TUSBAUDIO_GetUsbStringDescriptorString_t>);
static_assert(sameType<driver::AudioControlRequestSetFn, TUSBAUDIO_AudioControlRequestSet_t>);
static_assert(sameType<driver::AudioControlRequestGetFn, TUSBAUDIO_AudioControlRequestGet_t>);
static_assert(sameType<driver::GetSupportedClockSourcesFn, TUSBAUDIO_GetSupportedClockSources_t>);
static_assert(sameType<driver::SetCurrentClockSourceFn, TUSBAUDIO_SetCurrentClockSource_t>);
static_assert(sameType<driver::GetCurrentSampleRateFn, TUSBAUDIO_GetCurrentSampleRate_t>);
static_assert(sameType<driver::SetSampleRateFn, TUSBAUDIO_SetSampleRate_t>);
static_assert(sameType<driver::GetAsioInstanceInfoFn, TUSBAUDIO_GetASIOInstanceInfo_t>);
static_assert(sameType<driver::SetAsioBufferPreferredSizeFn, TUSBAUDIO_SetASIOBufferPreferredSize_t>);
static_assert(sameType<driver::SetDeviceStreamingModeFn, TUSBAUDIO_SetDeviceStreamingMode_t>);
static_assert(sameType<driver::LoadFirmwareImageFromBufferFn, TUSBAUDIO_LoadFirmwareImageFromBuffer_t>);
// One pointer type serves both directions, so it is compared with the download and the upload
// function.
static_assert(sameType<driver::StartDfuFn, TUSBAUDIO_StartDfuDownload_t>);
static_assert(sameType<driver::StartDfuFn, TUSBAUDIO_StartDfuUpload_t>);
static_assert(sameType<driver::StartDfuRevertToFactoryImageFn, TUSBAUDIO_StartDfuRevertToFactoryImage_t>);
static_assert(sameType<driver::GetDfuStatusFn, TUSBAUDIO_GetDfuStatus_t>);
static_assert(sameType<driver::EndDfuProcFn, TUSBAUDIO_EndDfuProc_t>);
static_assert(sameType<driver::GetFirmwareImageSizeFn, TUSBAUDIO_GetFirmwareImageSize_t>);
static_assert(sameType<driver::GetFirmwareImageFn, TUSBAUDIO_GetFirmwareImage_t>);
} // namespace

// Equal types do not prove that a pointer was bound to the right name, as two functions may share
// a type. Comparing addresses with dlsym shows it for a sample.
TEST_F(SimDriverTest, EveryBoundOperationHasTheTypeOfTheDriversFunction)
{
    // The types are checked when this file compiles; the pointers bound are the exported functions.
    juce::String error;
    const auto api = driver::bindDriverLibrary(simulatedLibrary(), error);
    ASSERT_NE(api, nullptr) << error;
    // RTLD_NOLOAD loads nothing and gives a handle only for a library already in the process, so
    // dlsym searches the copy the binding uses. The handle still counts as a reference, which
    // dlclose gives back.
    void* library = dlopen(simulatedLibrary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(api->getDeviceProperties), dlsym(library, "TUSBAUDIO_GetDeviceProperties"));
    EXPECT_EQ(reinterpret_cast<void*>(api->getSupportedClockSources),
              dlsym(library, "TUSBAUDIO_GetSupportedClockSources"));
    EXPECT_EQ(reinterpret_cast<void*>(api->getAsioInstanceInfo), dlsym(library, "TUSBAUDIO_GetASIOInstanceInfo"));
    dlclose(library);
}
