#pragma once

#include "calvora/Calvora.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/OutgoingMessage.h"
#include "calvora/protocol/QueryCommand.h"
#include "calvora/protocol/TypedIncomingMessage.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvoratest
{
// Report modes that no unit uses, registered in the incoming-message factory by the tests only.
constexpr int recordedMode = 0x21;     // any byte 1
constexpr int rangedMode = 0x22;       // byte 1 in 5..6
constexpr int statusReportMode = 0x23; // reports [0x23, level, code, value] to the unit

// An unsolicited report that keeps the 64 bytes it was given.
class RecordedReport : public calvora::protocol::TypedIncomingMessage<recordedMode>
{
public:
    std::array<std::uint8_t, 64> bytes{};

    void processMessage(calvora::Calvora&, const std::uint8_t* report) override
    {
        std::copy(report, report + 64, bytes.begin());
    }
};

class RangedReport : public RecordedReport
{
};

// Passes a status record to the unit, as the unit's status report does.
class StatusReport : public calvora::protocol::TypedIncomingMessage<statusReportMode>
{
public:
    void processMessage(calvora::Calvora& unit, const std::uint8_t* report) override
    {
        unit.reportStatus({report[2], report[3], report[1]});
    }
};

// Registers the test reports once; call before any unit of a test runs.
inline void registerTestMessages()
{
    using calvora::protocol::IncomingMessageIdentifier;
    auto& factory = calvora::protocol::IncomingMessageFactory::getInstance();
    if (factory.contains(IncomingMessageIdentifier(recordedMode)))
        return;
    factory.registerType<RecordedReport>(IncomingMessageIdentifier(recordedMode));
    factory.registerType<RangedReport>(IncomingMessageIdentifier(rangedMode, 5, 6));
    factory.registerType<StatusReport>(IncomingMessageIdentifier(statusReportMode));
}

// A query [4, 10] answered by reports of mode 1; it ends after the given number of answers and
// keeps them.
class CountingQuery : public calvora::protocol::QueryCommand<10, 1>
{
public:
    explicit CountingQuery(int expectedAnswers = 1) : expected(expectedAnswers) {}

    int parseAnswer(calvora::Calvora&, const std::uint8_t* report) override
    {
        answers.emplace_back(report, report + 64);
        return (int) answers.size() >= expected ? done : pending;
    }

    std::vector<std::vector<std::uint8_t>> answers;

private:
    int expected;
};

// A message whose steps are scripted by a function (called with the step number from 0).
class ScriptedMessage : public calvora::protocol::OutgoingMessage
{
public:
    using Script = std::function<int(ScriptedMessage& self, calvora::Calvora& unit, int stepNumber, int readTimeoutMs)>;

    explicit ScriptedMessage(Script stepScript) : script(std::move(stepScript)) {}

    int step(calvora::Calvora& unit, int readTimeoutMs) override { return script(*this, unit, steps++, readTimeoutMs); }

    int stepCount() const { return steps; }

private:
    Script script;
    int steps = 0;
};

// Records, in order and from any thread, the names of things that happened.
class EventLog
{
public:
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    std::vector<std::string> get() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
    size_t size() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> entries;
};

// A gate that holds a thread until the test opens it (bounded as a hang guard).
class Gate
{
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            opened = true;
        }
        condition.notify_all();
    }
    // Waits for the gate; false when it stayed closed for the whole hang guard.
    bool pass(int hangGuardMs = 10000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return condition.wait_for(lock, std::chrono::milliseconds(hangGuardMs), [this] { return opened; });
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool opened = false;
};
} // namespace calvoratest
