// The reports a unit sends of its own accord, read on a unit stepped by hand.
#include "support/FakeUnit.h"
#include "support/IdentifiedFakeUnit.h"
#include "support/LogCapture.h"

#include "calvora/CalvoraModule.h"
#include "calvora/protocol/ErrorMessage.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/InformationMessage.h"
#include "calvora/protocol/ParameterChangedMessage.h"
#include "calvora/protocol/PingMessage.h"
#include "calvora/protocol/PresetNameChangedMessage.h"
#include "calvora/protocol/SetupChangedMessage.h"
#include "calvora/protocol/SpeakerName.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"
#include "calvora/protocol/StatusMessage.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeUnit;
using calvoratest::identifiedFakeUnit;
using calvoratest::report;
using calvoratest::reportWithText;

// A fake unit that keeps the status records reported to it.
class StatusRecordingUnit : public FakeUnit
{
public:
    // Kept in order of arrival, so a test can check both how many times a status reached the unit
    // and what it carried.
    std::vector<calvora::StatusInformationEvent> statuses;
    void reportStatus(const calvora::StatusInformationEvent& status) override { statuses.push_back(status); }
};

// Builds the message the factory has for the report and lets it acknowledge and read the
// report, as the unit's dispatcher does; null when the factory has none.
std::unique_ptr<IncomingMessage> receive(calvora::Calvora& unit, const Bytes& bytes)
{
    // Neither the identifier nor the message is given a length, just the start of the bytes.
    // Callers therefore pass full 64-byte reports from report() or reportWithText(), whose unused
    // tail is there to be read; a short vector could be read past its end.
    auto message = IncomingMessageFactory::getInstance().create(IncomingMessageIdentifier::forReport(bytes.data()));
    // With no message there is nobody to acknowledge the report, so the channel keeps an
    // acknowledgement count of 0. The factory test relies on this for kinds it does not know.
    if (message != nullptr)
        message->receive(bytes.data(), unit);
    return message;
}

// Gives null in three cases: no message was built, the message is of another type, or it has the
// right type but kept no result. A test that must tell these apart checks the message itself as
// well. The tests keep the message in a local variable for as long as they use the pointer.
template <typename T> const typename T::Result* resultOf(const std::unique_ptr<IncomingMessage>& message)
{
    // A dynamic_cast of a null pointer gives null, so an empty message needs no check of its own.
    auto* typed = dynamic_cast<T*>(message.get());
    return typed != nullptr ? typed->getResult() : nullptr;
}

// Shared by the plain tests and, through SpeakerNameReports, by the parameterised ones. It holds
// no unit: each test or table row makes its own, so acknowledgement counts and queued reports
// start afresh.
class UnsolicitedReports : public ::testing::Test
{
protected:
    // Runs before each test, so a process that runs several of them calls initializeModule()
    // repeatedly.
    void SetUp() override { calvora::initializeModule(); }
};

// One row of the factory table: the report to offer and a check on the type of what comes back.
struct FactoryCase
{
    const char* what;
    Bytes bytes;
    std::function<bool(IncomingMessage*)> isExpected; // empty: nothing is built
};

// Wraps a type test in a function object so that rows expecting different message classes fit in
// one table. The function it returns accepts a null pointer and answers false for it.
template <typename T> std::function<bool(IncomingMessage*)> isA()
{
    return [](IncomingMessage* m) { return dynamic_cast<T*>(m) != nullptr; };
}

// The first byte alone does not settle the message. Mode 4 covers speaker name (15), ping (2) and
// two kinds that build nothing (7 and 13), and mode 9 builds an ErrorMessage with 3 as its second
// byte but nothing with 2.
TEST_F(UnsolicitedReports, FactoryBuildsTheMessageOfEachReportAndNothingForOthers)
{
    const std::vector<FactoryCase> cases{
        {"parameter", report({1, 7, 200}), isA<ParameterChangedMessage>()},
        {"setup", report({12, 3, 1}), isA<SetupChangedMessage>()},
        {"preset name", report({3, 5, 2, 'A'}), isA<PresetNameChangedMessage>()},
        {"speaker name", report({4, 15, 0, 'A'}), isA<SpeakerNameChangedMessage>()},
        {"ping", report({4, 2}), isA<PingMessage>()},
        {"information", report({5, 1, 2, 3, 4}), isA<InformationMessage>()},
        {"status", report({8, 1, 2, 3}), isA<StatusMessage>()},
        {"error", report({9, 3, 4, 5}), isA<ErrorMessage>()},
        {"error of another kind", report({9, 2, 4, 5}), {}},
        {"unknown command answer", report({4, 7}), {}},
        {"end of batch", report({4, 13}), {}},
        {"full preset", report({2, 1}), {}},
        {"bank entry", report({6, 1}), {}},
        {"identification answer", report({11, 2}), {}},
    };
    for (const auto& c : cases)
    {
        // Firmware 4.12 matters for the speaker-name row: from 4.13 on, the message would read
        // further reports from a channel on which nothing is queued. The new unit per row also
        // lets the count below be compared with 0.
        auto unit = identifiedFakeUnit(3, 4, 12); // no speaker-name continuations to wait for
        auto message = receive(*unit, c.bytes);
        // A row written with {} holds an empty std::function, which converts to false; calling it
        // would throw, so these rows leave the loop body here.
        if (!c.isExpected)
        {
            EXPECT_EQ(message, nullptr) << c.what;
            EXPECT_EQ(unit->channel.acknowledgementCount(), 0) << c.what << ": an unknown report is not acknowledged";
            continue;
        }
        // ASSERT returns from the whole test, so the rows after a missing message are not run. The
        // EXPECT checks below let the remaining rows go on.
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_TRUE(c.isExpected(message.get())) << c.what;
        EXPECT_FALSE(message->isFailed()) << c.what;
    }
}

// One row for the parameter and setup tests. The type and subType choose the unit and with it the
// translation table; index and value are compared just when hasResult is true, and the rows
// without a result fill them with 0.
struct IndexedCase
{
    const char* what;
    int type, subType;
    Bytes bytes;
    bool hasResult;
    int index, value;
};

// Byte 1 is the index as the unit numbers it and byte 2 the new value. For a type 3 unit {1, 7,
// 200} must come out as PARAM_SIMUHP_PREVIEW with 200. An index missing from the table, such as
// 60, or a unit type without tables must give no result, not a raw index.
TEST_F(UnsolicitedReports, ParameterChangesTranslateTheWireIndex)
{
    using namespace calvora::symbolic;
    const std::vector<IndexedCase> cases{
        {"known index", 3, 0, report({1, 7, 200}), true, PARAM_SIMUHP_PREVIEW, 200},
        {"last index", 7, 0, report({1, 50, 255}), true, PARAM_EQ_FREQ_F4, 255},
        {"index the table does not know", 3, 0, report({1, 60, 5}), false, 0, 0},
        {"unit without tables", 1, 0, report({1, 7, 5}), false, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit(c.type, 4, 13, c.subType);
        auto message = receive(*unit, c.bytes);
        const auto* result = resultOf<ParameterChangedMessage>(message);
        // Compares presence with what the row expects, so a result that should not exist fails as
        // well as a missing one. Null is a valid outcome here, hence the check before the fields
        // are read.
        ASSERT_EQ(result != nullptr, c.hasResult) << c.what;
        if (result != nullptr)
        {
            EXPECT_EQ(result->parameterIndex, c.index) << c.what;
            EXPECT_EQ(result->value, c.value) << c.what;
        }
    }
}

// The same wire index can mean different things by unit type: 6 is SETUP_AUX_LEVEL on type 7 and
// has no meaning on type 14. Type 9 also needs its sub-type to find a table, which is why the unit
// is built with both.
TEST_F(UnsolicitedReports, SetupChangesTranslateTheWireIndexOfTheUnitType)
{
    using namespace calvora::symbolic;
    const std::vector<IndexedCase> cases{
        {"type 3 in its own wire order", 3, 0, report({12, 15, 1}), true, DUMMY_CCIR_PRESENCE, 1},
        {"type 7", 7, 0, report({12, 6, 9}), true, SETUP_AUX_LEVEL, 9},
        {"embedded sub-type 3", 9, 3, report({12, 10, 4}), true, SETUP_CCIR_PRESENCE, 4},
        {"partner unit beyond its table", 14, 0, report({12, 6, 1}), false, 0, 0},
        {"unit without tables", 2, 0, report({12, 0, 1}), false, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit(c.type, 4, 13, c.subType);
        auto message = receive(*unit, c.bytes);
        const auto* result = resultOf<SetupChangedMessage>(message);
        ASSERT_EQ(result != nullptr, c.hasResult) << c.what;
        if (result != nullptr)
        {
            EXPECT_EQ(result->setupIndex, c.index) << c.what;
            EXPECT_EQ(result->value, c.value) << c.what;
        }
    }
}

// Byte 1 is the position, byte 2 the kind on the wire and the name starts at byte 3, ending at a
// zero byte or after 32 characters. The kind is translated: 0 becomes 2, 1 stays 1, 2 becomes 3,
// and the unknown 7 becomes 0.
TEST_F(UnsolicitedReports, PresetNamesCarryPositionKindAndAtMost32Characters)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int position, kind;
        juce::String name;
    };
    // The text is 34 characters with no zero byte before the limit, so just the limit can end the
    // name: the 32 X are kept and "YZ" is dropped.
    Bytes full = reportWithText({3, 9, 1}, 3, std::string(32, 'X') + "YZ");
    // Preset names hold one character per byte, unlike speaker names, which are UTF-8. The byte
    // 0xE9 must become the single character that UTF-8 writes as C3 A9, and the Q after the zero
    // byte must not appear.
    Bytes latin = report({3, 1, 0, 'C', 0xE9, 'S', 0, 'Q'});
    const std::vector<Case> cases{
        {"user IR preset", report({3, 5, 2, 'A', 'B', 0, 'C'}), 5, 3, "AB"},
        {"unknown kind byte", report({3, 5, 7, 'A'}), 5, 0, "A"},
        {"32 characters without a zero byte", full, 9, 1, juce::String(std::string(32, 'X'))},
        {"one character per byte", latin, 1, 2, juce::String::fromUTF8("C\xC3\xA9S")},
        {"empty name", report({3, 128, 0}), 128, 2, ""},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit(3, 4, 13);
        auto message = receive(*unit, c.bytes);
        const auto* result = resultOf<PresetNameChangedMessage>(message);
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->position, c.position) << c.what;
        EXPECT_EQ(result->kind, c.kind) << c.what;
        EXPECT_EQ(result->name, c.name) << c.what;
    }
}

// Up to 4.09 the fields sit at fixed bytes: input volume 1, output volume 3, flags 7, error 8.
// Later firmware packs them into bytes 1 to 4. The 99s in the first row fill the gaps, so reading
// a wrong byte shows up as a wrong value.
TEST_F(UnsolicitedReports, InformationIsReadInTheLayoutOfTheFirmware)
{
    struct Case
    {
        const char* what;
        int major, minor;
        Bytes bytes;
        InformationMessage::Result expected;
    };
    // In the flags, bit 0 is input clip, bit 1 output clip and bit 3 silence. So 0x0B (1011) sets
    // all three, 0x08 silence alone and 0x02 output clip alone, while 0xF4 has just bit 2 and bits
    // 4 to 7 and must set none.
    const std::vector<Case> cases{
        {"fixed layout up to 4.09", 4, 9, report({5, 10, 99, 20, 99, 99, 99, 0x0B, 3}), {10, 20, true, true, 3, true}},
        {"fixed layout on firmware 3", 3, 20, report({5, 1, 0, 2, 0, 0, 0, 0x08, 0}), {1, 2, false, false, 0, true}},
        {"table layout after 4.09", 4, 10, report({5, 10, 20, 0x0B, 3}), {10, 20, true, true, 3, true}},
        {"bit 2 and the high bits are not used", 4, 13, report({5, 7, 8, 0xF4, 0}), {7, 8, false, false, 0, false}},
        {"output clip alone", 5, 0, report({5, 0, 255, 0x02, 9}), {0, 255, false, true, 9, false}},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit(3, c.major, c.minor);
        auto message = receive(*unit, c.bytes);
        const auto* result = resultOf<InformationMessage>(message);
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->volumeIn, c.expected.volumeIn) << c.what;
        EXPECT_EQ(result->volumeOut, c.expected.volumeOut) << c.what;
        EXPECT_EQ(result->inputClip, c.expected.inputClip) << c.what;
        EXPECT_EQ(result->outputClip, c.expected.outputClip) << c.what;
        EXPECT_EQ(result->error, c.expected.error) << c.what;
        EXPECT_EQ(result->silence, c.expected.silence) << c.what;
    }
}

// The layout depends on the firmware version, which a plain FakeUnit has not been told. The
// message is still built and the report acknowledged once, but there must be no result, since the
// bytes could not be placed.
TEST_F(UnsolicitedReports, InformationBeforeIdentificationKeepsNothing)
{
    FakeUnit unit;
    auto message = receive(unit, report({5, 10, 20, 1, 3}));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(resultOf<InformationMessage>(message), nullptr);
    EXPECT_EQ(unit.channel.acknowledgementCount(), 1);
}

// Each status takes two ways out: the unit's reportStatus() and a log line. Levels 0 to 3 are
// logged by name, another level by its number, as in "Level 7:1.2"; code and value are joined by a
// dot. The 255 row checks that bytes are read as unsigned.
TEST_F(UnsolicitedReports, StatusIsReportedToTheUnitAndLogged)
{
    struct Case
    {
        Bytes bytes;
        const char* logText;
    };
    const std::vector<Case> cases{
        {report({8, 2, 12, 3}), "Calvora hardware message -> Warning:12.3"},
        {report({8, 0, 1, 0}), "Calvora hardware message -> Undefined:1.0"},
        {report({8, 1, 255, 255}), "Calvora hardware message -> Info:255.255"},
        {report({8, 3, 4, 5}), "Calvora hardware message -> Error:4.5"},
        {report({8, 7, 1, 2}), "Calvora hardware message -> Level 7:1.2"},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit<StatusRecordingUnit>(3, 4, 13);
        // Created after the unit and before the report is received, so the capture is in place
        // when processMessage writes its line.
        testsupport::LogCapture log;
        auto message = receive(*unit, c.bytes);
        const auto text = log.text();
        const auto* result = resultOf<StatusMessage>(message);
        ASSERT_NE(result, nullptr) << c.logText;
        EXPECT_TRUE(text.contains(c.logText)) << text;
        EXPECT_TRUE(text.contains("StatusMessage::processMessage")) << text;
        // Must stop the test on failure, because the lines below index the first entry.
        ASSERT_EQ(unit->statuses.size(), 1u);
        EXPECT_EQ(unit->statuses[0].level, c.bytes[1]);
        EXPECT_EQ(unit->statuses[0].code, c.bytes[2]);
        EXPECT_EQ(unit->statuses[0].value, c.bytes[3]);
        EXPECT_EQ(result->level, c.bytes[1]);
        EXPECT_EQ(result->code, c.bytes[2]);
        EXPECT_EQ(result->value, c.bytes[3]);
    }
}

TEST_F(UnsolicitedReports, ErrorsAndPingsAreReadAndAcknowledgedOnce)
{
    auto unit = identifiedFakeUnit(3, 4, 13);
    auto error = receive(*unit, report({9, 3, 4, 5}));
    const auto* result = resultOf<ErrorMessage>(error);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->code, 4);
    EXPECT_EQ(result->value, 5);
    auto ping = receive(*unit, report({4, 2}));
    EXPECT_NE(dynamic_cast<PingMessage*>(ping.get()), nullptr);
    // Both reports went through the same unit, so 2 means one acknowledgement each. The next check
    // shows that neither was answered with anything besides acknowledgements.
    EXPECT_EQ(unit->channel.acknowledgementCount(), 2);
    EXPECT_TRUE(unit->channel.writtenMessages().empty());
}

// ---- speaker names

struct SpeakerCase
{
    // Each row gives a unit, the first report and what is already waiting behind it.
    // expectedAcknowledgements is two for the name report plus one for each continuation read, and
    // leftUnread is what must remain in the queue.
    const char* what;
    int type, major, minor;
    Bytes first;
    std::vector<Bytes> following; // queued after the first report
    std::string expectedName;     // UTF-8
    int expectedAcknowledgements;
    size_t leftUnread;
};

std::string repeat(char c, size_t n)
{
    return std::string(n, c);
}

// UnsolicitedReports brings SetUp() and WithParamInterface brings GetParam(). It is a class of its
// own because googletest does not let TEST_F and TEST_P share a test suite.
class SpeakerNameReports : public UnsolicitedReports, public ::testing::WithParamInterface<SpeakerCase>
{
};

// The number of continuations read depends on the unit, not on where the name ends: three on 4.13,
// one on partner type 14, none on 4.12 or firmware 3. Parts behind the end of the name are still
// read and acknowledged, so that they are not left in the channel for the next reader.
TEST_P(SpeakerNameReports, AreAcknowledgedTwiceAndReadWithTheirContinuations)
{
    const auto c = GetParam();
    auto unit = identifiedFakeUnit(c.type, c.major, c.minor);
    // The parts are queued before the first report is received, since receive() reads them on this
    // same thread and nothing could add them while it runs.
    for (const auto& r : c.following)
        unit->channel.push(r);

    auto message = receive(*unit, c.first);
    const auto* result = resultOf<SpeakerNameChangedMessage>(message);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name, juce::String::fromUTF8(c.expectedName.c_str())) << c.what;
    // Byte 2 holds the speaker. In the firmware 3 row the text starts at that byte too, so there
    // the expected value is the code of 'O', 79.
    EXPECT_EQ(result->speaker, c.first[2]) << c.what;
    EXPECT_FALSE(message->isFailed()) << c.what;
    EXPECT_EQ(unit->channel.acknowledgementCount(), c.expectedAcknowledgements) << c.what;
    EXPECT_TRUE(unit->channel.writtenMessages().empty()) << c.what;
    EXPECT_EQ(unit->channel.pendingCount(), c.leftUnread) << c.what;
    EXPECT_TRUE(unit->dispatched.empty()) << c.what;
}

// A continuation has a four-byte header and its text starts at byte 4, one byte later than in the
// first report from firmware 4.
Bytes part(const std::string& text)
{
    return reportWithText({4, 49, 0, 1}, 4, text);
}

// A part is full at 58 bytes, and a shorter one ends the name: 58 a, 58 b and 10 c end in the
// second continuation, so "zzz" is read but not added. An empty first part is the exception and
// takes the next one. Bytes are joined before decoding, so C3 at the end of one part and A9 at the
// start of the next make one character. Invalid bytes become U+FFFD (EF BF BD).
INSTANTIATE_TEST_SUITE_P(
    Firmware, SpeakerNameReports,
    ::testing::Values(SpeakerCase{"4.12: no continuation is read",
                                  3,
                                  4,
                                  12,
                                  reportWithText({4, 15, 1}, 3, "Green 412"),
                                  {part("more"), part("more"), part("more")},
                                  "Green 412",
                                  2,
                                  3},
                      SpeakerCase{"4.13: three continuations, the name ends in the second",
                                  3,
                                  4,
                                  13,
                                  reportWithText({4, 15, 0}, 3, repeat('a', 58)),
                                  {part(repeat('b', 58)), part(repeat('c', 10)), part("zzz")},
                                  repeat('a', 58) + repeat('b', 58) + repeat('c', 10),
                                  5,
                                  0},
                      SpeakerCase{"4.13: a short first part ends the name",
                                  4,
                                  4,
                                  13,
                                  reportWithText({4, 15, 1}, 3, "Short"),
                                  {part("more"), part("more"), part("more")},
                                  "Short",
                                  5,
                                  0},
                      SpeakerCase{"partner unit on 4.13: one continuation",
                                  14,
                                  4,
                                  13,
                                  reportWithText({4, 15, 0}, 3, repeat('a', 58)),
                                  {part("tail"), part("never")},
                                  repeat('a', 58) + "tail",
                                  3,
                                  1},
                      SpeakerCase{
                          "firmware 3 reads from byte 2", 3, 3, 20, reportWithText({4, 15}, 2, "Old"), {}, "Old", 2, 0},
                      SpeakerCase{"a character split between two parts",
                                  3,
                                  4,
                                  13,
                                  reportWithText({4, 15, 0}, 3, repeat('a', 57) + "\xC3"),
                                  {part("\xA9nd"), part("x"), part("y")},
                                  repeat('a', 57) + "\xC3\xA9nd",
                                  5,
                                  0},
                      SpeakerCase{"invalid UTF-8",
                                  3,
                                  4,
                                  12,
                                  reportWithText({4, 15, 0}, 3,
                                                 "\xFF"
                                                 "A\xC3"),
                                  {},
                                  "\xEF\xBF\xBD"
                                  "A\xEF\xBF\xBD",
                                  2,
                                  0},
                      SpeakerCase{"an empty first part takes the continuation",
                                  3,
                                  4,
                                  13,
                                  report({4, 15, 1}),
                                  {part("next"), part("no"), part("no")},
                                  "next",
                                  5,
                                  0}));

// Whether a part is full has to be judged in bytes. Counted in characters, the first part would
// have 29 of 58, pass for a short one and end the name without "rest".
TEST_F(UnsolicitedReports, FullPartsOfMultiByteCharactersTakeTheirContinuation)
{
    // 29 two-byte characters fill the 58 bytes of the first part.
    std::string first;
    for (int i = 0; i < 29; ++i)
        first += "\xC3\xA9";
    auto unit = identifiedFakeUnit(3, 4, 13);
    for (const auto& r : {part("rest"), part("x"), part("y")})
        unit->channel.push(r);
    auto message = receive(*unit, reportWithText({4, 15, 0}, 3, first));
    const auto* result = resultOf<SpeakerNameChangedMessage>(message);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name, juce::String::fromUTF8((first + "rest").c_str()));
    // 29 characters from the first part and 4 from "rest"; the bytes would number 62.
    EXPECT_EQ(result->name.length(), 33);
}

// Covers the first bytes 1, 2, 3, 5, 6, 8, 9, 11 and 12, and a ping, which shares the 4 of the
// continuations and differs from them in its second byte.
TEST_F(UnsolicitedReports, ReportsOfOtherKindsAmongTheContinuationsAreDispatchedNotTakenAsTheName)
{
    // A unit streams meters and status reports while it sends a long name.
    const std::vector<Bytes> others{
        report({5, 90, 80, 1, 0}), report({8, 1, 7, 3}), report({1, 7, 200}),  report({3, 5, 2, 'A'}),
        report({2, 0, 1, 2}),      report({6, 1, 'C'}),  report({9, 3, 4, 5}), report({11, 2, 1, 2, 4}),
        report({12, 3, 1}),        report({4, 2})};
    auto unit = identifiedFakeUnit(3, 4, 13);
    // The queue becomes one meter report, the full b part, the nine other reports, "end" and
    // "ignored". Strangers thus stand both before the first continuation and between two of them,
    // and must not use up one of the three expected parts.
    unit->channel.push(others[0]);
    unit->channel.push(part(repeat('b', 58)));
    for (size_t i = 1; i < others.size(); ++i)
        unit->channel.push(others[i]);
    unit->channel.push(part("end"));
    unit->channel.push(part("ignored"));

    auto message = receive(*unit, reportWithText({4, 15, 0}, 3, repeat('a', 58)));
    const auto* result = resultOf<SpeakerNameChangedMessage>(message);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name, juce::String(repeat('a', 58) + repeat('b', 58) + "end"));
    // Compares whole reports in order, so one that is lost, repeated, altered or moved ahead of
    // another fails here.
    EXPECT_EQ(unit->dispatched, others);
    // Two for the name report, one per continuation; the dispatcher acknowledges the others.
    EXPECT_EQ(unit->channel.acknowledgementCount(), 5);
    EXPECT_EQ(unit->channel.pendingCount(), 0u);
}

// The two parts received are both full, so the name is still open when the channel goes away. What
// arrived is kept as the result and the message does not count as failed; the loss shows just in
// the log.
TEST_F(UnsolicitedReports, AMissingContinuationEndsTheNameWithAnErrorLine)
{
    auto unit = identifiedFakeUnit(3, 4, 13);
    unit->channel.push(part(repeat('b', 58)));
    testsupport::LogCapture log;
    auto first = reportWithText({4, 15, 1}, 3, repeat('a', 58));
    auto message = IncomingMessageFactory::getInstance().create(IncomingMessageIdentifier::forReport(first.data()));
    ASSERT_NE(message, nullptr);
    // The unit goes away after the first continuation.
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes&)
        {
            // The channel records a write before it calls the responder, so the count includes the
            // acknowledgement just written. Two belong to the name report and the third to the
            // first continuation; disconnecting then makes the next read return 0 at once instead
            // of waiting for its timeout.
            if (channel.acknowledgementCount() == 3)
                channel.setDisconnected(true);
        });
    message->receive(first.data(), *unit);
    const auto text = log.text();

    const auto* result = resultOf<SpeakerNameChangedMessage>(message);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name, juce::String(repeat('a', 58) + repeat('b', 58)));
    EXPECT_FALSE(message->isFailed());
    EXPECT_TRUE(text.contains("[Error]")) << text;
    EXPECT_TRUE(text.contains("SpeakerNameChangedMessage::processMessage")) << text;
    EXPECT_TRUE(text.contains("Error while reading channel")) << text;
    // Equal first and last positions mean a single error line, although two of the three
    // continuations never came. The check has meaning only together with the one above, since both
    // searches give -1 when the text is absent.
    EXPECT_EQ(text.indexOf("Error while reading channel"), text.lastIndexOf("Error while reading channel"));
}
} // namespace

namespace
{
// A new name in place of a part means the part was lost: the new one is dispatched on its own and
// the broken one gets no result. A part that never comes holds
// the reading no longer than one part's wait.
TEST_F(UnsolicitedReports, ANewNameInPlaceOfAPartOrALostPartEndsTheNameQuickly)
{
    {
        // The second name stands where the first continuation is due. It shares the leading 4 with
        // a continuation but has 15 as its second byte, not 49, so it must go to the dispatcher
        // and not be added to the 58 a.
        auto unit = identifiedFakeUnit(3, 4, 13);
        unit->channel.push(reportWithText({4, 15, 1}, 3, "Quill"));
        testsupport::LogCapture log;
        auto message = receive(*unit, reportWithText({4, 15, 0}, 3, repeat('a', 58)));
        EXPECT_EQ(resultOf<SpeakerNameChangedMessage>(message), nullptr);
        // Stops the test before the next line indexes an empty list.
        ASSERT_EQ(unit->dispatched.size(), 1u);
        EXPECT_EQ(unit->dispatched[0][1], 15);
        EXPECT_TRUE(log.text().contains("Missing speaker name continuation")) << log.text();
    }
    {
        // Nothing is queued and the channel stays connected, so the read has to run into its
        // timeout, unlike the disconnected case in the test before.
        auto unit = identifiedFakeUnit(3, 4, 13);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto message = receive(*unit, reportWithText({4, 15, 0}, 3, repeat('a', 58)));
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        const auto* result = resultOf<SpeakerNameChangedMessage>(message);
        // A part that is merely late or lost leaves the 58 characters already read as the name,
        // whereas a new name in its place, as in the block above, leaves no result.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->name, juce::String(repeat('a', 58)));
        // One part's wait, not one per part.
        EXPECT_LT(elapsed, 10.0 * calvora::protocol::SpeakerName::partReadTimeoutMs);
    }
}
} // namespace
