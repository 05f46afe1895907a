/*
 * Runs the simulated driver's firmware procedures (download, upload and revert) through the public
 * TUSBAUDIO calls and checks the states, errors and bus changes they lead to. The fixture plugs
 * one device, takes the device list and selects stepped pacing, so a test advances a procedure
 * with UACSIM_DfuStep and looks at it with state(). A download goes in a fixed order: load an
 * image, start, step, end the procedure, then enumerate again before opening, because the device
 * may be back as a new connection. The simulator's state is global, so the tests depend on the
 * reset in the base fixture.
 */
#include "DriverTestSupport.h"

#include <chrono>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

using namespace uacsimtest;

namespace
{

using Bytes = std::vector<uint8_t>;

class DfuTest : public DriverTest
{
protected:
    void SetUp() override
    {
        // The base fixture's reset comes first, since a device plugged before it would not stay on
        // the bus.
        DriverTest::SetUp();
        // Selects stepping: the tests count on a procedure standing still between calls of
        // UACSIM_DfuStep, so that each state can be seen on its own.
        UACSIM_SetDfuPacing(1, 20);
        id = UACSIM_PlugDefault();
        // Takes the list now, so that index 0 in the start and open calls means the device just
        // plugged.
        TUSBAUDIO_EnumerateDevices();
    }

    // Reads the state alone, with null for the outputs that are not wanted. Starting at 99 keeps a
    // call that writes nothing from looking like a reported 0. The check is an EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    static uint32_t state()
    {
        uint32_t s = 99;
        EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDfuStatus(&s, nullptr, nullptr, nullptr));
        return s;
    }

    // Consumes the event: reading an eventfd returns its counter and sets it to zero, so several
    // signals since the last check count as one and an immediate second call returns false. The
    // descriptor has to be non-blocking, or a read at zero would wait instead of returning -1.
    static bool signalled(int event)
    {
        uint64_t value = 0;
        return ::read(event, &value, sizeof value) == sizeof value;
    }

    // The same release and size have to give the same bytes each time, because the upload test
    // compares an image made here with the one taken from the device.
    static Bytes image(uint16_t release, uint32_t size = 1000)
    {
        Bytes b(size);
        UACSIM_MakeFirmwareImage(release, b.data(), size);
        return b;
    }

    // Id of the device on the bus. It has to be replaced when a test plugs another one, as the
    // unplug case does.
    int32_t id = 0;
};

TEST_F(DfuTest, DownloadWalksEveryStateWithProgressAndRebootsIntoTheNewRelease)
{
    // Kept on the bus: the release waits for the reboot.
    ASSERT_EQ(0, UACSIM_SetDfuReenumeration(0));
    const Bytes fw = image(0x0104);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 0));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuDownload(0, 0, 0));
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_STARTING, state());
    // A procedure that was started but not yet stepped already blocks another kind of procedure.
    EXPECT_EQ(TSTATUS_BUSY, TUSBAUDIO_StartDfuRevertToFactoryImage(0, 0));
    UACSIM_DfuStep(1);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_ENTERING_DFU, state());
    UACSIM_DfuStep(1);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_IN_PROGRESS, state());
    uint32_t last = 0, s = 0, done = 0, total = 0;
    int steps = 0;
    // Each step in this state has to move bytes, and the step that completes the 1000 also changes
    // the state, which ends the loop. A step that only changed the state would fail the check that
    // done grows. The limit stops a transfer that never completes.
    while (state() == TUSBAUDIO_DFU_STATE_IN_PROGRESS)
    {
        UACSIM_DfuStep(1);
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDfuStatus(&s, &done, &total, nullptr));
        EXPECT_EQ(1000u, total);
        EXPECT_GT(done, last);
        last = done;
        ASSERT_LT(++steps, 100);
    }
    EXPECT_EQ(1000u, last);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_LEAVING_DFU, state());
    UACSIM_DfuStep(2);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, state());
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EndDfuProc());
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_IDLE, state());
    // Ending the procedure does not drop the loaded image, so unloading it is a call of its own
    // and still succeeds here.
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_UnloadFirmwareImage());
    {
        // The inner scope limits the collected refusals to this one call.
        uacsim::ExpectedRefusals expected;
        EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_EndDfuProc());
        EXPECT_EQ(expected.count("EndDfuProc: no procedure to end"), 1);
    }
    {
        TUsbAudioHandle h = nullptr;
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
        TUsbAudioDeviceProperties p;
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
        EXPECT_EQ(UACSIM_DEFAULT_RELEASE, p.usbRevisionId) << "the old release until the reboot";
        TUSBAUDIO_CloseDevice(h);
    }

    // With -1 no release is named, so the 0x0104 read below can only come from the download.
    ASSERT_EQ(0, UACSIM_Reboot(id, -1));
    // The reboot starts a new connection, and the list taken before it cannot open that one.
    TUSBAUDIO_EnumerateDevices();
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    TUsbAudioDeviceProperties p;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
    EXPECT_EQ(0x0104u, p.usbRevisionId);
}

// Runs three failing downloads one after another on the same fixture. Each has to reach its end
// state, report its completion status and be ended, and has to leave a device on the bus for the
// next one.
TEST_F(DfuTest, FailureStatesEndTheProcedure)
{
    struct Case
    {
        const char* what;
        Bytes image;
        // Byte at which the transfer is made to fail, and so also the progress expected
        // afterwards; -1 injects no failure.
        int32_t failAt;
        bool unplug;
        uint32_t state;
        TUsbAudioStatus completion;
    };
    // The length is the usual 1000 and only the content is wrong, so loading succeeds and the
    // failure comes during the procedure.
    Bytes foreign(1000, 0x42);
    // Spans all cases, because the check at the end compares the whole list: the foreign image
    // adds the one entry, the broken transfer and the unplugging add none.
    uacsim::ExpectedRefusals expected;
    const Case cases[] = {
        {"transfer breaks off", image(0x0104), 500, false, TUSBAUDIO_DFU_STATE_FAILED, TSTATUS_GENERAL_ERROR},
        {"image not for this device", foreign, -1, false, TUSBAUDIO_DFU_STATE_FAILED, TSTATUS_INVALID_PARAMETER},
        {"device unplugged", image(0x0104), -1, true, TUSBAUDIO_DFU_STATE_DEVICE_LOST, TSTATUS_DEVICE_NOT_CONNECTED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set in each case, also to -1, so that the failure at byte 500 does not carry over into
        // the next case.
        UACSIM_SetDfuFailure(c.failAt);
        TUSBAUDIO_EnumerateDevices();
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_LoadFirmwareImageFromBuffer(c.image.data(), 1000, 0));
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuDownload(0, 0, 0));
        // Two steps reach IN_PROGRESS and the third moves the first bytes of a good image, so the
        // unplugging below hits a transfer that has begun.
        UACSIM_DfuStep(3);
        if (c.unplug)
            UACSIM_Unplug(id);
        // More steps than any case needs; the surplus has to leave the end state as it is.
        UACSIM_DfuStep(200);
        uint32_t s = 0, done = 0, total = 0;
        TUsbAudioStatus completion = 0;
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDfuStatus(&s, &done, &total, &completion));
        EXPECT_EQ(c.state, s);
        EXPECT_EQ(c.completion, completion);
        if (c.failAt >= 0)
        {
            EXPECT_EQ(uint32_t(c.failAt), done);
        }
        EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EndDfuProc());
        if (c.unplug)
        {
            EXPECT_EQ(0, UACSIM_GetDeviceIds(nullptr, 0)) << "pulled out in download mode, it stays away";
            id = UACSIM_PlugDefault();
        }
        else
        {
            // A failed procedure brings the device back with the release it had.
            int32_t ids[1] = {};
            ASSERT_EQ(1, UACSIM_GetDeviceIds(ids, 1));
            TUSBAUDIO_EnumerateDevices();
            TUsbAudioHandle h = nullptr;
            ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
            TUsbAudioDeviceProperties p;
            ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &p));
            EXPECT_EQ(UACSIM_DEFAULT_RELEASE, p.usbRevisionId);
            TUSBAUDIO_CloseDevice(h);
        }
    }
    EXPECT_EQ(expected.refusals(),
              std::vector<std::string>{"firmware download: the image is not one for this device (no UACSIMFW header)"});
}

TEST_F(DfuTest, TheDeviceLeavesTheBusInDownloadModeAndReturnsWithTheNewReleaseOnANewHandle)
{
    const int event = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // One descriptor serves arrival and removal, so the checks tell them apart only by the moment
    // of the signal. Each check also clears it for the next.
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_RegisterPnpNotification(event, event, nullptr, 0, 0));
    TUsbAudioHandle before = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &before));
    const Bytes fw = image(0x0104);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 0));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuDownload(0, 0, 0));
    EXPECT_FALSE(signalled(event)) << "still there while the procedure starts";

    UACSIM_DfuStep(1);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_ENTERING_DFU, state());
    EXPECT_TRUE(signalled(event)) << "its removal";
    EXPECT_EQ(0, UACSIM_GetDeviceIds(nullptr, 0));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    EXPECT_EQ(0u, TUSBAUDIO_GetDeviceCount());
    TUsbAudioDeviceProperties p;
    // The open made before the removal is still known, so the answer is "not connected" and not
    // "invalid handle".
    EXPECT_EQ(TSTATUS_DEVICE_NOT_CONNECTED, TUSBAUDIO_GetDeviceProperties(before, &p));
    uint8_t rate[4] = {};
    EXPECT_EQ(TSTATUS_DEVICE_NOT_CONNECTED, curGet(before, 41, 1, 0, rate, 4));

    // UACSIM_DfuStep returns the state it reached. A procedure that gets to FINISHED or a higher
    // state number without showing LEAVING_DFU fails here instead of keeping the loop going.
    while (state() != TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        ASSERT_LT(UACSIM_DfuStep(1), int(TUSBAUDIO_DFU_STATE_FINISHED));
    // Leaving download mode takes two steps: after the first the bus is still empty and silent,
    // and the second brings FINISHED, the device and the event together.
    UACSIM_DfuStep(1);
    EXPECT_EQ(0, UACSIM_GetDeviceIds(nullptr, 0)) << "away until download mode ends";
    EXPECT_FALSE(signalled(event));
    UACSIM_DfuStep(1);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, state());
    EXPECT_TRUE(signalled(event)) << "its arrival";
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    ASSERT_EQ(1u, TUSBAUDIO_GetDeviceCount());
    TUsbAudioHandle after = nullptr;
    // The device can be opened and read although the finished procedure has not been ended yet.
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &after));
    EXPECT_NE(before, after);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(after, &p));
    EXPECT_EQ(0x0104u, p.usbRevisionId);
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_CloseDevice(before)) << "the old open is still closed once";
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_CloseDevice(after));
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EndDfuProc());
    // Unregistering comes before the close, so that the driver is not left with a descriptor
    // number that is closed or used for something else.
    TUSBAUDIO_UnregisterPnpNotification();
    ::close(event);
}

TEST_F(DfuTest, ReenumerationCannotChangeWhileAProcedureRuns)
{
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuUpload(0, 0, 0));
    EXPECT_EQ(-3, UACSIM_SetDfuReenumeration(0));
    UACSIM_DfuStep(200);
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, state());
    // The refusal, -3, lasts only while the procedure runs: reaching FINISHED is enough to lift
    // it, without EndDfuProc.
    EXPECT_EQ(0, UACSIM_SetDfuReenumeration(0));
}

TEST_F(DfuTest, UploadHoldsTheDevicesImageAndRevertGoesBackToTheFactoryRelease)
{
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuUpload(0, 0, 0));
    UACSIM_DfuStep(200);
    ASSERT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, state());
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EndDfuProc());
    uint32_t size = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetFirmwareImageSize(&size, TUSBAUDIO_IMAGE_UPLOADED));
    Bytes uploaded(size);
    uint32_t copied = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetFirmwareImage(uploaded.data(), size, &copied, 0));
    EXPECT_EQ(size, copied);
    EXPECT_EQ(image(UACSIM_DEFAULT_RELEASE, size), uploaded);
    // The quirk changes the reported size only. No buffer may be made from it here, as 0xFFFFFFF0
    // is nearly 4 GiB, and it is switched off again before the test goes on.
    UACSIM_SetQuirks(UACSIM_QUIRK_HUGE_UPLOAD_SIZE);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetFirmwareImageSize(&size, TUSBAUDIO_IMAGE_UPLOADED));
    EXPECT_EQ(0xFFFFFFF0u, size);
    UACSIM_SetQuirks(0);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_UnloadFirmwareImage());
    // Unloading drops the uploaded image as well, so there is no size left to ask for.
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_GetFirmwareImageSize(&size, TUSBAUDIO_IMAGE_UPLOADED));

    // Back from the upload on a new handle: the driver's list is taken again first.
    TUSBAUDIO_EnumerateDevices();
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuRevertToFactoryImage(0, 0));
    UACSIM_DfuStep(200);
    ASSERT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, state());
    TUSBAUDIO_EndDfuProc();
    TUSBAUDIO_EnumerateDevices();
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    TUsbAudioDeviceProperties p;
    TUSBAUDIO_GetDeviceProperties(h, &p);
    EXPECT_EQ(UACSIM_FACTORY_RELEASE, p.usbRevisionId);
}

TEST_F(DfuTest, StartsAreCheckedLikeTheRealOnes)
{
    const Bytes fw = image(0x0104);
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_StartDfuDownload(0, 0, 0)); // nothing loaded
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 8, 0));
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 1));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 0));
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_StartDfuDownload(0, 1, 0));
    EXPECT_EQ(TSTATUS_NO_SUCH_DEVICE, TUSBAUDIO_StartDfuDownload(3, 0, 0));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuDownload(0, 0, 0));
    // The download was started and never stepped, so it is still running for these three calls.
    EXPECT_EQ(TSTATUS_BUSY, TUSBAUDIO_EndDfuProc());
    EXPECT_EQ(TSTATUS_BUSY, TUSBAUDIO_UnloadFirmwareImage());
    EXPECT_EQ(TSTATUS_BUSY, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 0));
    // Eight calls above fail but four are recorded, so an error status does not by itself mean an
    // entry in the refusal list.
    EXPECT_EQ(expected.refusals().size(), 4u);
}

TEST_F(DfuTest, PacedProcedureFinishesByItself)
{
    // Replaces the fixture's stepping. No UACSIM_DfuStep follows, so the procedure has to advance
    // with time.
    UACSIM_SetDfuPacing(0, 1);
    const Bytes fw = image(0x0104);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_LoadFirmwareImageFromBuffer(fw.data(), 1000, 0));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_StartDfuDownload(0, 0, 0));
    uint32_t s = 0;
    // At most 10000 polls with a sleep of at least 1 ms each, so a procedure that hangs fails
    // after ten seconds or somewhat more.
    for (int i = 0; i < 10000 && s != TUSBAUDIO_DFU_STATE_FINISHED; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TUSBAUDIO_GetDfuStatus(&s, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(TUSBAUDIO_DFU_STATE_FINISHED, s);
}

} // namespace
