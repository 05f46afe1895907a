// Latency of a unit's parameter change path against a simulated unit that answers at once:
//  - widget to unit: from setting an IntParameter to its report being written to the unit;
//  - unit to widget: from the unit's report being read by the unit's loop to the parameter's
//    change event on the message thread;
// each as min / median / p99 over thousands of changes, beside the command runner's own 2 ms
// tick as this machine keeps it; then the same with four units racked, each streaming its meters
// at 50 reports per second. Then the reports a high-latency link actually carries for 1,000
// rapid changes of one knob.
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/ModelBuilder.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "common/ResourceStore.h"
#include "common/Timer.h"
#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/ModelCommandRunner.h"
#include "units/BusScope.h"
#include "units/ReportFlood.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitReports.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int changesPerDirection = 3000; // fewer at the full-speed HID pace
constexpr int warmUpChanges = 100;
constexpr int throttledChanges = 1000;
constexpr int gainWire = calvora::symbolic::PARAM_SIMUAMP_GAIN;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the message loop until the condition holds; false after the hang guard.
bool pumpUntil(const std::function<bool()>& condition, int hangGuardMs = 5000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(hangGuardMs);
    while (!condition())
    {
        if (Clock::now() >= deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

void printStatistics(const char* what, std::vector<double> samples)
{
    if (samples.empty())
    {
        std::printf("%-36s no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, (size_t) (q * (double) samples.size()))]; };
    std::printf("%-36s min %.2f ms   median %.2f ms   p99 %.2f ms   max %.2f ms   (%zu samples)\n", what,
                samples.front(), at(0.5), at(0.99), samples.back(), samples.size());
}

// The USB channel, noting when the unit loop reads a parameter report and, optionally, calling
// itself a slow link.
class ObservedChannel : public common::CommunicationChannel
{
public:
    ObservedChannel(std::unique_ptr<common::CommunicationChannel> wrapped, bool slowLink)
        : inner(std::move(wrapped)), highLatency(slowLink)
    {
    }

    bool supportsPreview() override { return inner->supportsPreview(); }
    bool isHighLatency() override { return highLatency; }
    juce::String getLastError() override { return inner->getLastError(); }
    bool isDisconnected() override { return inner->isDisconnected(); }
    int getTimeoutFactor() override { return inner->getTimeoutFactor(); }
    juce::String getPath() override { return inner->getPath(); }
    int waitForReconnection(int timeoutMs) override { return inner->waitForReconnection(timeoutMs); }
    bool write(const std::uint8_t* bytes, std::size_t count) override { return inner->write(bytes, count); }
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        return noted(buffer, inner->read(buffer, size, timeoutMs));
    }
    int read(std::uint8_t* buffer, std::size_t size) override { return noted(buffer, inner->read(buffer, size)); }

    std::atomic<Clock::rep> lastParameterReportRead{0};

private:
    int noted(const std::uint8_t* buffer, int count)
    {
        if (count > 0 && buffer[0] == 1)
            lastParameterReportRead = Clock::now().time_since_epoch().count();
        return count;
    }

    std::unique_ptr<common::CommunicationChannel> inner;
    const bool highLatency;
};

// One simulated type-3 unit that answers the model's queries at once and notes when each
// parameter report reaches it, connected and read into a model built from its templates.
struct Bench
{
    Bench(const std::string& serialNumber, bool highLatency, const sim::LinkSettings& link = {})
    {
        auto description = sim::UnitDescription::forType(3, serialNumber);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        simulated->setLinkSettings(link);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        simulated->setHandler(1, sim::SimulatedUnit::anyCommand,
                              [this](sim::SimulatedUnit&, const sim::Report& report)
                              {
                                  lastWriteValue = report.size() > 2 ? report[2] : -1;
                                  lastWrite = Clock::now().time_since_epoch().count();
                                  ++writes;
                              });

        usb::USBDeviceDescription device;
        device.serialNumber = serialNumber;
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(serialNumber))
                device = d;
        auto observed = std::make_unique<ObservedChannel>(std::make_unique<usb::USBChannel>(device), highLatency);
        channel = observed.get();
        unit = std::make_unique<calvora::ASyncCalvora>(std::move(observed),
                                                       calvora::async::MessageManagerNotifierBuilder());
        if (!unit->isRunning())
            return;

        const juce::String folder = "config/parameters/arvo";
        library.addTemplatesFromFile(folder + "/*.vqmt");
        auto session =
            juce::parseXML(common::ResourceStore::getInstance().getResource(folder + "/calvora.xml").toString());
        if (session == nullptr)
            return;
        calvoramodel::ModelBuilder builder(*unit);
        const auto& d = unit->getHardwareDescription();
        unitModel =
            builder.buildModel(*session, library, d.parameterTable, d.setupTable, d.informationTable, d.stringTable, 0);
        if (unitModel == nullptr)
            return;
        gain = unitModel->getParameterSet()->getParameterAs<calvoramodel::IntParameter>("simulation/power-amp/gain");
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        // A slice reads the clock first, right before its first step: note when slices start.
        runner->setClock(
            [this]
            {
                sliceStarts.push_back(Clock::now());
                return model::ModelCommandRunner::systemClock();
            });
        runner->enable();
    }

    bool ready() const { return gain != nullptr; }

    bool settled()
    {
        return pumpUntil([&] { return !unitModel->hasQueuedCommands(); });
    }

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    ObservedChannel* channel = nullptr;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    model::DefaultParameterSetTemplateLibrary library;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
    calvoramodel::IntParameter* gain = nullptr;
    std::atomic<Clock::rep> lastWrite{0};
    std::atomic<int> lastWriteValue{-1};
    std::atomic<int> writes{0};
    std::vector<Clock::time_point> sliceStarts; // clock reads of the runner, message thread only
};

Clock::time_point fromTicks(Clock::rep ticks)
{
    return Clock::time_point(Clock::duration(ticks));
}

// Widget to unit: set the gain, wait for its report at the unit.
// Also splits each latency at the start of the runner's slice that sends the change: the wait
// for the runner's tick, then the send through the unit's loop. With spacing, the message loop
// runs for a random 0 to 10 ms between the changes, so that they meet the unit's loop at any
// point of its cycle; without, each change follows the previous one's report at once, as when a
// knob is turned continuously.
bool measureWidgetToUnit(Bench& bench, bool spaced, std::vector<double>& samples, std::vector<double>& toSlice,
                         std::vector<double>& sliceToWritten)
{
    juce::Random random(12345);
    for (int i = 0; i < warmUpChanges + changesPerDirection; ++i)
    {
        if (spaced)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(random.nextInt(11));
        const int value = 1 + i % 120;
        const int before = bench.writes.load();
        bench.sliceStarts.clear();
        const auto start = Clock::now();
        bench.gain->setValue(value);
        if (!pumpUntil([&] { return bench.writes.load() > before; }))
            return false;
        if (bench.lastWriteValue.load() != value)
            return false;
        if (i >= warmUpChanges && !bench.sliceStarts.empty())
        {
            const auto written = fromTicks(bench.lastWrite.load());
            samples.push_back(millisecondsBetween(start, written));
            toSlice.push_back(millisecondsBetween(start, bench.sliceStarts.front()));
            sliceToWritten.push_back(millisecondsBetween(bench.sliceStarts.front(), written));
        }
        if (!bench.settled())
            return false;
    }
    return true;
}

// Widget to unit, with changes right after each other and spaced, each printed under the
// heading; false when a change did not reach the unit.
bool printWidgetToUnit(Bench& bench, const std::string& heading)
{
    for (bool spaced : {false, true})
    {
        std::vector<double> widgetToUnit, toSlice, sliceToWritten;
        if (!measureWidgetToUnit(bench, spaced, widgetToUnit, toSlice, sliceToWritten))
            return false;
        std::printf("%s, set parameter -> report written, %s\n", heading.c_str(),
                    spaced ? "changes 0 to 10 ms apart" : "each change right after the last report");
        printStatistics("  whole path", widgetToUnit);
        printStatistics("  set parameter -> runner slice", toSlice);
        printStatistics("  runner slice -> report written", sliceToWritten);
    }
    return true;
}

// Unit to widget: the unit reports a gain, wait for the parameter's change event.
bool measureUnitToWidget(Bench& bench, std::vector<double>& samples)
{
    Clock::time_point changedAt{};
    int changedTo = -1;
    common::ObserverFunction<model::ParameterValueChangedEvent> changed(
        [&](const model::ParameterValueChangedEvent&)
        {
            changedAt = Clock::now();
            changedTo = bench.gain->getValue();
        });
    bench.gain->addObserver(&changed);

    for (int i = 0; i < warmUpChanges + changesPerDirection; ++i)
    {
        const int value = bench.gain->getValue() % 120 + 1; // always another value
        changedTo = -1;
        bench.simulated->reply(sim::makeReport({1, gainWire, value}));
        if (!pumpUntil([&] { return changedTo == value; }))
            return false;
        if (i >= warmUpChanges)
            samples.push_back(millisecondsBetween(fromTicks(bench.channel->lastParameterReportRead.load()), changedAt));
        if (!bench.settled())
            return false;
    }
    bench.gain->removeObserver(&changed);
    return bench.writes.load() == 2 * (warmUpChanges + changesPerDirection); // nothing was sent back
}

// The runner's 2 ms tick as this machine's message loop keeps it.
std::vector<double> measureTicks()
{
    std::vector<double> intervals;
    Clock::time_point last{};
    common::Timer timer(
        [&]
        {
            const auto now = Clock::now();
            if (last != Clock::time_point{})
                intervals.push_back(millisecondsBetween(last, now));
            last = now;
        });
    timer.startTimer(model::ModelCommandRunner::timerPeriodMs);
    pumpUntil([&] { return intervals.size() >= 2000; }, 20000);
    timer.stopTimer();
    return intervals;
}

int run()
{
    calvoramodel::initializeModule();
    common::ResourceStore::getInstance().setSource(VQ_BENCH_RESOURCES);
    sim::BusScope bus;

    std::printf("Parameter change path against a simulated unit (%d changes each way at once, %d at the "
                "full-speed HID pace)\n",
                changesPerDirection, changesPerDirection / 10);
    printStatistics("runner tick (timer period 2 ms)", measureTicks());

    const sim::LinkSettings immediate; // no time per report either way
    struct Pace
    {
        const char* serialNumber;
        const char* label;
        sim::LinkSettings link;
        int changes;
    };
    const int allChanges = changesPerDirection;
    for (const auto& pace : {Pace{"PPBENCH1", "unit answering at once", immediate, allChanges},
                             Pace{"PPBENCH3", "full-speed HID pace, 1 report/ms each way",
                                  sim::LinkSettings::fullSpeed(), allChanges / 10}})
    {
        changesPerDirection = pace.changes;
        Bench bench(pace.serialNumber, false, pace.link);
        if (!bench.ready())
        {
            std::printf("failed to connect the simulated unit or to build its model\n");
            return 1;
        }
        if (!printWidgetToUnit(bench, std::string(pace.label) + ", low latency"))
        {
            std::printf("widget to unit: a change did not reach the unit\n");
            return 1;
        }
        std::vector<double> unitToWidget;
        if (!measureUnitToWidget(bench, unitToWidget))
        {
            std::printf("unit to widget: a report was not applied, or something was sent back\n");
            return 1;
        }
        std::printf("%s, low latency, unit report read by the unit's loop -> parameter change event\n", pace.label);
        printStatistics("  whole path", unitToWidget);
    }
    changesPerDirection = allChanges;

    // Four units racked, each with its own model and runner, each streaming meter reports at 50
    // per second; the changes go to the first one.
    {
        constexpr int racked = 4;
        constexpr int meterPeriodMs = 20;
        std::vector<std::unique_ptr<Bench>> rack;
        std::vector<std::unique_ptr<sim::ReportFlood>> meters;
        for (int i = 0; i < racked; ++i)
        {
            rack.push_back(std::make_unique<Bench>("PPRACK" + std::to_string(i + 1), false, immediate));
            if (!rack.back()->ready())
            {
                std::printf("failed to connect racked unit %d\n", i + 1);
                return 1;
            }
            const auto description = rack.back()->simulated->description();
            meters.push_back(std::make_unique<sim::ReportFlood>(
                rack.back()->simulated,
                std::vector<sim::Report>{sim::UnitReports::information(description, 40, 60, 0, 0)}, meterPeriodMs));
        }
        auto& bench = *rack.front();
        if (!printWidgetToUnit(bench, "four units racked, meters at 50 reports/s each"))
        {
            std::printf("four units: a change did not reach the unit\n");
            return 1;
        }
        std::vector<double> unitToWidget;
        if (!measureUnitToWidget(bench, unitToWidget))
        {
            std::printf("four units: a report was not applied, or something was sent back\n");
            return 1;
        }
        std::printf("four units racked, meters at 50 reports/s each, unit report read -> parameter change event\n");
        printStatistics("  whole path", unitToWidget);
        int sent = 0;
        for (const auto& flood : meters)
            sent += flood->sentCount();
        std::printf("  meter reports sent by the four units meanwhile: %d\n", sent);
    }

    {
        Bench bench("PPBENCH2", true);
        if (!bench.ready())
        {
            std::printf("failed to connect the slow-link unit\n");
            return 1;
        }
        // All changes at once, then time for the throttle to send.
        for (int i = 0; i < throttledChanges; ++i)
            bench.gain->setValue(i % 128);
        const int lastBurstValue = (throttledChanges - 1) % 128;
        pumpUntil([&] { return bench.writes.load() >= 1 && bench.lastWriteValue.load() == lastBurstValue; });
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        std::printf("high latency, %d changes in one burst: %d reports sent (last value %d)\n", throttledChanges,
                    bench.writes.load(), bench.lastWriteValue.load());

        // A knob turned for about a second: one change per millisecond.
        const int before = bench.writes.load();
        const auto start = Clock::now();
        for (int i = 0; i < throttledChanges; ++i)
        {
            bench.gain->setValue(127 - i % 128);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        const auto turned = millisecondsBetween(start, Clock::now());
        const int lastValue = 127 - (throttledChanges - 1) % 128;
        pumpUntil([&] { return bench.lastWriteValue.load() == lastValue; });
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        std::printf("high latency, %d changes over %.0f ms: %d reports sent (last value %d)\n", throttledChanges,
                    turned, bench.writes.load() - before, bench.lastWriteValue.load());
    }
    return 0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    return run();
}
