/*
 * Checks how the simulated driver lists, opens and describes devices, how it signals arrivals and
 * removals, and how it is reached when loaded by path. Opening goes by an index into the latest
 * enumeration, so a test plugs, enumerates and then opens, and has to enumerate again after a
 * reboot. A handle stands for one connection: it is the same on each open during that connection
 * and a different one afterwards. The last two tests look at what the build produces, the
 * libraries and the ini files.
 */
#include "DriverTestSupport.h"

#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace uacsimtest;

namespace
{

using EnumerationTest = DriverTest;

TEST_F(EnumerationTest, HandleStaysTheSameWhileConnectedAndChangesAfterAReboot)
{
    const int32_t id = UACSIM_PlugDefault();
    ASSERT_GT(id, 0);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    ASSERT_EQ(1u, TUSBAUDIO_GetDeviceCount());
    TUsbAudioHandle first = nullptr, second = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &first));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_CloseDevice(first));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, UACSIM_GetHandle(id));
    // Two opens and one close leave a count of 1.
    EXPECT_EQ(1, UACSIM_GetOpenCount(id));

    ASSERT_EQ(0, UACSIM_Reboot(id, 0x0203));
    // The old handle belongs to a connection that ended; closing its open is still allowed once.
    TUsbAudioDeviceProperties p;
    // The open has not been closed yet, so the handle is still known and only its connection is
    // reported as gone.
    EXPECT_EQ(TSTATUS_DEVICE_NOT_CONNECTED, TUSBAUDIO_GetDeviceProperties(second, &p));
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_CloseDevice(second));
    {
        uacsim::ExpectedRefusals expected;
        // The close above used up the one open left from before the reboot, so this one finds
        // nothing to close.
        EXPECT_EQ(TSTATUS_INVALID_HANDLE, TUSBAUDIO_CloseDevice(second));
        EXPECT_EQ(expected.count("CloseDevice: unknown or already closed handle"), 1);
    }
    // The snapshot taken before the reboot no longer opens.
    TUsbAudioHandle stale = nullptr;
    // Index 0 exists in the snapshot, but the connection it stands for has ended. An index outside
    // the list would answer TSTATUS_NO_SUCH_DEVICE instead.
    EXPECT_EQ(TSTATUS_DEVICE_NOT_CONNECTED, TUSBAUDIO_OpenDeviceByIndex(0, &stale));

    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    TUsbAudioHandle after = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &after));
    EXPECT_NE(first, after);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(after, &p));
    EXPECT_EQ(0x0203u, p.usbRevisionId);
}

TEST_F(EnumerationTest, PropertiesSitAtTheirByteOffsets)
{
    UacSimDeviceSpec spec = {};
    spec.releaseNumber = 0x0105;
    spec.productText = "Dravik";
    UACSIM_Plug(&spec);
    TUSBAUDIO_EnumerateDevices();
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    // Reads the structure as raw bytes, so the test pins the layout itself; going through the
    // member names would hide a field that moved.
    unsigned char raw[sizeof(TUsbAudioDeviceProperties)];
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, reinterpret_cast<TUsbAudioDeviceProperties*>(raw)));
    uint32_t fields[3];
    std::memcpy(fields, raw, sizeof fields);
    // The spec leaves everything but the release and the product text at zero, so this value and
    // the next are ones the simulator fills in itself.
    EXPECT_EQ(0x2708u, fields[0]);
    EXPECT_EQ(4u, fields[1]);
    EXPECT_EQ(0x0105u, fields[2]);
    // Six letters and a terminator as 16-bit units, low byte first: 14 bytes. They start at offset
    // 524, which is the 12 bytes of the three numbers plus 512 bytes of other fields.
    const char expected[] = {'D', 0, 'r', 0, 'a', 0, 'v', 0, 'i', 0, 'k', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(raw + 524, expected, sizeof expected));
    TUSBAUDIO_CloseDevice(h);
}

TEST_F(EnumerationTest, ProductTextOfTheFullFieldIsNotTerminatedAndTheQuirkFillsEveryField)
{
    // 140 letters are more than the 128 units of the field, so the last unit, 127, holds a letter
    // and there is no terminator. Code reading the field has to stop at its length, as text16 does
    // with its max argument.
    const std::string longName(140, 'N');
    UacSimDeviceSpec spec = {};
    spec.productText = longName.c_str();
    UACSIM_Plug(&spec);
    TUSBAUDIO_EnumerateDevices();
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    TUsbAudioDeviceProperties p;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
    EXPECT_EQ(u'N', p.productString[127]);

    UACSIM_SetQuirks(UACSIM_QUIRK_UNTERMINATED_TEXTS);
    // The quirk acts on a device that is already open; a new read of the properties is enough to
    // see it.
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
    for (char16_t unit : p.manufacturerString)
        ASSERT_NE(0, unit);
    TUSBAUDIO_CloseDevice(h);
}

TEST_F(EnumerationTest, EnumerationOrderCanBeReversed)
{
    UacSimDeviceSpec a = {}, b = {};
    a.productText = "First";
    b.productText = "Second";
    UACSIM_Plug(&a);
    UACSIM_Plug(&b);
    // Each pair is the reversed flag and the product expected at index 0, with "First" plugged
    // before "Second".
    const std::pair<int32_t, const char16_t*> cases[] = {{0, u"First"}, {1, u"Second"}};
    for (const auto& [reversed, firstName] : cases)
    {
        // Has to be set before the list is taken, because the open below goes by that snapshot.
        UACSIM_SetEnumerationReversed(reversed);
        TUSBAUDIO_EnumerateDevices();
        TUsbAudioHandle h = nullptr;
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
        TUsbAudioDeviceProperties p;
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
        EXPECT_EQ(std::u16string(firstName), text16(p.productString, 128)) << "reversed " << reversed;
        TUSBAUDIO_CloseDevice(h);
    }
}

TEST_F(EnumerationTest, HandlesThatAreNotOpenAreRefused)
{
    const int32_t id = UACSIM_PlugDefault();
    TUSBAUDIO_EnumerateDevices();
    uacsim::ExpectedRefusals expected;
    TUsbAudioDeviceProperties p;
    // This is the handle the device would get, but nobody has opened it, so it is refused just
    // like the invented 0x1234 below.
    EXPECT_EQ(TSTATUS_INVALID_HANDLE, TUSBAUDIO_GetDeviceProperties(UACSIM_GetHandle(id), &p));
    EXPECT_EQ(TSTATUS_INVALID_HANDLE, TUSBAUDIO_CloseDevice(UACSIM_GetHandle(id)));
    EXPECT_EQ(TSTATUS_INVALID_HANDLE, TUSBAUDIO_GetDeviceProperties(reinterpret_cast<TUsbAudioHandle>(0x1234), &p));
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_OpenDeviceByIndex(0, nullptr));
    TUsbAudioHandle h = nullptr;
    EXPECT_EQ(TSTATUS_NO_SUCH_DEVICE, TUSBAUDIO_OpenDeviceByIndex(5, &h));
    // Five calls fail and four are recorded, so one of these errors is answered without a refusal
    // entry.
    EXPECT_EQ(4u, expected.refusals().size());
}

TEST_F(EnumerationTest, CountIsThatOfTheLatestEnumeration)
{
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    EXPECT_EQ(0u, TUSBAUDIO_GetDeviceCount());
    UACSIM_PlugDefault();
    UACSIM_PlugDefault();
    // Plugging two devices does not touch the count, which still belongs to the empty list taken
    // above.
    EXPECT_EQ(0u, TUSBAUDIO_GetDeviceCount());
    TUSBAUDIO_EnumerateDevices();
    EXPECT_EQ(2u, TUSBAUDIO_GetDeviceCount());
}

TEST_F(EnumerationTest, ApiVersionFiveZeroIsAcceptedUnlessRefused)
{
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_CheckApiVersion(5, 0));
    // Both numbers have to match: a higher major version and a higher minor version each fail.
    EXPECT_EQ(TSTATUS_VERSION_MISMATCH, TUSBAUDIO_CheckApiVersion(6, 0));
    EXPECT_EQ(TSTATUS_VERSION_MISMATCH, TUSBAUDIO_CheckApiVersion(5, 1));
    UACSIM_SetApiVersionAccepted(0);
    EXPECT_EQ(TSTATUS_VERSION_MISMATCH, TUSBAUDIO_CheckApiVersion(5, 0));
    EXPECT_STREQ("TSTATUS_VERSION_MISMATCH", TUSBAUDIO_StatusCodeStringA(TSTATUS_VERSION_MISMATCH));
}

// --- Plug-and-play event -------------------------------------------------------------------

bool signalled(int fd)
{
    // The poll with a zero time-out keeps the read from waiting, even on a blocking descriptor.
    // The read sets the counter back to zero, so signals since the last call are reported once,
    // together.
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 0) != 1)
        return false;
    uint64_t count = 0;
    return ::read(fd, &count, sizeof count) == sizeof count && count > 0;
}

TEST_F(EnumerationTest, ArrivalAndRemovalSignalTheRegisteredEvent)
{
    const int event = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(event, 0);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_RegisterPnpNotification(event, event, nullptr, 0, 0));
    EXPECT_FALSE(signalled(event));
    const int32_t id = UACSIM_PlugDefault();
    EXPECT_TRUE(signalled(event));
    EXPECT_FALSE(signalled(event)); // auto-reset: read once
    UACSIM_Unplug(id);
    EXPECT_TRUE(signalled(event));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_UnregisterPnpNotification());
    UACSIM_PlugDefault();
    // The checks above emptied the counter, so a signal here could only come from the plugging
    // after the registration ended.
    EXPECT_FALSE(signalled(event));
    ::close(event);
}

TEST_F(EnumerationTest, RegistrationIsCheckedLikeTheRealOne)
{
    const int event = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int window = 0;
    uacsim::ExpectedRefusals expected;
    // Each of these three calls has one wrong argument: a window, a value of 0x400 where 0 is
    // accepted, and a descriptor of -1.
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_RegisterPnpNotification(event, event, &window, 0, 0));
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_RegisterPnpNotification(event, event, nullptr, 0x400, 0));
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_RegisterPnpNotification(-1, event, nullptr, 0, 0));
    // Shows that none of the failed registrations was kept.
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_UnregisterPnpNotification());
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_RegisterPnpNotification(event, event, nullptr, 0, 0));
    // The second registration is refused without disturbing the first, which the next call still
    // ends successfully.
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_RegisterPnpNotification(event, event, nullptr, 0, 0));
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_UnregisterPnpNotification());
    EXPECT_EQ(expected.refusals().size(), 5u);
    ::close(event);
}

// --- Loading by name -----------------------------------------------------------------------

TEST_F(EnumerationTest, LoadingByPathReachesTheSameDriverAndTheIncompleteBuildLacksOneExport)
{
    // The same library is already linked into the test, and the dynamic loader hands back the
    // loaded object for the same file instead of a second copy.
    void* library = ::dlopen(UACSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library);
    auto plug = reinterpret_cast<int32_t (*)()>(::dlsym(library, "UACSIM_PlugDefault"));
    auto enumerate = reinterpret_cast<TUSBAUDIO_EnumerateDevices_t>(::dlsym(library, "TUSBAUDIO_EnumerateDevices"));
    auto count = reinterpret_cast<TUSBAUDIO_GetDeviceCount_t>(::dlsym(library, "TUSBAUDIO_GetDeviceCount"));
    ASSERT_TRUE(plug && enumerate && count);
    plug();
    enumerate();
    EXPECT_EQ(1u, count());
    // Plugged through the looked-up pointers and counted through the linked function: a second
    // copy with a state of its own would give 0 here.
    EXPECT_EQ(1u, TUSBAUDIO_GetDeviceCount());
    ::dlclose(library);

    // RTLD_LOCAL keeps the exports of this library from serving other lookups, so the tests go on
    // calling the complete driver.
    void* incomplete = ::dlopen(UACSIM_INCOMPLETE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, incomplete);
    EXPECT_EQ(nullptr, ::dlsym(incomplete, "TUSBAUDIO_EnumerateDevices"));
    EXPECT_NE(nullptr, ::dlsym(incomplete, "TUSBAUDIO_GetDeviceCount"));
    // Left loaded: the driver it holds lives until the process ends, as a bound driver does.
}

TEST_F(EnumerationTest, TheBuildWritesTheRegistryStandInPointingAtTheDriver)
{
    std::ifstream custom(std::string(UACSIM_BIN_DIR) + "/custom.ini");
    std::string customText((std::istreambuf_iterator<char>(custom)), std::istreambuf_iterator<char>());
    const auto at = customText.find("InterfaceGUID = ");
    ASSERT_NE(std::string::npos, at);
    // The searched text has 16 characters, so the value starts at at + 16. With the closing brace
    // at position e, the length including the brace is e - (at + 16) + 1, which is e - at - 15.
    const std::string guid = customText.substr(at + 16, customText.find('}', at) - at - 15);

    std::ifstream registry(std::string(UACSIM_BIN_DIR) + "/registry.ini");
    std::string line, path;
    // Ends with the equals sign, so that the rest of a matching line is the path alone.
    const std::string key = "HKEY_CLASSES_ROOT\\CLSID\\" + guid + "\\InprocServer32\\=";
    // rfind from position 0 can match only at the start of the line, which makes it a prefix test.
    // If no line matches, path stays empty and the comparison fails.
    while (std::getline(registry, line))
        if (line.rfind(key, 0) == 0)
            path = line.substr(key.size());
    EXPECT_EQ(std::string(UACSIM_LIBRARY), path);
}

} // namespace
