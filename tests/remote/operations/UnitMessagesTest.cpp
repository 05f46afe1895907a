// The messages the unit operations send, on a strict simulated unit: each send and post puts
// its request on the wire and continues with the answer; failures reach the command's "message
// failed" operation; two sends in a row leave the first one unheard; every message meets the
// unit's exchange faults and ends within its time-out with the link still usable; the reboot and
// the reconnecting mark.
#include "UnitProbe.h"

#include "calvora/symbolic/ParameterIndex.h"
#include "common/DefaultProgressBarProvider.h"
#include "units/ProtocolViolations.h"
#include "units/TransferFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
namespace protocol = calvora::protocol;

// One message of the operations: how the command sends it (continuing with a check of the
// answer that returns an empty text when it is right), and the request the unit must take.
struct MessageCase
{
    const char* name;
    std::function<void(MessageUnit&)> prepare;
    std::function<Status(ProbeCommand&, juce::String& check)> send;
    std::vector<int> request;
    bool fixedTimeout; // sent under the session's fixed 30 s
};

Status checked(ProbeCommand& command, juce::String& check, juce::String problem)
{
    check = std::move(problem);
    return check.isEmpty() ? command.done() : command.failed(check);
}

common::DefaultProgressBarProvider& bars()
{
    static common::DefaultProgressBarProvider provider;
    return provider;
}

std::vector<MessageCase> messageCases(int timeoutMs)
{
    auto* bar = &bars().getProgressBar("overall");
    const auto record = blockOf(sim::fixtures::userIRVersion3("Vesk Chamber", sim::fixtures::testSamples(1792, 3)));
    return {
        {"cabinet bank query",
         [](MessageUnit& u) {
             u.banks->setCabinets({cabinet(0, "Marrow"), cabinet(2, "Quill")});
         },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendCabinetBankQuery(timeoutMs).then(
                 [&c, &check](const auto& r)
                 {
                     return checked(c, check,
                                    r.hasResult() && r->entries.size() == 2 && r->entries[1].name == "Quill"
                                        ? ""
                                        : "wrong cabinet list");
                 });
         },
         {4, 8, 0},
         false},
        {"user-IR bank query",
         [](MessageUnit& u) { u.banks->setUserIRs(2, {userIR(0, "Brisa")}); },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendUserIRBankQuery(timeoutMs, 2)
                 .then(
                     [&c, &check](const auto& r)
                     {
                         return checked(c, check,
                                        r.hasResult() && r->entries.size() == 1 && r->entries[0].name == "Brisa"
                                            ? ""
                                            : "wrong bank list");
                     });
         },
         {4, 8, 2},
         false},
        {"slot clear",
         [](MessageUnit& u) { u.banks->setUserIRs(3, {userIR(1, "Ombre")}); },
         [=](ProbeCommand& c, juce::String& check) {
             return c.sendClearBank(timeoutMs, 3, {1})
                 .then([&c, &check](const auto&) { return checked(c, check, ""); });
         },
         {4, 108, 1, 3},
         false},
        {"end of batch",
         nullptr,
         [=](ProbeCommand& c, juce::String& check)
         { return c.sendEndOfBatch(timeoutMs).then([&c, &check] { return checked(c, check, ""); }); },
         {4, 14},
         false},
        {"parameter set",
         nullptr,
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendSetParameter(timeoutMs, calvora::symbolic::PARAM_SIMUHP_WAVE0, 3)
                 .then([&c, &check](const auto&) { return checked(c, check, ""); });
         },
         {1},
         false},
        {"read-back",
         [](MessageUnit& u) { u.transfers->storeUserIR(1, 2, "Kept", sim::fixtures::testSamples(1792, 5)); },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendUploadAudioData(timeoutMs, 1, 2)
                 .then([&c, &check](const auto& r)
                       { return checked(c, check, r.hasResult() && r->name == "Kept" ? "" : "wrong read-back"); });
         },
         {4, 21, 1, 2},
         false},
        {"speaker file name",
         [](MessageUnit& u) { u.content->setSpeakerPath(0, "IR/Tolland Room.wav"); },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendSpeakerFilenameQuery(timeoutMs, 0)
                 .then(
                     [&c, &check](const auto& r)
                     {
                         return checked(c, check,
                                        r.hasResult() && *r == "IR/Tolland Room.wav"
                                            ? ""
                                            : "wrong name: " + (r.hasResult() ? *r : juce::String("none")));
                     });
         },
         {4, 51},
         false},
        {"audio data",
         nullptr,
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.postAudioData(timeoutMs, record, 2, 5, protocol::SendAudioDataCommand::userIR, bar)
                 .then([&c, &check](const auto&) { return checked(c, check, ""); });
         },
         {'n'},
         false},
        {"bank query with progress",
         [](MessageUnit& u) {
             u.banks->setUserIRs(4, {userIR(0, "Quill"), userIR(1, "Vesk")});
         },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.sendUserIRBankQuery(4, bar).then(
                 [&c, &check](const auto& r)
                 { return checked(c, check, r.hasResult() && r->entries.size() == 2 ? "" : "wrong bank list"); });
         },
         {4, 8, 4},
         true},
        {"preset names",
         nullptr,
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.postPresetNames(bar).then(
                 [&c, &check](const auto& r)
                 { return checked(c, check, r.hasResult() && !r->empty() ? "" : "no preset names"); });
         },
         {4, 9},
         true},
        {"cabinet list",
         [](MessageUnit& u) { u.banks->setCabinets({cabinet(4, "Ombre")}); },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.postCabinetList(bar).then(
                 [&c, &check](const auto& r)
                 { return checked(c, check, r.hasResult() && r->entries.size() == 1 ? "" : "wrong cabinet list"); });
         },
         {4, 8, 0},
         true},
        {"one user-IR bank",
         [](MessageUnit& u) { u.banks->setUserIRs(1, {userIR(7, "Marrow")}); },
         [=](ProbeCommand& c, juce::String& check)
         {
             return c.postUserIRBank(1, bar).then(
                 [&c, &check](const auto& r)
                 {
                     return checked(
                         c, check,
                         r.hasResult() && r->entries.size() == 1 && r->entries[0].slot == 7 ? "" : "wrong bank list");
                 });
         },
         {4, 8, 1},
         true},
    };
}

class UnitMessages : public ::testing::Test
{
protected:
    sim::BusScope bus;
};

TEST_F(UnitMessages, EachSendPutsItsRequestOnTheWireAndContinuesWithTheAnswer)
{
    int n = 0;
    for (const auto& c : messageCases(10000))
    {
        MessageUnit unit("OPS" + std::to_string(n++));
        ASSERT_TRUE(unit.ready()) << c.name;
        if (c.prepare)
            c.prepare(unit);
        juce::String check = "continuation never ran";
        auto outcome = unit.run(std::make_unique<ProbeCommand>([&](ProbeCommand& p) { return c.send(p, check); }));
        ASSERT_TRUE(outcome.ended) << c.name;
        EXPECT_EQ(outcome.status, Status::done) << c.name << ": " << outcome.error;
        EXPECT_EQ(check, "") << c.name;
        EXPECT_TRUE(outcome.failedMessages.isEmpty()) << c.name;
        bool found = false;
        for (const auto& report : unit.simulated->receivedMessages())
            if (report.size() >= c.request.size() && std::equal(c.request.begin(), c.request.end(), report.begin(),
                                                                [](int a, std::uint8_t b) { return a == b; }))
                found = true;
        EXPECT_TRUE(found) << c.name;
    }
    EXPECT_GT(bars().getProgressBar("overall").getCurrentStep(), 0);
}

// A command that has no unit of its own talks to the unit of its model.
TEST_F(UnitMessages, ACommandWithoutAUnitSendsToTheUnitOfItsModel)
{
    MessageUnit unit("OPSMODEL");
    ASSERT_TRUE(unit.ready());
    unit.banks->setCabinets({cabinet(3, "Brisa")});
    calvora::Calvora* used = nullptr;
    auto outcome = unit.run(std::make_unique<ProbeCommand>(
        [&](ProbeCommand& p)
        {
            used = p.getCalvora();
            return p.sendCabinetBankQuery(5000).then([&p](const auto&) { return p.done(); });
        }));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(used, unit.unit.get());
}

// A failed message fails the command with its text, through the overridable "message failed"
// operation, and the continuation never runs.
TEST_F(UnitMessages, AFailedMessageFailsTheCommandThroughItsMessageFailedOperation)
{
    MessageUnit unit("OPSFAIL");
    ASSERT_TRUE(unit.ready());
    bool continued = false;
    // Bank 9 does not exist: the unit never answers the listing.
    auto outcome = unit.run(std::make_unique<ProbeCommand>(
        [&](ProbeCommand& p)
        {
            return p.sendUploadAudioData(800, 1, 9).then(
                [&](const auto&)
                {
                    continued = true;
                    return p.done();
                });
        }));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(outcome.failedMessages.size(), 1);
    EXPECT_TRUE(outcome.failedMessages[0].contains("UploadAudioDataCommand")) << outcome.failedMessages[0];
    EXPECT_FALSE(continued);
    EXPECT_LT(outcome.seconds, 5.0);
}

// The first observer goes when the second send installs its own: the first answer reaches no
// continuation, the second one does.
TEST_F(UnitMessages, TwoSendsInARowLeaveTheFirstUnheard)
{
    MessageUnit unit("OPSTWO");
    ASSERT_TRUE(unit.ready());
    unit.banks->setCabinets({cabinet(0, "Marrow")});
    unit.banks->setUserIRs(2, {userIR(0, "Brisa")});
    int firstRuns = 0, secondRuns = 0;
    auto outcome = unit.run(std::make_unique<ProbeCommand>(
        [&](ProbeCommand& p)
        {
            p.sendCabinetBankQuery(5000).then(
                [&](const auto&)
                {
                    ++firstRuns;
                    return p.done();
                });
            return p.sendUserIRBankQuery(5000, 2).then(
                [&](const auto& r)
                {
                    ++secondRuns;
                    return r.hasResult() && r->entries.size() == 1 ? p.done() : p.failed("wrong list");
                });
        }));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    // Both requests went out; the first answer was read and dropped.
    EXPECT_TRUE(unit.received({4, 8, 0}));
    EXPECT_TRUE(unit.received({4, 8, 2}));
    // The link stays in step: a further query still gets its own answer.
    auto again = unit.run(std::make_unique<ProbeCommand>(
        [&](ProbeCommand& p)
        {
            return p.sendCabinetBankQuery(5000).then(
                [&](const auto& r) { return r.hasResult() && r->entries.size() == 1 ? p.done() : p.failed("wrong"); });
        }));
    EXPECT_EQ(again.status, Status::done) << again.error;
}

// Every message meets each of the unit's exchange faults once, and ends within its time-out,
// done or failed with a text, and the link serves the next message.
TEST_F(UnitMessages, EveryMessageEndsWithinItsTimeOutUnderTheUnitsExchangeFaults)
{
    using Kind = sim::ExchangeFault::Kind;
    const struct
    {
        Kind kind;
        const char* name;
    } faults[] = {{Kind::dropReply, "dropped reply"},
                  {Kind::corruptReply, "corrupt reply"},
                  {Kind::delayReply, "late reply"},
                  {Kind::loseAcknowledgement, "lost acknowledgement"},
                  {Kind::loseWrite, "lost write"}};
    constexpr int timeoutMs = 1500;
    int n = 0;
    for (const auto& c : messageCases(timeoutMs))
    {
        if (c.fixedTimeout)
            continue; // the same messages as the rows above, under 30 s
        for (const auto& f : faults)
        {
            sim::FaultProfile profile;
            sim::ExchangeFault fault;
            fault.mode = c.request[0];
            fault.command = c.request.size() > 1 && c.request[0] == 4 ? c.request[1] : sim::ExchangeFault::anyCommand;
            fault.kind = f.kind;
            fault.delayMs = 2500;
            profile.exchangeFaults.push_back(fault);
            // A lost acknowledgement makes the unit refuse the report that follows it, as the
            // device does. A speaker path answer that comes after its query gave up looks like the
            // unit's own speaker-name report but is acknowledged once, as an answer: no refusal.
            const bool refusalExpected = f.kind == Kind::loseAcknowledgement;
            sim::ExpectedViolations refusals;
            MessageUnit unit("OPSF" + std::to_string(n++), profile);
            ASSERT_TRUE(unit.ready()) << c.name << ", " << f.name;
            if (c.prepare)
                c.prepare(unit);
            juce::String check;
            auto outcome = unit.run(std::make_unique<ProbeCommand>([&](ProbeCommand& p) { return c.send(p, check); }),
                                    timeoutMs + 8000);
            ASSERT_TRUE(outcome.ended) << c.name << ", " << f.name;
            EXPECT_LT(outcome.seconds, timeoutMs / 1000.0 + 3.0) << c.name << ", " << f.name;
            if (outcome.status != Status::done)
            {
                EXPECT_EQ(outcome.status, Status::failed) << c.name << ", " << f.name;
                EXPECT_FALSE(outcome.error.isEmpty()) << c.name << ", " << f.name;
            }
            // The link serves the next message.
            testsupport::pumpFor(f.kind == Kind::delayReply ? 2700 : 100);
            unit.banks->setCabinets({cabinet(1, "After")});
            auto next = unit.run(std::make_unique<ProbeCommand>(
                [&](ProbeCommand& p)
                {
                    return p.sendCabinetBankQuery(5000).then(
                        [&](const auto& r)
                        {
                            return r.hasResult() && r->entries.size() == 1 && r->entries[0].name == "After"
                                       ? p.done()
                                       : p.failed("wrong cabinet list");
                        });
                }));
            EXPECT_EQ(next.status, Status::done) << c.name << ", " << f.name << ": " << next.error;
            if (!refusalExpected)
                for (const auto& violation : refusals.violations())
                    ADD_FAILURE() << c.name << ", " << f.name << ": the unit refused " << violation.describe();
        }
    }
}
} // namespace
