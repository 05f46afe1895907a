// How many reports per second the unit link carries: queued queries through calvora::ASyncCalvora,
// each answered at once by a simulated unit with a burst of parameter reports that the query
// matches and acknowledges, over the USB channel and the simulated hid library, with the end
// of every query announced on the message thread. Compared with the 1,000 reports per second
// of a full-speed USB HID interrupt endpoint.
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/QueryCommand.h"
#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int answersPerQuery = 51; // one report per parameter, as the parameter query reads them
constexpr double usbHidReportsPerSecond = 1000.0;

// [4, 10] answered by mode-1 reports until the expected number has come.
class ParameterBurstQuery : public calvora::protocol::QueryCommand<10, 1>
{
public:
    int parseAnswer(calvora::Calvora&, const std::uint8_t* report) override
    {
        checksum += report[2];
        return ++answers >= answersPerQuery ? done : pending;
    }

    int answers = 0;
    int checksum = 0;
};

std::unique_ptr<calvora::ASyncCalvora> connect(const std::string& serialNumber)
{
    usb::USBDeviceDescription device;
    device.serialNumber = serialNumber;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serialNumber))
            device = d;
    return std::make_unique<calvora::ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                                   calvora::async::MessageManagerNotifierBuilder());
}

// Queues the queries and runs the message loop until every one has been announced; the
// reports carried per second, or a negative number when something failed.
double measureRun(calvora::ASyncCalvora& unit, int queriesPerRun)
{
    int finished = 0;
    int failures = 0;
    common::ObserverFunction<calvora::MessageEvent<calvora::protocol::OutgoingMessage>> observer(
        [&](const calvora::MessageEvent<calvora::protocol::OutgoingMessage>& e)
        {
            ++finished;
            if (e.message->isFailed())
                ++failures;
        });
    unit.getOutgoingMessageSubject().addObserver(&observer);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < queriesPerRun; ++i)
        unit.enqueue(10000, std::make_unique<ParameterBurstQuery>());
    const auto hangGuard = start + std::chrono::seconds(60);
    while (finished < queriesPerRun && std::chrono::steady_clock::now() < hangGuard)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    unit.getOutgoingMessageSubject().removeObserver(&observer);
    if (finished < queriesPerRun || failures > 0)
        return -1.0;
    return (double) queriesPerRun * answersPerQuery / elapsed.count();
}

// Runs the burst against a unit plugged with the given link; 0 on success.
int benchmark(const char* label, const sim::LinkSettings& link, int queriesPerRun, int runs)
{
    sim::BusScope bus;
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(7, "BENCH1"), &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return 1;
    }
    simulated->setLinkSettings(link);
    // The unit makes the whole burst when the query arrives; it sends each report once the last
    // one was acknowledged.
    simulated->setHandler(4, 10,
                          [](sim::SimulatedUnit& u, const sim::Report&)
                          {
                              for (int i = 0; i < answersPerQuery; ++i)
                                  u.reply(sim::makeReport({1, i, (i * 7) & 0xFF}));
                          });

    auto unit = connect("BENCH1");
    if (!unit->isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return 1;
    }

    measureRun(*unit, queriesPerRun); // warm-up
    simulated->clearRecords();
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run)
    {
        const double rate = measureRun(*unit, queriesPerRun);
        if (rate < 0)
        {
            std::printf("run %d failed: queries timed out or failed\n", run);
            return 1;
        }
        rates.push_back(rate);
    }
    const int expectedAcknowledgements = runs * queriesPerRun * answersPerQuery;
    if (simulated->acknowledgementCount() != expectedAcknowledgements || simulated->unacknowledgedCount() != 0 ||
        !simulated->violations().empty())
    {
        std::printf("acknowledgements: %d of %d, refused reports: %d\n", simulated->acknowledgementCount(),
                    expectedAcknowledgements, (int) simulated->violations().size());
        return 1;
    }

    std::sort(rates.begin(), rates.end());
    const double median = rates[rates.size() / 2];
    std::printf("unit link, %s: %d runs of %d queued queries x %d answer reports, each matched and acknowledged "
                "before the unit sends the next\n",
                label, runs, queriesPerRun, answersPerQuery);
    std::printf("  %.0f reports/s, %.1fx the full-speed USB HID limit of %.0f reports/s\n", median,
                median / usbHidReportsPerSecond, usbHidReportsPerSecond);
    unit.reset();
    return 0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    calvora::initializeModule();
    const sim::LinkSettings immediate; // no time per report either way
    if (benchmark("unit answering at once", immediate, 400, 7) != 0)
        return 1;
    // At one report per millisecond each way a report and its acknowledgement take two frames.
    return benchmark("full-speed HID pace (1 report/ms each way)", sim::LinkSettings::fullSpeed(), 20, 3);
}
