/*
 * Drives the outgoing message classes step by step against a fake unit and checks what they write,
 * what they read and how they end. A step returns pending, done or failed, and the caller repeats
 * it while it is pending. Commands write and finish, queries write once and then read answers,
 * composites run their sub-messages in turn, and a reboot writes and then waits for the unit.
 * Accepted reports are acknowledged, and others go to the unit's dispatcher. The last tests cover
 * incoming reports, name decoding, and error and result handling.
 */
#include "support/FakeUnit.h"
#include "support/TestMessages.h"

#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "calvora/protocol/Command.h"
#include "calvora/protocol/CompositeMessage.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/ModeOutgoingMessage.h"
#include "calvora/protocol/QueryCommandRange.h"
#include "calvora/protocol/RebootableCommand.h"

#include <gtest/gtest.h>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeUnit;
using calvoratest::report;

constexpr int done = OutgoingMessage::done;
constexpr int failed = OutgoingMessage::failed;
constexpr int answerReceived = OutgoingMessage::answerReceived;
constexpr int pending = OutgoingMessage::pending;

// A command with a payload of its own.
class PayloadCommand : public Command<115>
{
protected:
    // The buffer already holds the mode and the command number, so the payload has to be appended.
    // The written message is {4, 115, 7, 8, 9}.
    void writePayload(std::vector<std::uint8_t>& bytes) override { bytes.insert(bytes.end(), {7, 8, 9}); }
};

// This base writes just its mode byte, without a command number, so the payload starts at byte 1:
// {12, 13, 99}.
class SetupValue : public ModeOutgoingMessage<12>
{
protected:
    void writePayload(std::vector<std::uint8_t>& bytes) override { bytes.insert(bytes.end(), {13, 99}); }
};

// Waits for [4, 13].
class EndOfBatch : public QueryCommandRange<14, 4, 13>
{
public:
    // The first accepted answer ends the query.
    int parseAnswer(calvora::Calvora&, const std::uint8_t*) override { return done; }
};

// A query whose parser fails, with or without a text of its own.
class FailingQuery : public QueryCommand<9, 3>
{
public:
    explicit FailingQuery(juce::String text) : reason(std::move(text)) {}
    int parseAnswer(calvora::Calvora&, const std::uint8_t*) override
    {
        // With no text set here, the query falls back to its own "Fail while processing response".
        if (reason.isNotEmpty())
            setError(reason);
        return failed;
    }

private:
    juce::String reason;
};

// Builds a sub-message that returns the listed results, one per call, and repeats the last one.
// The list must not be empty, because the index is clamped to its size minus one. The lambda
// captures list and text by value, since the message outlives this function's arguments.
std::unique_ptr<OutgoingMessage> scripted(std::vector<int> results, juce::String errorText = {})
{
    return std::make_unique<calvoratest::ScriptedMessage>(
        [results, errorText](calvoratest::ScriptedMessage& self, calvora::Calvora&, int n, int)
        {
            // With {pending, done}, call 0 gives pending, call 1 gives done, and call 2 is clamped
            // to index 1 and gives done again.
            const int r = results[(size_t) std::min<int>(n, (int) results.size() - 1)];
            // The text is set before failed is returned, so that a composite can take it over from
            // its sub-message.
            if (r == failed)
                self.setError(errorText);
            return r;
        });
}

TEST(Commands, PlainCommandWritesModeAndNumberOnly)
{
    FakeUnit unit;
    Command<10> query;
    // A command without an answer pattern is done in the same step that writes it.
    EXPECT_EQ(query.step(unit, 5), done);
    EXPECT_FALSE(query.isFailed());
    ASSERT_EQ(unit.channel.written().size(), 1u);
    EXPECT_EQ(unit.channel.written()[0], (Bytes{4, 10}));
}

TEST(Commands, PayloadFollowsTheCommandNumber)
{
    FakeUnit unit;
    PayloadCommand command;
    // send writes the message directly, while step goes through the whole message cycle. Both end
    // as done for messages that expect no answer.
    EXPECT_EQ(command.send(unit), done);
    SetupValue setup;
    EXPECT_EQ(setup.step(unit, 5), done);
    const auto written = unit.channel.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (Bytes{4, 115, 7, 8, 9}));
    EXPECT_EQ(written[1], (Bytes{12, 13, 99}));
}

TEST(Commands, DisconnectedChannelFailsWithItsErrorAndWritesNothing)
{
    FakeUnit unit;
    unit.channel.setDisconnected(true);
    Command<40> command;
    EXPECT_EQ(command.step(unit, 5), failed);
    EXPECT_TRUE(command.isFailed());
    EXPECT_EQ(command.getErrorMessage(), "Device not connected");
    SetupValue setup;
    EXPECT_EQ(setup.step(unit, 5), failed);
    // Neither of the two messages above may reach the channel, so the written list is checked once
    // after both.
    EXPECT_TRUE(unit.channel.written().empty());
}

TEST(Commands, FailedWriteFailsWithTheChannelError)
{
    FakeUnit unit;
    // The link is up but the write is refused, so the text must come from the channel's write
    // error and not from the connection check.
    unit.channel.setWriteFails(true);
    Command<105> command;
    EXPECT_EQ(command.step(unit, 5), failed);
    EXPECT_EQ(command.getErrorMessage(), "write refused");
}

TEST(ReadResponse, NoPatternsIsAnAnswerWithoutReading)
{
    FakeUnit unit;
    // This report must stay queued: with no patterns to wait for, readResponse may not take a
    // report away from a later reader.
    unit.channel.push(report({1, 2, 3}));
    Command<10> message;
    std::array<std::uint8_t, 64> buffer{};
    EXPECT_EQ(message.readResponse(unit, {}, buffer.data(), 5), answerReceived);
    EXPECT_EQ(unit.channel.pendingCount(), 1u);
    EXPECT_EQ(unit.channel.acknowledgementCount(), 0);
}

TEST(ReadResponse, AcceptedReportIsAcknowledgedAndKept)
{
    FakeUnit unit;
    unit.channel.push(report({4, 13, 42}));
    Command<10> message;
    std::array<std::uint8_t, 64> buffer{};
    // The patterns are alternatives. {4, 13} fails the first one, which wants mode 1, and is
    // accepted by the second.
    EXPECT_EQ(message.readResponse(unit, {IncomingMessageIdentifier(1), IncomingMessageIdentifier::endOfBatch()},
                                   buffer.data(), 5),
              answerReceived);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[2], 42);
    // The acknowledgement is the single byte 0x7E, and it is all that gets written.
    EXPECT_EQ(unit.channel.written(), (std::vector<Bytes>{{0x7E}}));
    EXPECT_TRUE(unit.dispatched.empty());
}

TEST(ReadResponse, OtherReportGoesToTheDispatcherWithoutAcknowledgement)
{
    FakeUnit unit;
    unit.channel.push(report({8, 2, 5, 0}));
    Command<10> message;
    std::array<std::uint8_t, 64> buffer{};
    // One call handles one report. The unrelated report uses up this call, so the result is
    // pending and not a failure, and the caller has to call again.
    EXPECT_EQ(message.waitForResponse(unit, IncomingMessageIdentifier(1), buffer.data(), 5), pending);
    ASSERT_EQ(unit.dispatched.size(), 1u);
    EXPECT_EQ(unit.dispatched[0], report({8, 2, 5, 0}));
    EXPECT_EQ(unit.channel.acknowledgementCount(), 0);
    EXPECT_FALSE(message.isFailed());
}

TEST(ReadResponse, NothingReadIsPending)
{
    FakeUnit unit;
    Command<10> message;
    std::array<std::uint8_t, 64> buffer{};
    // Running out of time is not an error here: the message stays usable and can be asked again.
    EXPECT_EQ(message.waitForResponse(unit, IncomingMessageIdentifier(1), buffer.data(), 1), pending);
    EXPECT_FALSE(message.isFailed());
}

TEST(ReadResponse, ShortReportLeavesNoStaleBytes)
{
    FakeUnit unit;
    unit.channel.push(Bytes{4, 13});
    Command<10> message;
    std::array<std::uint8_t, 64> buffer;
    // Filling the buffer with 0xAB makes leftovers visible. After a report of two bytes, positions
    // 2 to 63 must read 0, as parsers look at the whole buffer.
    buffer.fill(0xAB);
    EXPECT_EQ(message.waitForResponse(unit, IncomingMessageIdentifier::endOfBatch(), buffer.data(), 5), answerReceived);
    EXPECT_EQ(buffer[1], 13);
    for (size_t i = 2; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0) << i;
}

TEST(ReadResponse, DisconnectedFailsUnlessReconnecting)
{
    FakeUnit unit;
    unit.channel.setDisconnected(true);
    std::array<std::uint8_t, 64> buffer{};

    // The channel is down in both halves. The unit's reconnecting flag alone decides whether that
    // means waiting or failing.
    unit.reconnecting = true;
    Command<10> waiting;
    EXPECT_EQ(waiting.waitForResponse(unit, IncomingMessageIdentifier(1), buffer.data(), 5), pending);
    EXPECT_FALSE(waiting.isFailed());

    unit.reconnecting = false;
    Command<10> lost;
    EXPECT_EQ(lost.waitForResponse(unit, IncomingMessageIdentifier(1), buffer.data(), 5), failed);
    // The channel's text is kept, with a prefix that tells a failed read from a failed write.
    EXPECT_EQ(lost.getErrorMessage(), "Fail to get response: Device not connected");
}

TEST(Queries, SentOnceThenAnswersUntilTheLast)
{
    FakeUnit unit;
    calvoratest::CountingQuery query(2);
    EXPECT_EQ(query.getState(), 0);
    // The first step already sends and then tries to read in the same call. Later steps must not
    // send again.
    EXPECT_EQ(query.step(unit, 1), pending); // sent, nothing came
    unit.channel.push(report({1, 0, 5}));
    unit.channel.push(report({8, 2, 5, 0})); // not an answer: dispatched, the query waits on
    unit.channel.push(report({1, 1, 6}));
    // Each step takes one of the three queued reports: the first answer, then the foreign report,
    // then the second answer, which completes the count of 2.
    EXPECT_EQ(query.step(unit, 5), pending);
    EXPECT_EQ(query.step(unit, 5), pending);
    EXPECT_EQ(query.step(unit, 5), done);
    EXPECT_EQ(query.getState(), done);
    // This list leaves out acknowledgements, which are counted separately below. One entry here
    // proves the query was sent just once over four steps.
    EXPECT_EQ(unit.channel.writtenMessages(), (std::vector<Bytes>{{4, 10}}));
    EXPECT_EQ(unit.channel.acknowledgementCount(), 2);
    ASSERT_EQ(query.answers.size(), 2u);
    EXPECT_EQ(query.answers[1][2], 6);
    EXPECT_EQ(unit.dispatched.size(), 1u);
}

TEST(Queries, ParserFailureTexts)
{
    {
        FakeUnit unit;
        // The answer can be queued before the query is sent because one step both writes and
        // reads.
        unit.channel.push(report({3, 0}));
        FailingQuery query({});
        EXPECT_EQ(query.step(unit, 5), failed);
        EXPECT_EQ(query.getErrorMessage(), "Fail while processing response");
    }
    {
        FakeUnit unit;
        unit.channel.push(report({3, 0}));
        FailingQuery query("bad preset");
        EXPECT_EQ(query.step(unit, 5), failed);
        EXPECT_EQ(query.getErrorMessage(), "bad preset");
    }
}

TEST(Queries, SendFailureEndsTheQuery)
{
    FakeUnit unit;
    unit.channel.setDisconnected(true);
    calvoratest::CountingQuery query;
    EXPECT_EQ(query.step(unit, 5), failed);
    // The failure is kept as the query's state as well as being returned.
    EXPECT_EQ(query.getState(), failed);
    EXPECT_EQ(query.getErrorMessage(), "Device not connected");
}

TEST(Queries, RangePatternTakesOnlyItsByteOne)
{
    FakeUnit unit;
    // Byte 0 fits but 12 lies outside the range, so this report is dispatched and costs one
    // pending step.
    unit.channel.push(report({4, 12}));
    unit.channel.push(report({4, 13}));
    EndOfBatch query;
    EXPECT_EQ(query.step(unit, 5), pending);
    EXPECT_EQ(query.step(unit, 5), done);
    ASSERT_EQ(unit.dispatched.size(), 1u);
    EXPECT_EQ(unit.dispatched[0][1], 12);
    EXPECT_EQ(unit.channel.writtenMessages(), (std::vector<Bytes>{{4, 14}}));
}

TEST(Queries, IdentificationKeepsItsAnswer)
{
    FakeUnit unit;
    unit.channel.push(calvoratest::identificationAnswer(7));
    IdentificationQuery query;
    // There is no result until the answer has been parsed, so callers have to check for null.
    EXPECT_EQ(query.getResult(), nullptr);
    EXPECT_EQ(query.step(unit, 5), done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_EQ(query.getResult()->type, 7);
    EXPECT_EQ(unit.channel.writtenMessages(), (std::vector<Bytes>{{4, 1}}));
}

TEST(Composites, EmptyCompositeEndsAtOnceWithoutReading)
{
    FakeUnit unit;
    unit.channel.push(report({1}));
    CompositeMessage composite;
    // Without sub-messages and without patterns of its own, the composite has nothing to wait for.
    // The queued report must stay unread.
    EXPECT_EQ(composite.step(unit, 5), done);
    EXPECT_EQ(unit.channel.pendingCount(), 1u);
}

TEST(Composites, SubMessagesRunInTurnThenTheOwnAnswer)
{
    FakeUnit unit;
    CompositeMessage composite({IncomingMessageIdentifier::endOfBatch()});
    // The first sub-message needs two steps and the command one. Each step of the composite runs a
    // single sub-message step, so three steps pass before it waits for its own answer.
    composite.add(scripted({pending, done}));
    composite.add(std::make_unique<Command<40>>());
    EXPECT_EQ(composite.step(unit, 1), pending);
    EXPECT_EQ(composite.step(unit, 1), pending); // the first is done
    EXPECT_EQ(composite.getDoneMessages().size(), 1u);
    // All sub-messages are finished now, yet the composite stays pending because its own answer
    // pattern is still open.
    EXPECT_EQ(composite.step(unit, 1), pending); // the second is written
    EXPECT_TRUE(composite.getPendingMessages().empty());
    EXPECT_EQ(composite.step(unit, 1), pending); // waiting for [4, 13]
    unit.channel.push(report({4, 13}));
    EXPECT_EQ(composite.step(unit, 5), done);
    EXPECT_EQ(composite.getDoneMessages().size(), 2u);
    EXPECT_EQ(unit.channel.writtenMessages(), (std::vector<Bytes>{{4, 40}}));
}

TEST(Composites, FailsWithTheTextOfTheFailingSubMessage)
{
    FakeUnit unit;
    CompositeMessage::MessageList list;
    list.push_back(scripted({done}));
    list.push_back(scripted({failed}, "second broke"));
    list.push_back(scripted({done}));
    CompositeMessage composite({}, std::move(list));
    EXPECT_EQ(composite.step(unit, 1), pending);
    EXPECT_EQ(composite.step(unit, 1), failed);
    EXPECT_EQ(composite.getErrorMessage(), "second broke");
    EXPECT_EQ(composite.getDoneMessages().size(), 1u);
    // The failing sub-message is not moved to the done list. It stays pending together with the
    // third, which was not started.
    EXPECT_EQ(composite.getPendingMessages().size(), 2u);
}

TEST(Composites, AnUnexpectedSubResultFails)
{
    FakeUnit unit;
    CompositeMessage composite;
    // A sub-message may return pending, done or failed. This value is meant for the read path, so
    // the composite treats it as a failure.
    composite.add(scripted({answerReceived}));
    EXPECT_EQ(composite.step(unit, 1), failed);
}

TEST(Reboot, WaitsUntilTheUnitIsBackWithTheLoopPaused)
{
    FakeUnit unit;
    // Scripted results of the reconnection waits: 2 keeps the command pending, 1 ends it as done,
    // and 0, used in the next test, makes it fail.
    unit.channel.setReconnectionResults({2, 2, 1});
    RebootableCommand<3> reboot;
    int lateCalls = 0;
    reboot.setLateCallback(0, [&] { ++lateCalls; });
    // This step writes the command and also makes the first wait, which is why three steps give
    // one write and three waits.
    EXPECT_EQ(reboot.step(unit, 5), pending);
    EXPECT_EQ(reboot.getState(), 1);
    EXPECT_EQ(reboot.step(unit, 5), pending);
    EXPECT_EQ(reboot.step(unit, 5), done);
    EXPECT_EQ(unit.channel.writtenMessages(), (std::vector<Bytes>{{4, 3}}));
    EXPECT_EQ(unit.channel.reconnectionWaitCount(), 3);
    // The loop is paused just around each wait and released again before the step returns, so it
    // runs normally between steps.
    EXPECT_EQ(unit.pausedChanges, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(unit.isPaused());
    EXPECT_EQ(lateCalls, 1);
}

TEST(Reboot, UnitThatCannotComeBackFails)
{
    FakeUnit unit;
    unit.channel.setReconnectionResults({2, 0});
    RebootableCommand<3> reboot;
    EXPECT_EQ(reboot.step(unit, 5), pending);
    EXPECT_EQ(reboot.step(unit, 5), failed);
    EXPECT_EQ(reboot.getErrorMessage(), "Calvora reboot failed");
    // The pause must be released on the failing path too, or the unit's loop would stay stopped.
    EXPECT_FALSE(unit.isPaused());
}

TEST(Reboot, WriteFailureEndsItBeforeWaiting)
{
    FakeUnit unit;
    unit.channel.setDisconnected(true);
    RebootableCommand<3> reboot;
    EXPECT_EQ(reboot.step(unit, 5), failed);
    // If the command was not written, the unit will not restart, so waiting for it would be
    // pointless.
    EXPECT_EQ(unit.channel.reconnectionWaitCount(), 0);
}

TEST(IncomingMessages, ReceiveAcknowledgesBeforeReading)
{
    FakeUnit unit;
    calvoratest::RecordedReport message;
    const auto bytes = report({calvoratest::recordedMode, 1, 2, 3});
    // receive sends the acknowledgement and also hands the bytes to the message's own reader.
    EXPECT_TRUE(message.receive(bytes.data(), unit));
    EXPECT_EQ(unit.channel.written(), (std::vector<Bytes>{{0x7E}}));
    EXPECT_EQ(message.bytes[3], 3);
}

TEST(Unmarshaller, NameIsAtMost32BytesUpToTheFirstZero)
{
    // The name starts at byte 3. The zero after 'B' ends it, so 'C' is not read.
    auto bytes = report({3, 5, 2, 'A', 'B', 0, 'C'});
    EXPECT_EQ(CalvoraUnmarshaller(bytes.data(), nullptr).readName(), "AB");

    auto full = report({3, 5, 2});
    // Bytes 3 to 34 hold 32 letters with no zero after them, and the 'y' at 35 is the 33rd. It
    // must be cut off by the length limit alone.
    for (size_t i = 3; i < 3 + 32; ++i)
        full[i] = 'x';
    full[35] = 'y';
    EXPECT_EQ(CalvoraUnmarshaller(full.data(), nullptr).readName(), juce::String::repeatedString("x", 32));

    // Each byte becomes one character with the same code, 0xE9 giving U+00E9. Read as UTF-8, these
    // bytes would not give this name.
    auto latin = report({3, 0, 0, 0xE9, 0xFF, 'z'});
    const auto name = CalvoraUnmarshaller(latin.data(), nullptr).readName();
    ASSERT_EQ(name.length(), 3);
    EXPECT_EQ(name[0], (juce::juce_wchar) 0xE9);
    EXPECT_EQ(name[1], (juce::juce_wchar) 0xFF);
}

TEST(Messages, NameAndError)
{
    calvoratest::CountingQuery query;
    EXPECT_TRUE(query.getName().startsWith("class "));
    EXPECT_TRUE(query.getName().contains("CountingQuery"));
    EXPECT_FALSE(query.isFailed());
    EXPECT_TRUE(query.getErrorMessage().isEmpty());
    // Setting an error is enough to mark a message as failed, without a step.
    query.setError("Timeout");
    EXPECT_TRUE(query.isFailed());
    EXPECT_EQ(query.getErrorMessage(), "Timeout");
}

TEST(Messages, ResultAccessorOwnsACopy)
{
    using Accessor = Message::ResultAccessor<IdentificationQuery::Result>;
    Accessor empty;
    EXPECT_FALSE(empty.hasResult());
    EXPECT_EQ(Accessor(nullptr).get(), nullptr);

    auto record = std::make_unique<IdentificationQuery::Result>();
    record->type = 7;
    Accessor accessor(record.get());
    // The source record is destroyed before the accessor is read, so the accessor must hold its
    // own copy or it would point to freed memory.
    record.reset();
    ASSERT_TRUE(accessor.hasResult());
    EXPECT_EQ(accessor->type, 7);

    Accessor copy = accessor;
    EXPECT_NE(copy.get(), accessor.get());
    EXPECT_EQ((*copy).type, 7);
    // Assigning an empty accessor drops the copy's record and leaves the original alone, since the
    // two do not share it.
    copy = empty;
    EXPECT_FALSE(copy.hasResult());
    EXPECT_TRUE(accessor.hasResult());
}
} // namespace
