// Busy fraction and longest stall of the message thread with the modern mixer window open and its
// meters running on a simulated interface whose meters move. A probe thread posts a message every
// millisecond; the share of probes that wait more than half a millisecond estimates how much of
// the time the message thread is busy, and the longest wait is its longest stall. Then the same
// for the classic window of the test product, with its whole-window paint and the style switch
// to modern and back.
#include "ConsoleWindow.h"

#include "ClassicTestViews.h"
#include "TestProductDefinition.h"
#include "views/KivoLookAndFeel.h"

#include "KivoProduct/ProductFactory.h"
#include "MessageThreadProbe.h"
#include "mixer/DravikModernViews.h"
#include "mixer/ModernWindowContent.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"

#include <UacLib/DriverApi.h>
#include <UacLib/UacTopology.h>
#include <UacLib/UsbDeviceImpl.h>
#include <UacSimControl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace
{
// Processor time the calling thread has used, user and system time together: 1 s and 250,000 µs
// give 1250.0 ms. RUSAGE_THREAD leaves other threads out, so both readings of a measurement have
// to come from the message thread.
double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Results of one measurement. The two fractions are shares of 1 and are multiplied by 100 where
// they are printed; the stall is in milliseconds.
struct Figures
{
    double cpuFraction = 0;
    double busyFraction = 0;
    double worstStallMs = 0;
    int probes = 0;
};

// Must run on the message thread: it dispatches the messages itself for the given time while the
// probe thread posts into the queue. The processor share therefore includes the small cost of the
// probe's own callbacks, which the idle run in main shows on its own.
Figures measure(int seconds)
{
    bench::MessageThreadProbe probe;
    probe.startThread();
    const double cpuBefore = threadCpuMs();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(seconds * 1000);
    // Both clocks are read before the probe is stopped, so the wait for its thread and the 50 ms
    // of draining below do not enter the processor share.
    const double cpu = threadCpuMs() - cpuBefore;
    const double wall = juce::Time::getMillisecondCounterHiRes() - wallBefore;
    probe.stopThread(1000);
    // The probe thread no longer posts, but its last messages may still be queued. They are
    // delivered here while the alive flag is still true, so they count; clearing the flag first
    // would drop them, and with them perhaps the longest wait.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    *probe.alive = false;
    Figures f;
    f.cpuFraction = wall > 0 ? cpu / wall : 0.0;
    f.probes = probe.count;
    // With 1,000 probes delivered and 50 of them late the share is 0.05. If none was delivered it
    // is 0 rather than a division by zero.
    f.busyFraction = probe.count > 0 ? (double) probe.late / probe.count : 0.0;
    f.worstStallMs = probe.worst;
    return f;
}

// Arms one simulated fault on the driver's AudioControlRequestGet operation. The delay comes in
// two parts, so that 0.2 ms can be given as 0 ms and 200 µs. The callers pass a count of 1 for a
// single request and -1 for a fault that goes on until the faults are cleared.
void addFault(int kind, uint32_t delayMs, uint32_t delayUs, int count)
{
    UacSimFault fault{};
    fault.operation = "AudioControlRequestGet";
    fault.entity = -1;
    fault.selector = -1;
    fault.kind = kind;
    fault.delayMs = delayMs;
    fault.delayUs = delayUs;
    fault.count = count;
    UACSIM_AddFault(&fault);
}

// Opens the newest interface on the driver and parses it.
struct OpenedInterface
{
    std::unique_ptr<UsbDeviceImpl> device;
    // Built on the device held above. It is declared after the device so that it is also destroyed
    // before it.
    std::unique_ptr<UacLib::UacTopology> topology;

    bool open(const std::shared_ptr<const UacLib::driver::DriverApi>& api)
    {
        api->enumerateDevices();
        UacLib::driver::Handle handle = nullptr;
        // The highest index is taken as the newest interface, which is how the test product is
        // found while the interface plugged in main is still there. Without any interface the
        // index is -1 and the call returns false before anything is opened.
        const int index = (int) api->getDeviceCount() - 1;
        if (index < 0 || api->openDeviceByIndex((unsigned) index, &handle) != 0)
            return false;
        device = std::make_unique<UsbDeviceImpl>(api, handle, index);
        // The handle from the driver serves to construct the device object and is given back
        // before that object opens the interface through its own open().
        api->closeDevice(handle);
        device->open();
        topology = std::make_unique<UacLib::UacTopology>(device->getDevice());
        topology->parse();
        return true;
    }
    void close()
    {
        // The topology goes first because it was built on the open device. The null check below
        // lets this run after an open() that returned false, or twice.
        topology.reset();
        if (device != nullptr)
            device->close();
        device.reset();
    }
};

struct Timing
{
    double mean = 0.0, worst = 0.0;
    // Adds one sample's share of the mean, where "of" is the total number of samples planned. Ten
    // paints of 12 ms add 1.2 each and end at 12; the mean is right only after exactly that many
    // calls.
    void add(double ms, int of)
    {
        mean += ms / of;
        worst = juce::jmax(worst, ms);
    }
};

// The test product's classic window with its meters moving: whole-window paint, the style switch
// as the window manager does it (state kept, window closed, the style's look made, a window of the
// other style opened with the state and shown, then its first whole paint), and the message
// thread's busy share with the driver answering at once and after 0.2 ms per request.
int classicWindow(const std::shared_ptr<const UacLib::driver::DriverApi>& api)
{
    UacSimDeviceSpec spec{};
    spec.productId = testproduct::productId;
    spec.descriptorVariant = testproduct::descriptorVariant;
    // Plugged before open() enumerates the devices, so that the new interface is in the list when
    // the last index is taken.
    const auto id = UACSIM_Plug(&spec);
    UACSIM_SetMeterMode(id, UACSIM_METERS_SIGNAL);
    OpenedInterface opened;
    if (id <= 0 || !opened.open(api))
    {
        std::fprintf(stderr, "the simulated test product does not open\n");
        return 1;
    }
    // The facade lives outside the inner block: the views, the factory and the window refer to it
    // and are gone when the block ends, before the facade is released.
    auto facade = std::make_unique<OstridInterface>(*opened.topology, testproduct::testProductDefinition, nullptr);
    {
        testproduct::ClassicTestViews classicViews;
        DravikModernViews modernViews;
        dravikFactory factory(*facade);
        factory.setClassicViewMaker(&classicViews);
        factory.setModernViewMaker(&modernViews);
        std::unique_ptr<juce::LookAndFeel> look = std::make_unique<KivoLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel(look.get());
        auto window = std::make_unique<ConsoleWindow>(*facade, factory, nullptr, 0);
        juce::XmlElement shown("gui");
        // Opens the three input groups and sets a width of 1800 through the same saved-state path
        // the window uses, so the figures are taken on a well-filled window.
        for (auto* key : {"analogue-inputs-visible", "digital-inputs-visible", "daw-inputs-visible"})
            shown.setAttribute(key, 1);
        shown.setAttribute("window-width", 1800);
        window->getWindowContent()->restoreGuiState(shown);
        window->show();
        // Lets the first layout, drawing and meter updates happen before timing begins, so that
        // they do not count in the paint or stall figures.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);

        auto* content = window->getWindowContent();
        std::printf("\nclassic window of the test product: %d x %d pixels\n", content->getWidth(),
                    content->getHeight());
        Timing paint;
        for (int i = 0; i < 10; ++i)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            // The snapshot paints the content and its children into an image at once, within the
            // timed span, rather than waiting for a repaint message.
            content->createComponentSnapshot(content->getLocalBounds());
            paint.add(juce::Time::getMillisecondCounterHiRes() - start, 10);
        }
        std::printf("whole window painted: mean %.1f ms, worst %.1f ms (target under 16 ms)\n", paint.mean,
                    paint.worst);

        std::printf("%-28s %6s %12s %14s %7s\n", "driver", "cpu", "probes late", "longest stall", "probes");
        auto report = [&](const char* label, const std::function<void()>& arm)
        {
            // Faults are cleared before arming and again after measuring, so no row of the table
            // inherits the delay of the one before.
            UACSIM_ClearFaults();
            arm();
            const auto f = measure(5);
            UACSIM_ClearFaults();
            std::printf("%-28s %5.1f%% %11.1f%% %11.1f ms %7d\n", label, 100.0 * f.cpuFraction, 100.0 * f.busyFraction,
                        f.worstStallMs, f.probes);
        };
        report("answers at once", [] {});
        report("answers after 0.2 ms", [] { addFault(UACSIM_FAULT_DELAY, 0, 200, -1); });

        Timing toModern, toClassic;
        constexpr int switches = 5;
        // The style flips on each pass, so ten passes give five switches each way. That matches
        // the five samples by which add() divides for each direction.
        for (int i = 0; i < 2 * switches; ++i)
        {
            const int style = window->getStyle() == 0 ? 1 : 0;
            const double start = juce::Time::getMillisecondCounterHiRes();
            // The state is taken while the window still exists, since the next step destroys it.
            // The timed span starts just before and ends after the first whole paint of the new
            // window.
            const auto state = window->getState();
            window.reset();
            std::unique_ptr<juce::LookAndFeel> newLook;
            if (style == 1)
                newLook = std::make_unique<KivoModernLookAndFeel>();
            else
                newLook = std::make_unique<KivoLookAndFeel>();
            // The new look becomes the default before the old one is released by the move below;
            // in the other order the default would for a moment point to a destroyed look. The old
            // window is already gone, so none of its components still use that look.
            juce::LookAndFeel::setDefaultLookAndFeel(newLook.get());
            look = std::move(newLook);
            window = std::make_unique<ConsoleWindow>(*facade, factory, nullptr, style);
            window->getWindowContent()->restoreGuiState(*state);
            window->show();
            window->createComponentSnapshot(window->getLocalBounds());
            (style == 1 ? toModern : toClassic).add(juce::Time::getMillisecondCounterHiRes() - start, switches);
            // Runs the work the new window has queued outside the timed span, so that it does not
            // fall into the next switch.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
        }
        std::printf("style switch to modern: mean %.1f ms, worst %.1f ms; back to classic: mean %.1f ms, worst %.1f "
                    "ms (target under 300 ms)\n",
                    toModern.mean, toModern.worst, toClassic.mean, toClassic.worst);
        window.reset();
        // The default look is withdrawn before its owner leaves the block, after the window that
        // used it has been destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    facade.reset();
    opened.close();
    return 0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    KivoModernLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);

    const auto id = UACSIM_PlugDefault();
    UACSIM_SetMeterMode(id, UACSIM_METERS_SIGNAL);
    juce::String error;
    // The driver is loaded at run time from the path given by the build. A null result means it
    // did not load, and the reason is then in the error string.
    auto api = UacLib::driver::bindDriverLibrary(juce::File(UACSIM_LIBRARY_PATH), error);
    if (api == nullptr)
    {
        std::fprintf(stderr, "the simulated driver does not load: %s\n", error.toRawUTF8());
        return 1;
    }
    UacLib::driver::setCurrentDriver(api);
    api->enumerateDevices();
    UacLib::driver::Handle handle = nullptr;
    const int index = (int) api->getDeviceCount() - 1;
    if (index < 0 || api->openDeviceByIndex((unsigned) index, &handle) != 0)
    {
        std::fprintf(stderr, "the simulated interface does not open\n");
        return 1;
    }
    auto device = std::make_unique<UsbDeviceImpl>(api, handle, index);
    api->closeDevice(handle);
    device->open();
    auto topology = std::make_unique<UacLib::UacTopology>(device->getDevice());
    topology->parse();
    // The noise floor of the estimate on this machine: the message thread with nothing to do.
    const auto idle = measure(3);
    auto facade = std::make_unique<OstridInterface>(*topology, dravikProductDefinition, nullptr);
    {
        // Views, factory, content and window are declared in the order in which each needs the one
        // before, so the end of the block destroys them in reverse, window first.
        DravikModernViews views;
        dravikFactory factory(*facade);
        factory.setModernViewMaker(&views);
        ModernWindowContent content(*facade, factory);
        content.initialise();
        juce::DocumentWindow window("Dravik Mixer", juce::Colours::black, 0, true);
        window.setResizable(true, false);
        // The content is a local object, so the window must not take ownership and delete it. The
        // second argument makes the window fit the content's size.
        window.setContentNonOwned(&content, true);
        window.setVisible(true);
        content.setPanelVisible(0, true);
        content.setPanelVisible(2, true);
        content.setPanelVisible(1, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);

        std::printf("strips: %d pixels; meters every 40 ms, device poll every %d ms\n", content.getStripsWidth(),
                    MixerModel::pollIntervalMs);
        // Besides the probes (which a busy machine disturbs), one poll pass of the device is timed
        // directly: what the message thread spends per 50 ms on the driver.
        auto timePasses = [&](const std::function<void()>& arm, double& mean, double& worst)
        {
            mean = worst = 0.0;
            constexpr int passes = 20;
            for (int i = 0; i < passes; ++i)
            {
                // Arming happens before the clock is read, so its cost is not part of the pass.
                // The poll is called directly on the message thread, and nothing else is
                // dispatched between passes.
                arm();
                const double start = juce::Time::getMillisecondCounterHiRes();
                facade->getMixerModel()->poll();
                const double took = juce::Time::getMillisecondCounterHiRes() - start;
                mean += took / passes;
                worst = juce::jmax(worst, took);
            }
        };
        double paintMs = 0.0;
        for (int i = 0; i < 10; ++i)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            content.createComponentSnapshot(content.getLocalBounds());
            paintMs += (juce::Time::getMillisecondCounterHiRes() - start) / 10.0;
        }
        std::printf("whole window painted: %.1f ms (the meters repaint only their own areas every 40 ms)\n", paintMs);
        std::printf("%-28s %6s %12s %14s %7s %12s %12s\n", "driver", "cpu", "probes late", "longest stall", "probes",
                    "poll mean", "poll worst");
        // Fills one row from two separate runs: five seconds with the window alive for the busy
        // share and stall, then twenty direct poll passes for the last two columns. The faults are
        // cleared between the two and armed afresh, since the first run may have used up a fault
        // with a count of 1.
        auto report = [&](const char* label, const std::function<void()>& arm)
        {
            UACSIM_ClearFaults();
            arm();
            const auto f = measure(5);
            UACSIM_ClearFaults();
            double mean = 0, worst = 0;
            bool first = true;
            timePasses(
                [&]
                {
                    // A fault of one request hangs the first pass only.
                    if (first)
                        arm();
                    first = false;
                },
                mean, worst);
            UACSIM_ClearFaults();
            std::printf("%-28s %5.1f%% %11.1f%% %11.1f ms %7d %9.2f ms %9.2f ms\n", label, 100.0 * f.cpuFraction,
                        100.0 * f.busyFraction, f.worstStallMs, f.probes, mean, worst);
        };
        // The idle row has no poll columns because it was measured before the facade and its mixer
        // model existed.
        std::printf("%-28s %5.1f%% %11.1f%% %11.1f ms %7d\n", "idle thread, no device", 100.0 * idle.cpuFraction,
                    100.0 * idle.busyFraction, idle.worstStallMs, idle.probes);
        report("answers at once", [] {});
        report("answers after 0.2 ms", [] { addFault(UACSIM_FAULT_DELAY, 0, 200, -1); });
        report("answers after 1 ms", [] { addFault(UACSIM_FAULT_DELAY, 1, 0, -1); });
        // Hangs until the time-out the request carries (the poll's budget bounds it).
        report("one request never answers", [] { addFault(UACSIM_FAULT_TIMEOUT, 0, 0, 1); });
        report("no request ever answers", [] { addFault(UACSIM_FAULT_TIMEOUT, 0, 0, -1); });
        window.clearContentComponent();
    }
    // Released from the top down: the facade was built on the topology and the topology on the
    // open device, so closing the device earlier would leave both referring to it.
    facade.reset();
    topology.reset();
    device->close();
    device.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return classicWindow(api);
}
