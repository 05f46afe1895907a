// The firmware update window's run on the simulated driver: the download to COMPLETE with its
// progress, the driver's failure, the failures before the download, the wait for the device, the
// revert, the buttons that are ignored while the run works, and the overall time limit.
#include "FirmwareTestSupport.h"

#include <algorithm>
#include <set>

using namespace firmwaretest;

namespace
{
using FirmwareRun = FirmwareFixture;

// Runs the whole update once in each panel style on the same plugged device. The simulator's call
// counts go on from the first style to the second, while the dialogue, the owner's counters and
// the run's clock are renewed at the end of each pass.
TEST_F(FirmwareRun, UpdateDownloadsTheImageToCompleteWithProgressInBothStyles)
{
    UACSIM_SetDfuPacing(0, 10); // about half a second: the bar is seen moving
    for (const int style : {0, 1})
    {
        SCOPED_TRACE(style);
        makeDialogue(imageFile(0x0203).getFullPathName(), style);
        // Written on the run's thread and read here, hence atomic.
        std::atomic<int> timeBeforeDownload{0};
        const auto startsBefore = UACSIM_GetCallCount("StartDfuDownload");
        // Keeps the run's time of the last wait that ended before the download was started; waits
        // during the download leave it alone.
        atRunTime = [&](int now)
        {
            if (UACSIM_GetCallCount("StartDfuDownload") == startsBefore)
                timeBeforeDownload = now;
        };
        EXPECT_EQ(juce::String("Uac Firmware update monitor"), dialogue->getThreadName());
        EXPECT_EQ(juce::String("Update Firmware"), dialogue->getName());
        EXPECT_EQ(400, panel().getWidth());
        EXPECT_FALSE(panel().getOkButton().isVisible());

        // triggerClick only posts the click, so messages must be pumped before its effect can be
        // seen.
        panel().getUpdateButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return owner.starting == 1; }));
        EXPECT_EQ(juce::String("INITIALISING"), panel().getProgressText());
        EXPECT_FALSE(panel().getUpdateButton().isEnabled());
        EXPECT_FALSE(panel().getCancelButton().isEnabled());

        // The bar moves through the download: values between 0 and 1 are shown on the way.
        std::set<double> seen;
        // Samples the bar on each pass of the pump until the run has ended. The set keeps distinct
        // values only, so the count below needs three different positions strictly between empty
        // and full, not one position seen three times.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&]
            {
                seen.insert(panel().getProgress());
                return runEnded();
            }));
        EXPECT_EQ(FirmwareUpdateDialogue::complete, dialogue->getPhase());
        EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](double p) { return p > 0.0 && p < 1.0; }), 3);
        // The run's thread may have finished before the panel is brought up to date, so the text
        // gets its own wait.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "COMPLETE"; }));
        EXPECT_TRUE(panel().getOkButton().isVisible());
        EXPECT_FALSE(panel().getUpdateButton().isVisible());
        EXPECT_FALSE(panel().getCancelButton().isEnabled());
        // OK takes the exact place of the hidden Update button.
        EXPECT_EQ(panel().getUpdateButton().getBounds(), panel().getOkButton().getBounds());
        EXPECT_DOUBLE_EQ(1.0, dialogue->getProgress());
        // Found at the first look-up, 2 s into the run.
        EXPECT_EQ(2000, timeBeforeDownload.load());
        // The count is cumulative: 1 after style 0 and 2 after style 1.
        EXPECT_EQ((uint32_t) style + 1, UACSIM_GetCallCount("StartDfuDownload"));

        // OK closes the window.
        panel().getOkButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return owner.closed == 1; }));
        EXPECT_FALSE(dialogue->isVisible());
        // Without this the next pass would find starting already at 1 and not wait for its own
        // click.
        owner = {};
        // The dialogue goes before the callback is cleared, so no run can still be calling it. The
        // callback must be cleared in turn because it refers to variables of this pass.
        dialogue.reset();
        atRunTime = nullptr;
        runTime = 0;
        // The device runs the new release once it restarts.
        const auto reboots = UACSIM_Reboot(deviceId, -1);
        ASSERT_EQ(0, reboots);
        // The device may be absent from the list while it restarts, so the null check has to come
        // before its release is read.
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return device() != nullptr && (*device())->getReleaseNumber() == 0x0203; }));
    }
}

TEST_F(FirmwareRun, AnImageTheDeviceRejectsEndsInFailedWithOk)
{
    const auto file = folder.get().getChildFile("foreign.bin");
    // 21 characters repeated 3000 times give 63000 bytes, about the size of the usual 64 KiB
    // image. The file is therefore turned down for its content by the device, not for its size
    // when it is loaded.
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("not a firmware image ", 3000)));
    makeDialogue(file.getFullPathName());
    panel().getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
    EXPECT_EQ(juce::String("Firmware update failed"), dialogue->getFailureText());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
    EXPECT_TRUE(panel().getOkButton().isVisible());
    EXPECT_FALSE(panel().getUpdateButton().isVisible());
    // The strict device said why; the test expected it.
    ASSERT_EQ(1u, refusals().size());
    EXPECT_NE(std::string::npos, refusals()[0].find("UACSIMFW"));
    // TearDown expects an empty list of refusals, so the expected one has to be taken out here.
    UACSIM_ClearRefusals();
    panel().getOkButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return owner.closed == 1; }));
}

TEST_F(FirmwareRun, ADownloadFailingMidwayShowsFailed)
{
    // The failure comes at 20000 of the image's 65536 bytes, about 0.31 of the way. The bar must
    // therefore stop above 0 and below 0.5, and it keeps that position when FAILED is shown.
    UACSIM_SetDfuFailure(20000);
    UACSIM_SetDfuPacing(0, 20); // slow enough for the status timer to see the bytes move
    makeDialogue(imageFile(0x0203).getFullPathName());
    panel().getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
    EXPECT_EQ(FirmwareUpdateDialogue::failed, dialogue->getPhase());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
    EXPECT_GT(panel().getProgress(), 0.0);
    EXPECT_LT(panel().getProgress(), 0.5);
}

// Six paths that cannot be loaded must give the same failure text and leave a window that can be
// closed with OK.
TEST_F(FirmwareRun, FilesThatAreNoImageFailBeforeAnythingReachesTheDriver)
{
    const auto empty = folder.get().getChildFile("empty.bin");
    ASSERT_TRUE(empty.create().wasOk());
    const auto huge = folder.get().getChildFile("huge.bin");
    {
        juce::FileOutputStream out(huge);
        ASSERT_TRUE(out.openedOk());
        // Writing one byte at this offset makes the file maxImageBytes + 1 long, the smallest size
        // over the limit. The enclosing block closes the stream, so the file is complete before
        // the dialogue reads it.
        ASSERT_TRUE(out.setPosition(FirmwareUpdateDialogue::maxImageBytes));
        out.writeByte(1);
    }
    const struct
    {
        const char* what;
        juce::String path;
    } cases[] = {{"a folder", folder.get().getFullPathName()},
                 {"an empty file", empty.getFullPathName()},
                 {"a file larger than any image", huge.getFullPathName()},
                 {"a missing file", folder.get().getChildFile("missing.bin").getFullPathName()},
                 {"a relative path", "firmware.bin"},
                 {"no path", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeDialogue(c.path);
        panel().getUpdateButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
        EXPECT_EQ(juce::String("Could not load firmware file."), dialogue->getFailureText());
        // Not left at "INITIALISING" with both buttons disabled: OK closes.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
        ASSERT_TRUE(panel().getOkButton().isVisible());
        panel().getOkButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return owner.closed == 1; }));
        // Clears the closed count, or the wait for OK in the next case would be met before its
        // click.
        owner = {};
        dialogue.reset();
    }
    // Checked after the loop, so the zeros cover the six cases together.
    EXPECT_EQ(0u, UACSIM_GetCallCount("LoadFirmwareImageFromBuffer"));
    EXPECT_EQ(0u, UACSIM_GetCallCount("StartDfuDownload"));
}

// The look-ups come at 2, 3 and so on up to 11 seconds of the run's own time, which makes ten. A
// device back at 2000 ms is found by the first and one back at 11000 ms by the last, while 12000
// ms is not reached because the run has given up at 11000.
TEST_F(FirmwareRun, TheDeviceIsLookedForTenTimesOneSecondApart)
{
    // The device leaves before the run and comes back at a time of the run's own clock.
    const struct
    {
        int backAtMs;
        bool found;
    } cases[] = {{2000, true}, {11000, true}, {12000, false}}; // 12 s: after the last look-up
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.backAtMs);
        makeDialogue(imageFile(0x0203).getFullPathName());
        // Unplugged only after the dialogue was made, since makeDialogue hands it the listed
        // device.
        ASSERT_EQ(0, UACSIM_Unplug(deviceId));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return device() == nullptr; }));
        std::atomic<bool> plugged{false};
        // Plugged before the look-up that follows the wait ending at that time, and listed
        // before the run looks.
        atRunTime = [&](int now)
        {
            // This is called after each wait, so the exchange makes sure that only one interface
            // is plugged, at the first wait that reaches the time.
            if (now >= c.backAtMs && !plugged.exchange(true))
            {
                deviceId = UACSIM_PlugDefault();
                // Holds up the run's thread for at most 2000 * 5 ms, or 10 seconds, while the
                // test's thread goes on pumping messages so that the list can take up the device.
                for (int i = 0; i < 2000 && device() == nullptr; ++i)
                    juce::Thread::sleep(5);
            }
        };
        panel().getUpdateButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
        // The run's thread has ended by now, so the callback can be dropped before the variables
        // it refers to go out of scope.
        atRunTime = nullptr;
        if (c.found)
            EXPECT_EQ(FirmwareUpdateDialogue::complete, dialogue->getPhase()) << dialogue->getFailureText();
        else
        {
            EXPECT_EQ(juce::String("Could not find device."), dialogue->getFailureText());
            EXPECT_EQ(11000, runTime.load());
            ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
            EXPECT_TRUE(panel().getOkButton().isVisible());
        }
        dialogue.reset();
        runTime = 0;
        // In the last case the callback did not get as far as plugging the device, so it is put
        // back here for the wait below.
        if (!plugged)
            deviceId = UACSIM_PlugDefault();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return device() != nullptr; }));
    }
}

TEST_F(FirmwareRun, CloseAndASecondUpdateAreIgnoredWhileTheRunWorks)
{
    UACSIM_SetDfuPacing(1, 20); // the download moves only when the test steps it
    makeDialogue(imageFile(0x0203).getFullPathName());
    panel().getUpdateButton().triggerClick();
    // Waits for the driver call itself, so the clicks below arrive while a download is really
    // under way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return UACSIM_GetCallCount("StartDfuDownload") == 1; }));
    EXPECT_EQ(FirmwareUpdateDialogue::downloading, dialogue->getPhase());
    // The handlers are called directly because the buttons are disabled during the run; the
    // dialogue must ignore them by its own phase.
    dialogue->firmwareCloseClicked();
    dialogue->firmwareUpdateClicked();
    dialogue->userTriedToCloseWindow();
    // Gives a close or a second start time to show itself before the counters are read.
    testsupport::pumpFor(100);
    EXPECT_EQ(0, owner.closed);
    EXPECT_EQ(1, owner.starting);
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_EQ(1u, UACSIM_GetCallCount("StartDfuDownload"));

    // Lets the held download run on by itself to its end.
    UACSIM_SetDfuPacing(0, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
    EXPECT_EQ(FirmwareUpdateDialogue::complete, dialogue->getPhase());
    // After the end Update is hidden, and clicking it (as the keyboard might) closes.
    dialogue->firmwareUpdateClicked();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return owner.closed == 1; }));
}

TEST_F(FirmwareRun, TheRevertComesFirstWhenTheProductAsksForIt)
{
    makeDialogue(imageFile(0x0204).getFullPathName(), 1, true);
    // The revert's own progress is not shown: the bar starts with the download.
    std::vector<double> beforeDownload;
    panel().getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            // Collects the bar's positions only until the download starts. Those taken during the
            // revert must be 0, otherwise the bar would fill for the revert and then jump back for
            // the download.
            if (UACSIM_GetCallCount("StartDfuDownload") == 0)
                beforeDownload.push_back(panel().getProgress());
            return runEnded();
        }));
    EXPECT_EQ(FirmwareUpdateDialogue::complete, dialogue->getPhase()) << dialogue->getFailureText();
    // The product's request leads to exactly one revert, and the update still completes after it.
    EXPECT_EQ(1u, UACSIM_GetCallCount("StartDfuRevertToFactoryImage"));
    for (const auto value : beforeDownload)
        EXPECT_EQ(0.0, value);
}

// A revert can fail in two places, each with its own text: the driver may refuse to start it, or
// it may start and then break off on the device. In both cases the new image must not be sent.
TEST_F(FirmwareRun, ARevertThatFailsEndsTheRun)
{
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    } cases[] = {
        {"refused by the driver",
         []
         {
             UacSimFault fault{};
             fault.operation = "StartDfuRevertToFactoryImage";
             fault.kind = UACSIM_FAULT_REFUSE;
             fault.entity = fault.selector = -1;
             // A count of -1 and no particular entity or selector: the refusal is not tied to one
             // call and is lifted by ClearFaults at the end of the case.
             fault.count = -1;
             UACSIM_AddFault(&fault);
         },
         "Could not restore to factory image"},
        {"failing on the device", [] { UACSIM_SetDfuFailure(1); }, "Revert to factory image did not complete"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Arranged before the run is started, so that the revert meets the failure.
        c.arrange();
        makeDialogue(imageFile(0x0204).getFullPathName(), 0, true);
        panel().getUpdateButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
        EXPECT_EQ(juce::String(c.text), dialogue->getFailureText());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
        EXPECT_EQ(0u, UACSIM_GetCallCount("StartDfuDownload"));
        dialogue.reset();
        // Without this the driver would still refuse the revert in the second case, which needs it
        // to start.
        UACSIM_ClearFaults();
    }
}

TEST_F(FirmwareRun, ADriverThatNeverFinishesFailsAtTheTimeLimit)
{
    UACSIM_SetDfuPacing(1, 20); // never stepped
    // The limit is static and would carry over into later tests, so the old value is kept and put
    // back once the run has ended.
    const int previous = FirmwareUpdateDialogue::getRunTimeLimitMinutes();
    FirmwareUpdateDialogue::setRunTimeLimitMinutes(1);
    makeDialogue(imageFile(0x0203).getFullPathName());
    panel().getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runEnded(); }));
    FirmwareUpdateDialogue::setRunTimeLimitMinutes(previous);
    EXPECT_EQ(juce::String("Firmware update timed out"), dialogue->getFailureText());
    // One minute is 60000 ms of the run's own time, and the run may overshoot by one wait of 1000
    // ms. In real time the waits are cut to a five-hundredth, so the minute passes in a fraction
    // of a second.
    EXPECT_LE(runTime.load(), 61000);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel().getProgressText() == "FAILED"; }));
    EXPECT_TRUE(panel().getOkButton().isVisible());
}

// The run reports 0 before any bytes have moved, and INITIALISING has to stay readable until then.
// The first positive value clears the text.
TEST_F(FirmwareRun, AProgressOfZeroKeepsTheTextAndAPositiveOneClearsIt)
{
    for (const int style : {0, 1})
    {
        // No path is needed: Update is not clicked, so no run starts and the panel is driven
        // directly.
        makeDialogue({}, style);
        panel().showInitialising();
        panel().setProgress(0.0);
        EXPECT_EQ(juce::String("INITIALISING"), panel().getProgressText());
        panel().setProgress(0.25);
        EXPECT_EQ(juce::String(), panel().getProgressText());
        EXPECT_DOUBLE_EQ(0.25, panel().getProgress());
        dialogue.reset();
    }
}
} // namespace
