/*
 * Runs a real ASyncCalvora, loop thread included, against an in-memory channel and checks the
 * order of commands, how they end and how reports reach observers. startUnit installs a responder
 * that answers the identification and returns once the unit has identified or failed to. From then
 * on two threads matter: the loop steps messages and reads reports, while observers are called on
 * the test thread when it pumps. So plain variables are enough inside observers, names logged from
 * steps go through EventLog, and what has not been pumped has not been delivered.
 */
#include "../support/FakeChannel.h"
#include "../support/TestMessages.h"
#include "support/LogCapture.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/RebootableCommand.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
using calvora::ASyncCalvora;
using calvora::MessageEvent;
using calvora::protocol::IncomingMessage;
using calvora::protocol::OutgoingMessage;
using calvoratest::Bytes;
using calvoratest::EventLog;
using calvoratest::FakeChannel;
using calvoratest::Gate;
using calvoratest::report;
using calvoratest::ScriptedMessage;

constexpr int done = OutgoingMessage::done;
constexpr int pending = OutgoingMessage::pending;

struct Harness
{
    // Stays valid only as long as the unit, so the tests do not use it after unit.reset().
    FakeChannel* channel = nullptr; // owned by the unit
    std::unique_ptr<ASyncCalvora> unit;
};

// A unit of the given type behind a fake channel; prepare runs before the unit identifies.
Harness startUnit(int type = 3, const std::function<void(FakeChannel&)>& prepare = {})
{
    calvoratest::registerTestMessages();
    auto channel = std::make_unique<FakeChannel>();
    Harness h;
    h.channel = channel.get();
    channel->setResponder(calvoratest::answerIdentification(calvoratest::identificationAnswer(type)));
    // Runs after the default responder is set, so a test can replace it, and before the
    // constructor below sends the identification query.
    if (prepare)
        prepare(*channel);
    h.unit = std::make_unique<ASyncCalvora>(std::move(channel), calvora::async::MessageManagerNotifierBuilder());
    return h;
}

// A message that logs its name when it is first stepped and is then done, optionally after
// waiting at a gate (which keeps the loop busy).
std::unique_ptr<ScriptedMessage> named(EventLog& log, std::string name, Gate* gate = nullptr)
{
    // The step runs on the loop thread after this function has returned: the name is copied, while
    // the log and the gate are used by reference and must outlive the message.
    return std::make_unique<ScriptedMessage>(
        [&log, name, gate](ScriptedMessage&, calvora::Calvora&, int stepNumber, int)
        {
            if (stepNumber == 0)
                log.add(name);
            // The name is logged before the wait, so once a test sees it, the loop is inside this
            // step and stays there until the gate opens.
            if (gate != nullptr)
                gate->pass();
            return done;
        });
}

// Collects the unsolicited reports that reach the unit's incoming subject.
struct IncomingRecorder
{
    explicit IncomingRecorder(calvora::Calvora& unit)
        : observer(
              [this](const MessageEvent<IncomingMessage>& e)
              {
                  // A RangedReport passes this cast too, since it derives from RecordedReport;
                  // other messages are ignored. The bytes are copied during the call, so they
                  // remain when the message is gone.
                  if (auto* r = dynamic_cast<calvoratest::RecordedReport*>(e.message))
                      reports.emplace_back(r->bytes.begin(), r->bytes.end());
              })
    {
        unit.getIncomingMessageSubject().addObserver(&observer);
    }

    std::vector<Bytes> reports;
    common::ObserverFunction<MessageEvent<IncomingMessage>> observer;
};

// Collects the queued commands that have finished, with their outcome.
struct FinishedRecorder
{
    // Keeps one text for each command, its error when it failed and otherwise "done", so order and
    // outcome can be compared together.
    explicit FinishedRecorder(calvora::Calvora& unit)
        : observer([this](const MessageEvent<OutgoingMessage>& e)
                   { errors.push_back(e.message->isFailed() ? e.message->getErrorMessage().toStdString() : "done"); })
    {
        unit.getOutgoingMessageSubject().addObserver(&observer);
    }

    std::vector<std::string> errors;
    common::ObserverFunction<MessageEvent<OutgoingMessage>> observer;
};

TEST(CommunicationLoop, RunsAfterIdentification)
{
    auto h = startUnit(7);
    ASSERT_TRUE(h.unit->isRunning());
    EXPECT_FALSE(h.unit->isIdentifying());
    const auto& d = h.unit->getHardwareDescription();
    EXPECT_EQ(d.type, 7);
    EXPECT_EQ(d.name, "Calvora Vantor M");
    EXPECT_EQ(d.channelIdentifier, "FAKE-SERIAL");
    EXPECT_EQ(d.serialNumber, "SN000001");
    // The identification query is all that was written, and its answer is the one report
    // acknowledged.
    EXPECT_EQ(h.channel->writtenMessages(), (std::vector<Bytes>{{4, 1}}));
    EXPECT_EQ(h.channel->acknowledgementCount(), 1);
}

TEST(CommunicationLoop, UnitThatDoesNotIdentifyNeverRuns)
{
    testsupport::LogCapture log;
    // Two ways to fail: a channel that is gone from the start, and an answer of type 0. In both
    // the constructor returns a unit that exists but does not run.
    for (auto prepare :
         std::vector<std::function<void(FakeChannel&)>>{
             [](FakeChannel& c) { c.setDisconnected(true); }, [](FakeChannel& c)
             { c.setResponder(calvoratest::answerIdentification(calvoratest::identificationAnswer(0))); }})
    {
        auto h = startUnit(3, prepare);
        EXPECT_FALSE(h.unit->isRunning());

        calvoratest::CountingQuery query;
        h.unit->execute(query, 1000);
        EXPECT_EQ(query.getErrorMessage(), "Not connected");

        // A queued command is ended and published all the same, so nobody waits for it.
        std::string outcome;
        // The observer is tied to the message itself, so it must be attached before enqueue takes
        // the message away.
        auto queued = std::make_unique<calvoratest::CountingQuery>();
        common::ObserverFunction<MessageEvent<OutgoingMessage>> observer(
            *queued,
            [&](const MessageEvent<OutgoingMessage>& e) { outcome = e.message->getErrorMessage().toStdString(); });
        h.unit->enqueue(1000, std::move(queued));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !outcome.empty(); }));
        EXPECT_EQ(outcome, "Not connected");
    }
    EXPECT_TRUE(log.text().contains("Fail to query identification: Device not connected"));
}

TEST(CommunicationLoop, SynchronousSlotGoesBeforeTheFifo)
{
    auto h = startUnit();
    EventLog log;
    Gate gate;
    h.unit->enqueue(1000, named(log, "running", &gate));
    // Waits until the loop is held inside the first message; only then are A and B sure to queue
    // up behind it.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() == 1; }));
    h.unit->enqueue(1000, named(log, "queued A"));
    h.unit->enqueue(1000, named(log, "queued B"));

    auto synchronous = named(log, "synchronous");
    std::thread caller([&] { h.unit->execute(*synchronous, 1000); });
    // The slot must be filled before the gate opens, or the loop could take "queued A" first.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.unit->hasSynchronousCommand(); }));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"running"}));
    gate.open();
    caller.join();

    // Attaching this late is enough: the first command was held until the gate opened and nothing
    // has been pumped since, so no outcome has been delivered yet. Three outcomes stand against
    // four names, because the synchronous command is not announced here.
    FinishedRecorder finished(*h.unit);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() == 4 && finished.errors.size() == 3; }));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"running", "synchronous", "queued A", "queued B"}));
    EXPECT_FALSE(synchronous->isFailed());
}

TEST(CommunicationLoop, QueuedCommandRunsAfterTheRunningOneAndIsAnnouncedInOrder)
{
    auto h = startUnit();
    EventLog log;
    Gate gate;
    std::vector<std::string> announcements;
    common::ObserverFunction<MessageEvent<OutgoingMessage>> unitObserver(
        [&](const MessageEvent<OutgoingMessage>& e)
        { announcements.push_back("unit:" + e.message->getName().toStdString()); });
    h.unit->getOutgoingMessageSubject().addObserver(&unitObserver);

    auto first = named(log, "first", &gate);
    common::ObserverFunction<MessageEvent<OutgoingMessage>> ownObserver(
        *first, [&](const MessageEvent<OutgoingMessage>&) { announcements.push_back("own:first"); });
    h.unit->enqueue(1000, std::move(first));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() == 1; }));
    h.unit->enqueue(1000, named(log, "second"));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"first"}));
    gate.open();

    // Two commands give three announcements: the first has an observer of its own besides the
    // unit's, and that one is told first.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return announcements.size() == 3; }));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(announcements[0], "own:first");
    EXPECT_TRUE(juce::String(announcements[1]).startsWith("unit:class "));
}

TEST(CommunicationLoop, TimeoutAfterFactorTimesTimeout)
{
    auto h = startUnit();
    h.channel->setTimeoutFactor(3);
    calvoratest::CountingQuery query;
    const auto start = std::chrono::steady_clock::now();
    // The channel answers nothing but the identification query, so the command waits out its
    // deadline: 3 times 40 ms is 120 ms.
    h.unit->execute(query, 40);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(query.isFailed());
    EXPECT_EQ(query.getErrorMessage(), "Timeout");
    // The deadline is factor x time-out after the start: never earlier.
    EXPECT_GE(elapsed, std::chrono::milliseconds(120));
    EXPECT_EQ(h.channel->writtenMessages().back(), (Bytes{4, 10}));
}

TEST(CommunicationLoop, StepResultOtherThanPendingEndsTheCommandAtOnce)
{
    auto h = startUnit();
    // answerReceived is not done, yet it ends the command after one step; with 10 seconds allowed,
    // a loop that went on stepping would show in the count.
    ScriptedMessage answered([](ScriptedMessage&, calvora::Calvora&, int, int)
                             { return OutgoingMessage::answerReceived; });
    h.unit->execute(answered, 10000);
    EXPECT_EQ(answered.stepCount(), 1);
    EXPECT_FALSE(answered.isFailed());
}

TEST(CommunicationLoop, AnswerComesThroughTheLoop)
{
    auto h = startUnit();
    // The unit has identified already, so its responder can be replaced. One query sets off three
    // reports at once, the middle one no answer to it.
    h.channel->setResponder(
        [](FakeChannel& c, const Bytes& written)
        {
            if (written == Bytes{4, 10})
            {
                c.push(report({1, 0, 11}));
                c.push(report({calvoratest::recordedMode, 77})); // unsolicited, in between
                c.push(report({1, 1, 22}));
            }
        });
    IncomingRecorder incoming(*h.unit);
    calvoratest::CountingQuery query(2);
    h.unit->execute(query, 1000);
    ASSERT_FALSE(query.isFailed()) << query.getErrorMessage();
    ASSERT_EQ(query.answers.size(), 2u);
    EXPECT_EQ(query.answers[1][2], 22);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return incoming.reports.size() == 1; }));
    EXPECT_EQ(incoming.reports[0][1], 77);
    EXPECT_EQ(h.channel->acknowledgementCount(), 4); // identification, two answers, the report
}

TEST(CommunicationLoop, NotConnectedWhenTheChannelGoes)
{
    auto h = startUnit();
    FinishedRecorder finished(*h.unit);
    h.unit->enqueue(10000, std::make_unique<calvoratest::CountingQuery>());
    // Two writes are the identification and this query, so the command is in flight when the
    // channel goes.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.channel->writtenMessages().size() == 2; }));
    h.channel->setDisconnected(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.errors.size() == 1; }));
    // The command in flight sees the loss either before its next step (the loop's text) or inside
    // its read (the read's text, with the channel's reason): both end it at once.
    EXPECT_THAT(finished.errors[0],
                ::testing::AnyOf(::testing::Eq("Not connected"), ::testing::StartsWith("Fail to get response: ")));

    // Gone and not reconnecting: commands end at once instead of waiting.
    calvoratest::CountingQuery query;
    h.unit->execute(query, 10000);
    EXPECT_EQ(query.getErrorMessage(), "Not connected");
    h.unit->enqueue(10000, std::make_unique<calvoratest::CountingQuery>());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.errors.size() == 2; }));
    EXPECT_EQ(finished.errors[1], "Not connected");
}

TEST(CommunicationLoop, ExecuteNeverHangsOnAUnitWhoseLoopHasEnded)
{
    testsupport::LogCapture log;
    auto h = startUnit();
    FinishedRecorder finished(*h.unit);
    Gate gate;
    // The exception leaves the step on the loop thread and ends the loop. The gate holds it back
    // until the second command is queued, so both a running and a waiting command are there to be
    // ended.
    h.unit->enqueue(1000, std::make_unique<ScriptedMessage>(
                              [&gate](ScriptedMessage&, calvora::Calvora&, int, int) -> int
                              {
                                  gate.pass();
                                  throw std::runtime_error("boom");
                              }));
    h.unit->enqueue(1000, std::make_unique<calvoratest::CountingQuery>());
    gate.open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !h.unit->isRunning() && finished.errors.size() == 2; }));
    EXPECT_EQ(finished.errors, (std::vector<std::string>{"Not connected", "Not connected"}));

    calvoratest::CountingQuery query;
    // No loop is left to take the command, so execute itself has to return with an error rather
    // than wait out the 10 seconds.
    h.unit->execute(query, 10000);
    EXPECT_EQ(query.getErrorMessage(), "Not connected");
    EXPECT_TRUE(log.text().contains("calvora::ASyncCalvora::communicationLoop@"));
    EXPECT_TRUE(log.text().contains("Unexpected exception: boom"));
}

TEST(CommunicationLoop, ADestructionThatOutwaitsTheStopTimeOutSaysSoAndStillEndsTheLoop)
{
    testsupport::LogCapture log;
    // Declared before the unit and so destroyed after it: the step on the loop thread refers to
    // them until it ends, which is during the unit's destruction.
    Gate entered, neverOpened;
    auto h = startUnit();
    // The step keeps the loop busy for three seconds, beyond the stop's time-out.
    static_assert(ASyncCalvora::stopTimeoutMs < 3000);
    h.unit->enqueue(1000, std::make_unique<ScriptedMessage>(
                              [&](ScriptedMessage&, calvora::Calvora&, int, int) -> int
                              {
                                  entered.open();
                                  neverOpened.pass(3000);
                                  return done;
                              }));
    // Makes sure the step has begun; otherwise the unit could be destroyed before the loop picks
    // the message up, and the stop would be quick.
    ASSERT_TRUE(entered.pass());
    h.unit.reset();
    EXPECT_TRUE(log.text().contains("Fail to stop communication loop")) << log.text();
}

TEST(CommunicationLoop, UnknownReportIsDroppedWithoutAcknowledgement)
{
    auto h = startUnit();
    IncomingRecorder incoming(*h.unit);
    // The first three have no registered type: [4, 7] and mode 0x7E are unknown, and the ranged
    // mode accepts 5 to 6 in byte 1, not 7. They go first, so when both known reports have
    // arrived, the unknown ones have already passed.
    h.channel->push(report({4, 7}));
    h.channel->push(report({calvoratest::rangedMode, 7}));
    h.channel->push(report({0x7E}));
    h.channel->push(report({calvoratest::rangedMode, 5, 1}));
    h.channel->push(report({calvoratest::recordedMode, 2}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return incoming.reports.size() == 2; }));
    EXPECT_EQ(incoming.reports[0][2], 1);
    EXPECT_EQ(incoming.reports[1][1], 2);
    EXPECT_EQ(h.channel->acknowledgementCount(), 3); // the identification and the two known reports
}

TEST(CommunicationLoop, ShortReportLeavesNoStaleBytes)
{
    auto h = startUnit();
    IncomingRecorder incoming(*h.unit);
    // All 64 bytes of the first report are nonzero. The second brings two bytes, so bytes 2 to 63
    // must read as 0; a 9 there would be left over from the first.
    Bytes full(64, 9);
    full[0] = calvoratest::recordedMode;
    h.channel->push(full);
    h.channel->push(Bytes{calvoratest::recordedMode, 5});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return incoming.reports.size() == 2; }));
    EXPECT_EQ(incoming.reports[0][63], 9);
    EXPECT_EQ(incoming.reports[1][1], 5);
    for (size_t i = 2; i < 64; ++i)
        EXPECT_EQ(incoming.reports[1][i], 0) << i;
}

TEST(CommunicationLoop, ReportsDuringIdentificationAreNeverPublished)
{
    auto h = startUnit(3,
                       [](FakeChannel& c)
                       {
                           c.setResponder(
                               [](FakeChannel& channel, const Bytes& written)
                               {
                                   if (written == Bytes{4, 1})
                                   {
                                       // Sent ahead of the answer, so it is read while the unit is
                                       // still identifying.
                                       channel.push(report({calvoratest::recordedMode, 1}));
                                       channel.push(calvoratest::identificationAnswer(4));
                                   }
                               });
                       });
    ASSERT_TRUE(h.unit->isRunning());
    IncomingRecorder incoming(*h.unit);
    calvora::Calvora::ReconnectedEvent reconnected;
    common::ObserverFunction<calvora::Calvora::ReconnectedEvent> reconnectedObserver(
        [&](const calvora::Calvora::ReconnectedEvent& e) { reconnected = e; });
    h.unit->getReconnectedSubject().addObserver(&reconnectedObserver);

    // Again through the loop after a reconnection.
    h.unit->setReconnecting(true);
    // Clearing the flag starts a new identification and returns when it is over. The same
    // responder puts another early report before the answer.
    h.unit->setReconnecting(false);
    EXPECT_FALSE(h.unit->isIdentifying());
    h.channel->push(report({calvoratest::recordedMode, 3}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !incoming.reports.empty() && reconnected.unit != nullptr; }));
    ASSERT_EQ(incoming.reports.size(), 1u);
    EXPECT_EQ(incoming.reports[0][1], 3);
    EXPECT_EQ(reconnected.unit, h.unit.get());
    // Both early reports were acknowledged all the same.
    EXPECT_EQ(h.channel->acknowledgementCount(), 5);
}

TEST(CommunicationLoop, ReconnectionIdentifiesTheUnitAgain)
{
    auto h = startUnit(9, [](FakeChannel& c)
                       { c.setResponder(calvoratest::answerIdentification(calvoratest::identificationAnswer(9, 4))); });
    ASSERT_EQ(h.unit->getHardwareDescription().name, "Morvik Brask");
    // Three results are lined up and the reboot uses all of them, so the wait count below is 3.
    h.channel->setReconnectionResults({2, 2, 1});
    int reconnections = 0;
    common::ObserverFunction<calvora::Calvora::ReconnectedEvent> observer([&](const calvora::Calvora::ReconnectedEvent&)
                                                                          { ++reconnections; });
    h.unit->getReconnectedSubject().addObserver(&observer);

    // A firmware upgrade: the unit comes back with new versions.
    h.channel->setResponder(calvoratest::answerIdentification(calvoratest::identificationAnswer(9, 4, 4, 13)));
    h.unit->setReconnecting(true);
    calvora::protocol::RebootableCommand<3> reboot;
    h.unit->execute(reboot, 5000);
    EXPECT_FALSE(reboot.isFailed()) << reboot.getErrorMessage();
    EXPECT_EQ(h.channel->reconnectionWaitCount(), 3);
    h.unit->setReconnecting(false);
    EXPECT_EQ(h.unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 13, 0));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reconnections == 1; }));
}

TEST(CommunicationLoop, ReconnectedEventEvenAfterAFailedIdentification)
{
    testsupport::LogCapture log;
    auto h = startUnit(4);
    int reconnections = 0;
    common::ObserverFunction<calvora::Calvora::ReconnectedEvent> observer([&](const calvora::Calvora::ReconnectedEvent&)
                                                                          { ++reconnections; });
    h.unit->getReconnectedSubject().addObserver(&observer);

    h.unit->setReconnecting(true);
    // The channel goes between the two calls, so the identification that the second one starts
    // must fail.
    h.channel->setDisconnected(true);
    h.unit->setReconnecting(false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reconnections == 1; }));
    EXPECT_EQ(h.unit->getHardwareDescription().type, 4); // the old description stays
    EXPECT_EQ(h.unit->getHardwareDescription().name, "Calvora Vantor");
    // The text differs from the "Device not connected" of a failed identification during
    // construction: this one goes through the loop and gets the loop's own text.
    EXPECT_TRUE(log.text().contains("Fail to query identification: Not connected"));
}

TEST(CommunicationLoop, StatusAndReportsArriveInOrder)
{
    auto h = startUnit();
    std::vector<std::string> order;
    common::ObserverFunction<calvora::StatusInformationEvent> statusObserver(
        [&](const calvora::StatusInformationEvent& s)
        {
            order.push_back("status " + std::to_string(s.level) + ":" + std::to_string(s.code) + "." +
                            std::to_string(s.value));
        });
    h.unit->getStatusSubject().addObserver(&statusObserver);
    common::ObserverFunction<MessageEvent<IncomingMessage>> incomingObserver(
        [&](const MessageEvent<IncomingMessage>& e)
        {
            if (auto* r = dynamic_cast<calvoratest::RecordedReport*>(e.message))
                order.push_back("report " + std::to_string(r->bytes[1]));
        });
    h.unit->getIncomingMessageSubject().addObserver(&incomingObserver);

    // Both observers write to one list, which makes the order across the two subjects visible. For
    // i = 2 the entries 4 and 5 are "status 2:12.2" and "report 2".
    for (int i = 0; i < 5; ++i)
    {
        h.channel->push(report({calvoratest::statusReportMode, 2, 12, i}));
        h.channel->push(report({calvoratest::recordedMode, i}));
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return order.size() == 10; }));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(order[(size_t) i * 2], "status 2:12." + std::to_string(i));
        EXPECT_EQ(order[(size_t) i * 2 + 1], "report " + std::to_string(i));
    }
}

TEST(CommunicationLoop, DestructionWhileTheLoopIsBusyEndsAndReleasesAfterTheLoop)
{
    // Declared before the unit, because the channel sets it while being destroyed and the unit
    // owns the channel.
    std::atomic<bool> channelDestroyed{false};
    auto h = startUnit(3, [&](FakeChannel& c) { c.setDestroyedFlag(&channelDestroyed); });
    h.unit->enqueue(10000, std::make_unique<calvoratest::CountingQuery>()); // never answered
    // These wait behind a command that gets no answer; with 10 seconds allowed for each, a
    // destructor that waited for them would run into the guard below.
    for (int i = 0; i < 20; ++i)
        h.unit->enqueue(10000, std::make_unique<calvoratest::CountingQuery>());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.channel->writtenMessages().size() == 2; }));

    // Hang guard only: the destructor must come back.
    auto destruction = std::async(std::launch::async, [&] { h.unit.reset(); });
    ASSERT_EQ(destruction.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(channelDestroyed.load());
}

TEST(CommunicationLoop, EventsOfAUnitThatIsGoneAreDropped)
{
    auto h = startUnit();
    int delivered = 0;
    common::ObserverFunction<MessageEvent<IncomingMessage>> observer([&](const MessageEvent<IncomingMessage>&)
                                                                     { ++delivered; });
    h.unit->getIncomingMessageSubject().addObserver(&observer);
    h.channel->push(report({calvoratest::recordedMode, 1}));
    h.channel->push(report({calvoratest::recordedMode, 2}));
    // Three acknowledgements are the identification and both reports. The wait does not pump, so
    // the events stay queued.
    ASSERT_TRUE(h.channel->waitForAcknowledgements(3));
    // The reports are queued for the message thread, which has not run since.
    h.unit.reset();
    // Gives leftover events the chance to run, so a count of 0 means they were dropped and not
    // just late.
    testsupport::pumpFor(50);
    EXPECT_EQ(delivered, 0);
}

TEST(CommunicationLoop, ObserverThatDestroysTheUnitStopsTheDelivery)
{
    auto h = startUnit();
    int delivered = 0;
    common::ObserverFunction<MessageEvent<IncomingMessage>> observer(
        [&](const MessageEvent<IncomingMessage>&)
        {
            ++delivered;
            // Destroys the unit from inside its own delivery, with the events of two more reports
            // still waiting. The observer is a local of the test and outlives the unit.
            h.unit.reset();
        });
    h.unit->getIncomingMessageSubject().addObserver(&observer);
    // Reports taken by the loop before the message thread runs.
    for (int i = 0; i < 3; ++i)
        h.channel->push(report({calvoratest::recordedMode, i}));
    // One for the identification and three for the reports: all are queued before the first is
    // delivered.
    ASSERT_TRUE(h.channel->waitForAcknowledgements(4));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.unit == nullptr; }));
    testsupport::pumpFor(20);
    EXPECT_EQ(delivered, 1);
}

TEST(CommunicationLoop, DeliverPendingEventsDeliversOnTheCallingThread)
{
    auto h = startUnit();
    IncomingRecorder incoming(*h.unit);
    h.channel->push(report({calvoratest::recordedMode, 4}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return incoming.reports.size() == 1; }));
    h.unit->deliverPendingEvents(); // nothing left: no second delivery
    // Checked without pumping again, since the call itself runs on this thread and a second
    // delivery would have happened inside it.
    EXPECT_EQ(incoming.reports.size(), 1u);
}
} // namespace
