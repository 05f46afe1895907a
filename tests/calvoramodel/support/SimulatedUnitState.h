#pragma once

#include "units/SimulatedUnit.h"
#include "units/UnitContent.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace calvoramodeltest
{
// The parameter side of a simulated unit: its values and query answers (sim::UnitContent), plus
// the single-value setters [1, w, v] and [12, w, v], which it records and applies, echoing the
// value back when echoing is on. Setter handlers run on the editor's loop thread while the test
// reads from its own, so the records are behind a mutex.
class SimulatedUnitState
{
public:
    struct Write
    {
        int mode = 0;
        int wireIndex = 0;
        int value = 0;
        bool operator==(const Write& other) const
        {
            return mode == other.mode && wireIndex == other.wireIndex && value == other.value;
        }
    };

    // Installs the content's query handlers and the setters on the unit.
    void attach(const std::shared_ptr<sim::SimulatedUnit>& simulated)
    {
        unit = simulated;
        content = sim::UnitContent::create(unit->description());
        content->install(*unit);
        unit->setHandler(1, sim::SimulatedUnit::anyCommand,
                         [this](sim::SimulatedUnit& u, const sim::Report& r) { take(u, r); });
        unit->setHandler(12, sim::SimulatedUnit::anyCommand,
                         [this](sim::SimulatedUnit& u, const sim::Report& r) { take(u, r); });
    }

    sim::UnitContent& values() { return *content; }
    int parameter(int wire) const { return content->parameter(wire); }
    std::map<int, int> parameterValues() const
    {
        std::map<int, int> result;
        for (int wire = 0; wire < content->parameterCount(); ++wire)
            result[wire] = content->parameter(wire);
        return result;
    }
    std::map<int, int> setupValues() const
    {
        std::map<int, int> result;
        for (int wire = 0; wire < content->setupCount(); ++wire)
            result[wire] = content->setup(wire);
        return result;
    }
    void setSpeakerName(int speaker, const std::string& name) { content->setSpeakerPath(speaker, name); }

    void setEcho(bool shouldEcho)
    {
        std::lock_guard<std::mutex> lock(mutex);
        echo = shouldEcho;
    }
    // Parameter or setup queries that the unit leaves unanswered (the editor then times out).
    void setSilent(bool parameterQuery, bool setupQuery)
    {
        auto ignore = [](sim::SimulatedUnit&, const sim::Report&) {};
        if (parameterQuery)
            unit->setHandler(4, 10, ignore);
        if (setupQuery)
            unit->setHandler(4, 11, ignore);
    }

    // How often the editor sent the command [4, command].
    int queryCount(int command) const
    {
        int count = 0;
        for (const auto& message : unit->receivedMessages())
            if (message.size() > 1 && message[0] == 4 && message[1] == command)
                ++count;
        return count;
    }

    std::vector<Write> writes() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }
    size_t writeCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written.size();
    }

private:
    void take(sim::SimulatedUnit& u, const sim::Report& report)
    {
        if (report.size() < 3)
            return;
        if (report[0] == 1)
            content->setParameter(report[1], report[2]);
        else
            content->setSetup(report[1], report[2]);
        bool shouldEcho = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            written.push_back({report[0], report[1], report[2]});
            shouldEcho = echo;
        }
        if (shouldEcho)
            u.reply(sim::makeReport({report[0], report[1], report[2]}));
    }

    std::shared_ptr<sim::SimulatedUnit> unit;
    std::shared_ptr<sim::UnitContent> content;
    mutable std::mutex mutex;
    std::vector<Write> written;
    bool echo = false;
};
} // namespace calvoramodeltest
