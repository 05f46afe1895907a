// One firmware update from the Update click to COMPLETE in the modern update window, on the
// simulated driver with its real waits, for images of 256 KB and 4 MB and the driver paced at 20
// and 100 ms per step. Reported: the run's wall time against the driver's own time (from the
// procedure's start to its end, as the driver reports its state), the time to load the file,
// and the longest stall of the message thread during the run. The run's own waits (1 s before
// the first device look-up, 1 s per look-up, then the driver's state read every second) make
// its bound the driver's time + 2 s + one 1 s poll.
#include "MedianTiming.h"
#include "MessageLoop.h"
#include "MessageThreadProbe.h"
#include "firmware/FirmwareUpdateDialogue.h"
#include "views/KivoModernLookAndFeel.h"

#include <UacLib/DriverLocator.h>
#include <UacLib/UsbDevices.h>
#include <UacSimControl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr int runsPerCase = 3;
constexpr double waitsMs = 2.0 * FirmwareUpdateDialogue::pollMs;

using bench::pumpUntil;

int driverDfuState()
{
    char reply[512] = {};
    UACSIM_Command("dfu status", reply, sizeof reply);
    const char* state = std::strstr(reply, "state=");
    return state != nullptr ? std::atoi(state + 6) : -1;
}

// Watches the driver's procedure state every millisecond: the driver's own time is from the
// first busy state (starting to leaving download mode) to the first state after them (finished,
// or idle again once the run has ended the procedure).
class DriverClock : public juce::Thread
{
public:
    DriverClock() : juce::Thread("driver clock") {}
    ~DriverClock() override { stopThread(1000); }

    void run() override
    {
        double started = 0;
        while (!threadShouldExit())
        {
            const int state = driverDfuState();
            const double now = juce::Time::getMillisecondCounterHiRes();
            const bool busy = state >= 1 && state <= 4;
            if (started == 0 && busy)
                started = now;
            if (started != 0 && !busy)
            {
                driverMs = now - started;
                endedAt = now;
                return;
            }
            juce::Thread::sleep(1);
        }
    }

    std::atomic<double> driverMs{0}, endedAt{0};
};

struct RunFigures
{
    // endSeenMs: from the driver's end to the run's end (the run learns of it at once, or at its
    // next poll).
    double wallMs = 0, driverMs = 0, endSeenMs = 0, stallMs = 0;
};

juce::File writeImage(const juce::File& folder, uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    UACSIM_MakeFirmwareImage(0x0203, bytes.data(), size);
    auto file = folder.getChildFile("firmware-" + juce::String(size / 1024) + "k.bin");
    return file.replaceWithData(bytes.data(), bytes.size()) ? file : juce::File();
}

// One run from the Update click to COMPLETE on a freshly plugged interface; false when it fails.
bool runOnce(const juce::File& image, uint32_t stepMs, RunFigures& figures)
{
    UACSIM_Reset();
    UACSIM_SetDfuPacing(0, stepMs);
    UacLib::UsbDevices devices(UacLib::DriverLocator::defaultPlaces());
    UACSIM_PlugDefault();
    auto device = [&] { return devices.getDevices(UACSIM_DEFAULT_VENDOR_ID, UACSIM_DEFAULT_PRODUCT_ID).getFirst(); };
    if (!pumpUntil([&] { return device() != nullptr; }, 10000))
    {
        std::fprintf(stderr, "the simulated interface is not listed\n");
        return false;
    }
    bool ok = false;
    {
        FirmwareUpdateDialogue dialogue(image.getFullPathName(), device(), 1, false, &devices);
        dialogue.setVisible(true);
        pumpUntil([] { return false; }, 200); // the window is on screen before the clock starts

        DriverClock clock;
        clock.startThread();
        bench::MessageThreadProbe probe;
        probe.startThread();
        const double start = juce::Time::getMillisecondCounterHiRes();
        dialogue.getPanel()->getUpdateButton().triggerClick();
        const bool ended = pumpUntil(
            [&]
            {
                const auto phase = dialogue.getPhase();
                return (phase == FirmwareUpdateDialogue::complete || phase == FirmwareUpdateDialogue::failed) &&
                       !dialogue.isThreadRunning();
            },
            120000);
        const double end = juce::Time::getMillisecondCounterHiRes();
        figures.wallMs = end - start;
        probe.stopThread(1000);
        pumpUntil([] { return false; }, 50);
        figures.stallMs = probe.worst;
        clock.stopThread(1000);
        figures.driverMs = clock.driverMs.load();
        figures.endSeenMs = end - clock.endedAt.load();
        ok = ended && dialogue.getPhase() == FirmwareUpdateDialogue::complete;
        if (!ok)
            std::fprintf(stderr, "the run did not complete: %s\n", dialogue.getFailureText().toRawUTF8());
    }
    pumpUntil([] { return false; }, 100);
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    KivoModernLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("firmware_run_bench", {}, false);
    folder.createDirectory();
    int result = 0;
    {
        const uint32_t sizes[] = {256 * 1024, 4 * 1024 * 1024};
        std::printf("file load (median of 20):\n");
        for (const auto size : sizes)
        {
            const auto file = writeImage(folder, size);
            bool loaded = true;
            const double ms = bench::medianMilliseconds(
                20,
                [&]
                {
                    juce::MemoryBlock image;
                    loaded = FirmwareUpdateDialogue::loadImage(file.getFullPathName(), image) && loaded;
                });
            std::printf("  %5u KB  %7.2f ms%s\n", size / 1024, ms, loaded ? "" : "  (failed)");
            if (!loaded)
                result = 1;
        }

        std::printf("Update to COMPLETE (median of %d runs; stall: the longest of them; end seen: from the "
                    "driver's end to the run's, each run):\n",
                    runsPerCase);
        std::printf("  %7s %9s %11s %11s %11s %14s  %s\n", "image", "step", "wall", "driver", "bound", "longest stall",
                    "end seen");
        for (const auto size : sizes)
            for (const uint32_t stepMs : {20u, 100u})
            {
                const auto file = writeImage(folder, size);
                std::vector<double> wall, driver, endSeen;
                double stall = 0;
                for (int i = 0; i < runsPerCase; ++i)
                {
                    RunFigures f;
                    if (!runOnce(file, stepMs, f))
                    {
                        result = 1;
                        break;
                    }
                    wall.push_back(f.wallMs);
                    driver.push_back(f.driverMs);
                    endSeen.push_back(f.endSeenMs);
                    stall = std::max(stall, f.stallMs);
                }
                if (wall.empty())
                    continue;
                const double w = median(wall), d = median(driver);
                const double bound = d + waitsMs + FirmwareUpdateDialogue::pollMs;
                juce::StringArray seen;
                for (const auto ms : endSeen)
                    seen.add(juce::String(juce::roundToInt(ms)));
                std::printf("  %4u KB %6u ms %8.0f ms %8.0f ms %8.0f ms %11.1f ms  %s ms%s\n", size / 1024, stepMs, w,
                            d, bound, stall, seen.joinIntoString(" / ").toRawUTF8(),
                            w <= bound ? "" : "  (over the bound)");
            }
    }
    UACSIM_Reset();
    folder.deleteRecursively();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return result;
}
