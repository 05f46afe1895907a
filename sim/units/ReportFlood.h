#pragma once

#include "units/Report.h"
#include "units/SimulatedUnit.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sim
{
// Makes a unit stream reports of its own accord, as a real unit streams its meters and status:
// a thread sends the given reports in turn, over and over, for as long as the object lives.
// It keeps at most a few of them waiting for the editor, so a unit nobody reads does not pile
// them up. By default the reports are an information (meter) report of the unit's firmware
// layout and a status report.
class ReportFlood
{
public:
    static constexpr int maxWaiting = 4;

    explicit ReportFlood(std::shared_ptr<SimulatedUnit> unit, int periodMs = 1);
    ReportFlood(std::shared_ptr<SimulatedUnit> unit, std::vector<Report> reports, int periodMs = 1);
    // Stops the thread.
    ~ReportFlood();
    ReportFlood(const ReportFlood&) = delete;
    ReportFlood& operator=(const ReportFlood&) = delete;

    // The number of reports sent so far.
    int sentCount() const { return sent.load(); }

    // An information report and a status report of the unit.
    static std::vector<Report> meterAndStatus(const SimulatedUnit& unit);

private:
    void run();

    const std::weak_ptr<SimulatedUnit> target;
    const std::vector<Report> reports;
    const int period;
    std::atomic<int> sent{0};
    std::mutex mutex;
    std::condition_variable stopCondition;
    bool stopping = false;
    std::thread thread;
};
} // namespace sim
