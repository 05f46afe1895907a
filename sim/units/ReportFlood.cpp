/*
 * Runs a background thread that queues the given reports on a unit in rotation and skips its turn
 * while the unit is off the bus or has enough replies waiting. The unit is held only weakly
 * between turns, so the thread ends by itself once the unit is gone. The destructor sets the stop
 * flag under the mutex, wakes the thread and joins it.
 */
#include "units/ReportFlood.h"

#include "units/UnitReports.h"

#include <chrono>

namespace sim
{
ReportFlood::ReportFlood(std::shared_ptr<SimulatedUnit> unit, int periodMs)
    : ReportFlood(unit, meterAndStatus(*unit), periodMs)
{
}

ReportFlood::ReportFlood(std::shared_ptr<SimulatedUnit> unit, std::vector<Report> floodReports, int periodMs)
    : target(unit), reports(std::move(floodReports)), period(periodMs < 0 ? 0 : periodMs)
{
    thread = std::thread([this] { run(); });
}

ReportFlood::~ReportFlood()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stopCondition.notify_all();
    thread.join();
}

std::vector<Report> ReportFlood::meterAndStatus(const SimulatedUnit& unit)
{
    const auto description = unit.description();
    return {UnitReports::information(description, 90, 80, 0x01, 0), UnitReports::status(1, 7, 3)};
}

void ReportFlood::run()
{
    std::size_t next = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping)
    {
        if (!reports.empty())
        {
            auto unit = target.lock();
            if (unit == nullptr)
                return;
            if (unit->isPresent() && unit->pendingReplyCount() < maxWaiting)
            {
                // Counted before the editor can read it.
                ++sent;
                unit->reply(reports[next]);
                next = (next + 1) % reports.size();
            }
        }
        // Waiting releases the mutex, so the destructor can set the flag and cut a long period
        // short.
        stopCondition.wait_for(lock, std::chrono::milliseconds(period), [this] { return stopping; });
    }
}
} // namespace sim
