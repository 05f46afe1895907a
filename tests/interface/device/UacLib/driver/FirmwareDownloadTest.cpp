/*
 * Runs firmware download, upload and revert through UsbDfu against the simulated driver and checks
 * what listeners hear. DfuRecorder keeps the reported states and progress, SteppedDfu advances the
 * driver and pumps the message loop until the recorder has caught up, and BusRecorder follows the
 * device as it leaves and returns. Recorders and pacing are set up before a procedure starts, or
 * early reports would be missed. A successful run reports 1 to 5 and then 0 for idle, while 6
 * stands for failure.
 */
#include "SimDriverFixture.h"

#include "UacLib/UsbDfu.h"

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// Listens to the object for its whole life.
class DfuRecorder : public UsbDfu::Listener
{
public:
    // The UsbDfu must outlive the recorder, whose destructor still uses the reference. Declaring
    // the recorder after it ensures this.
    explicit DfuRecorder(UsbDfu& d) : dfu(d) { dfu.addListener(this); }
    ~DfuRecorder() override { dfu.removeListener(this); }
    // A copy would not be registered, yet its destructor would remove a listener.
    DfuRecorder(const DfuRecorder&) = delete;
    DfuRecorder& operator=(const DfuRecorder&) = delete;

    void dfuProgress(UsbDfu*, std::uint32_t done, std::uint32_t total) override { progress.push_back({done, total}); }
    // What the object answers when a listener reads its state on hearing of a change.
    void dfuStateChanged(UsbDfu*, int state) override
    {
        states.push_back(state);
        // Starts at a value that is no state, so a getState that leaves it untouched shows up in
        // statesRead.
        int read = -1;
        dfu.getImpl().getState(read);
        statesRead.push_back(read);
    }

    // Searches the whole history, so it stays true after the procedure has moved on. Waiting for
    // the latest state alone could miss one that passed quickly.
    bool saw(int state) const { return std::find(states.begin(), states.end(), state) != states.end(); }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;
    // Entries at the same index belong to the same report: the state passed in and the state read
    // back during that call.
    std::vector<int> states, statesRead;

private:
    UsbDfu& dfu;
};

// Steps the simulated procedure one state or chunk at a time and waits until the object under test
// has reported what the driver now says, so every intermediate state is seen.
class SteppedDfu
{
public:
    // With 1 as the first argument the procedure waits for UACSIM_DfuStep; with 0 it runs on by
    // itself. Construct this before starting, so that no state goes by unobserved.
    SteppedDfu(UsbDfu& d, DfuRecorder& r) : dfu(d), recorder(r) { UACSIM_SetDfuPacing(1, 20); }

    // Returns false when the report did not come.
    bool step()
    {
        UACSIM_DfuStep(1);
        return settle();
    }

    // Waits until what the driver says now was reported.
    bool settle()
    {
        std::uint32_t state = 0, done = 0, total = 0;
        TUSBAUDIO_GetDfuStatus(&state, &done, &total, nullptr);
        // States 0 to 5 are reported as they are and anything above as 6: a driver state of 3 is
        // expected as 3, a 7 as 6.
        const int reported = state <= 5 ? (int) state : 6;
        return testsupport::pumpUntil(
            [&]
            {
                // Seeing "finished", the object ends the procedure and the driver goes idle, which
                // it reports at once: a busy machine may deliver both in one turn of the loop.
                const bool stateSeen = !recorder.states.empty() &&
                                       (recorder.states.back() == reported || (reported == 5 && recorder.saw(5)));
                // Byte counts matter only in state 3 and once they have left 0. If the driver says
                // 1000 and the last report was 750, the wait goes on.
                const bool progressSeen =
                    state != 3 || done == 0 || (!recorder.progress.empty() && recorder.progress.back().first == done);
                return stateSeen && progressSeen;
            });
    }

    // Settles before the first step so that the starting state is reported and not overtaken. The
    // wanted state is looked for after each step, in the whole history. A report that does not
    // come, or maxSteps used up, gives false instead of an endless loop.
    bool runUntilState(int wanted, int maxSteps = 200)
    {
        if (!settle())
            return false;
        for (int i = 0; i < maxSteps; ++i)
        {
            if (!step())
                return false;
            if (recorder.saw(wanted))
                return true;
        }
        return false;
    }

private:
    UsbDfu& dfu;
    DfuRecorder& recorder;
};

// What the device list tells while a procedure runs: removals, and arrivals with the release and
// driver handle the arriving device has.
class BusRecorder : public UsbDevices::Listener
{
public:
    explicit BusRecorder(UsbDevices& d) : devices(d) { devices.addListener(this); }
    ~BusRecorder() override { devices.removeListener(this); }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    void deviceAdded(UsbDevice* device) override
    {
        // The release is written in hexadecimal without leading zeros, so 0x0200 becomes "added
        // 200".
        events.push_back("added " + juce::String::toHexString(device->getImpl().getReleaseNumber()));
        arrivalHandle = device->getImpl().getHandle();
    }
    void deviceRemoved(UsbDevice*) override { events.push_back("removed"); }

    std::vector<juce::String> events;
    void* arrivalHandle = nullptr;

private:
    UsbDevices& devices;
};

// The release put into the image is the one the device should show once it runs that image.
juce::MemoryBlock firmwareImage(std::uint16_t release, std::uint32_t size)
{
    juce::MemoryBlock image(size);
    UACSIM_MakeFirmwareImage(release, static_cast<std::uint8_t*>(image.getData()), size);
    return image;
}
} // namespace

TEST_F(SimDriverTest, DownloadReportsEveryStateAndDistinctProgress)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);
    dfu.getImage() = firmwareImage(0x0200, 5000);
    SteppedDfu stepped(dfu, recorder);

    ASSERT_EQ(dfu.getImpl().startDownload(), 0);
    ASSERT_TRUE(stepped.runUntilState(5));
    // Guards the ranges below: begin() + 5 on a shorter vector would be undefined.
    ASSERT_GE(recorder.states.size(), 5u);
    // Only the first five are compared, because the idle report of 0 may already have followed the
    // 5.
    EXPECT_EQ(std::vector<int>(recorder.states.begin(), recorder.states.begin() + 5),
              (std::vector<int>{1, 2, 3, 4, 5}));
    // A listener woken by the news reads the new state, not the one before it.
    EXPECT_EQ(std::vector<int>(recorder.statesRead.begin(), recorder.statesRead.begin() + 5),
              (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_FALSE(recorder.progress.empty());
    // Each count must be greater than the one before, so a repeated value fails as well as a
    // falling one.
    for (std::size_t i = 1; i < recorder.progress.size(); ++i)
        EXPECT_GT(recorder.progress[i].first, recorder.progress[i - 1].first) << "only changed byte counts";
    EXPECT_EQ(recorder.progress.back().second, 5000u);
    EXPECT_GE(recorder.progress.size(), 10u) << "progress is read while the state is 3";
    int state = -1;
    dfu.getImpl().getState(state);
    EXPECT_EQ(state, 5);

    // The finished procedure was ended: the driver goes idle, which stops the timer and is told,
    // while the object keeps answering 5.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.states.back() == 0; }));
    dfu.getImpl().getState(state);
    EXPECT_EQ(state, 5);
    EXPECT_FALSE(dynamic_cast<UsbDfuImpl&>(dfu.getImpl()).isWatching());
    EXPECT_EQ(UACSIM_Reboot(id, -1), 0);
    // The list changes through the message loop, so the condition is polled. Requiring exactly one
    // device also rules out the old entry lingering beside the new one.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            auto all = devices->getAllDevices();
            return all.size() == 1 && all[0]->getImpl().getReleaseNumber() == 0x0200;
        }))
        << "the device runs the downloaded release";
}

TEST_F(SimDriverTest, DownloadTakesTheDeviceOffTheBusAndItReturnsWithTheNewReleaseOnANewHandle)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    // The program uses the device, then closes it before the download, as the window manager does.
    ASSERT_EQ(device->getImpl().open(), 0);
    // Kept after the close, to ask the driver about it later and to compare it with the handle of
    // the returning device.
    void* const oldHandle = device->getImpl().getHandle();
    ASSERT_EQ(device->getImpl().close(), 0);
    // Attached after the first arrival, so the events hold only what the download causes.
    BusRecorder bus(*devices);
    UsbDfu dfu(device);
    DfuRecorder recorder(dfu);
    dfu.getImage() = firmwareImage(0x0200, 5000);
    UACSIM_SetDfuPacing(1, 20);

    ASSERT_EQ(dfu.getImpl().startDownload(), 0);
    // State 1 must have been heard before the step, or the driver could move on to 2 before it is
    // reported.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.saw(1); }));
    UACSIM_DfuStep(1);
    // Waits for both reports, since the removal and the state may come in either order.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !bus.events.empty() && recorder.saw(2); }))
        << "entering download mode";
    EXPECT_EQ(bus.events, std::vector<juce::String>{"removed"});
    EXPECT_TRUE(devices->getDevices(0x2708, 4).isEmpty());
    TUsbAudioDeviceProperties properties;
    EXPECT_EQ(TUSBAUDIO_GetDeviceProperties(oldHandle, &properties), TSTATUS_DEVICE_NOT_CONNECTED);

    // The procedure goes on without the device on the bus; it comes back as download mode ends.
    UACSIM_SetDfuPacing(0, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.saw(5) && bus.events.size() == 2; }));
    EXPECT_EQ(bus.events, (std::vector<juce::String>{"removed", "added 200"}));
    EXPECT_TRUE(recorder.saw(3)) << "the download, with the device away";
    EXPECT_FALSE(recorder.saw(6));
    // Fetched again from the list, because the earlier pointer stood for the device that was
    // removed.
    auto* returned = onlyDevice(*devices);
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->getImpl().getReleaseNumber(), 0x0200);
    EXPECT_NE(bus.arrivalHandle, oldHandle);
    ASSERT_EQ(returned->getImpl().open(), 0);
    EXPECT_NE(returned->getImpl().getHandle(), oldHandle);
    EXPECT_EQ(returned->getImpl().close(), 0);
}

// The failure falls in state 3, so 4 and 5 must be absent. The whole list is compared here, so a
// repeated state would fail too.
TEST_F(SimDriverTest, FailureDuringTheProcedureIsReportedAsSix)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);
    dfu.getImage() = firmwareImage(0x0200, 5000);
    SteppedDfu stepped(dfu, recorder);
    UACSIM_SetDfuFailure(1000);

    ASSERT_EQ(dfu.getImpl().startDownload(), 0);
    ASSERT_TRUE(stepped.runUntilState(6));
    EXPECT_EQ(recorder.states, (std::vector<int>{1, 2, 3, 6}));
    int state = -1;
    dfu.getImpl().getState(state);
    EXPECT_EQ(state, 6);
}

// Two UsbDfu objects share one device, and the second must notice the procedure the first one
// started. With no step made, the download stays unfinished while the revert is tried.
TEST_F(SimDriverTest, RevertWhileAProcedureRunsIsRefusedWithoutTheDriver)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu download(onlyDevice(*devices));
    download.getImage() = firmwareImage(0x0200, 5000);
    UACSIM_SetDfuPacing(1, 20);
    ASSERT_EQ(download.getImpl().startDownload(), 0);

    UsbDfu revert(onlyDevice(*devices));
    // The results keep two reasons apart: 13 when a procedure is running, 12 when the status
    // cannot be read. A call count of 0 shows that the first refusal came before the driver was
    // asked to revert.
    EXPECT_EQ(revert.getImpl().revertToFactoryImage(), 13);
    EXPECT_EQ(UACSIM_GetCallCount("StartDfuRevertToFactoryImage"), 0u);

    UacSimFault refuse{"GetDfuStatus", 0, -1, -1, UACSIM_FAULT_REFUSE, 0, 0, 0, 1, 0};
    UACSIM_AddFault(&refuse);
    EXPECT_EQ(revert.getImpl().revertToFactoryImage(), 12) << "the state cannot be read";
}

// No image is set, as a revert needs none from the program. Its success is judged by the release
// the device shows after the reboot.
TEST_F(SimDriverTest, RevertToTheFactoryImage)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);
    SteppedDfu stepped(dfu, recorder);
    ASSERT_EQ(dfu.getImpl().revertToFactoryImage(), 0);
    ASSERT_TRUE(stepped.runUntilState(5));
    ASSERT_EQ(UACSIM_Reboot(id, -1), 0);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            auto all = devices->getAllDevices();
            return all.size() == 1 && all[0]->getImpl().getReleaseNumber() == UACSIM_FACTORY_RELEASE;
        }));
}

TEST_F(SimDriverTest, UploadFillsTheImageWithTheReportedSize)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);
    SteppedDfu stepped(dfu, recorder);
    ASSERT_EQ(dfu.getImpl().startUpload(), 0);
    ASSERT_TRUE(stepped.runUntilState(5));
    ASSERT_FALSE(recorder.progress.empty());
    // Each progress entry is a pair of bytes done and total, so second is the total.
    const auto size = recorder.progress.back().second; // the image size the driver announced
    ASSERT_GT(size, 16u);
    EXPECT_EQ(dfu.getImage().getSize(), size);
    EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(dfu.getImage().getData()), 8), "UACSIMFW");
}

// The procedure itself still reaches 5; only the image is turned down and stays empty. The
// announced 4294967280 is 16 below 2^32, so adding 16 to it in 32 bits would wrap to 0.
TEST_F(SimDriverTest, HugeAnnouncedUploadIsRefused)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);
    SteppedDfu stepped(dfu, recorder);
    // Set before the upload starts, so that the size is already wrong when it is first announced.
    UACSIM_SetQuirks(UACSIM_QUIRK_HUGE_UPLOAD_SIZE);
    DiagnosticLines lines;
    ASSERT_EQ(dfu.getImpl().startUpload(), 0);
    ASSERT_TRUE(stepped.runUntilState(5));
    EXPECT_EQ(dfu.getImage().getSize(), 0u);
    EXPECT_EQ(lines.count("Firmware image of 4294967280 bytes refused."), 1);
}

// Covers two refusals with the same result of 2: one made before the driver is called, one made by
// the driver. In neither case may a listener hear a state or progress.
TEST_F(SimDriverTest, RefusedStartsCallNoListener)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    UsbDfu dfu(onlyDevice(*devices));
    DfuRecorder recorder(dfu);

    {
        DiagnosticLines lines;
        // Taken as a baseline, so the check holds whatever the counter stood at before.
        const auto loads = UACSIM_GetCallCount("LoadFirmwareImageFromBuffer");
        EXPECT_EQ(dfu.getImpl().startDownload(), 2) << "an empty image is no image";
        EXPECT_EQ(UACSIM_GetCallCount("LoadFirmwareImageFromBuffer"), loads) << "the driver is not asked";
        EXPECT_EQ(lines.count("No firmware image to download."), 1);
    }

    dfu.getImage() = firmwareImage(0x0200, 5000);
    UacSimFault refuse{"StartDfuDownload", 0, -1, -1, UACSIM_FAULT_REFUSE, 0, TSTATUS_BUSY, 0, 1, 0};
    UACSIM_AddFault(&refuse);
    DiagnosticLines lines;
    EXPECT_EQ(dfu.getImpl().startDownload(), 2);
    // The driver's own text for the status must reach the diagnostic lines, since the result of 2
    // does not tell this refusal from the empty image.
    EXPECT_EQ(lines.count(TUSBAUDIO_StatusCodeStringA(TSTATUS_BUSY)), 1);
    // Gives a notification that was queued by mistake time to arrive before the recorder is
    // checked for silence.
    testsupport::pumpFor(50);
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_TRUE(recorder.progress.empty());
}
