// Preset and parameter queries, stepped by hand on a fake unit.
#include "support/FakeUnit.h"
#include "support/IdentifiedFakeUnit.h"

#include "calvora/CalvoraModule.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "common/ProgressBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeChannel;
using calvoratest::FakeUnit;
using calvoratest::identifiedFakeUnit;
using calvoratest::report;
using calvoratest::reportWithText;

constexpr int done = OutgoingMessage::done;
constexpr int failed = OutgoingMessage::failed;
constexpr int pending = OutgoingMessage::pending;

// Steps a message until it ends or has read everything the unit sent; returns the last result.
int runOut(OutgoingMessage& message, FakeUnit& unit)
{
    // The cap of 1000 steps makes a message that never ends come back as pending instead of
    // hanging the test. The message keeps its own state, so a test can run it dry, push more
    // reports and call this again to go on from there.
    int result = pending;
    for (int i = 0; i < 1000 && result == pending; ++i)
    {
        result = message.step(unit, 0);
        // An empty queue stops the loop only from the second step on. The first step may do no
        // more than write the command, so leaving right after it would skip the first look for an
        // answer.
        if (result == pending && unit.channel.pendingCount() == 0 && i > 0)
            break;
    }
    return result;
}

Bytes part(const std::string& text)
{
    // The header is the same whichever speaker or continuation the part stands for, so a query fed
    // with these parts has to put names together by order of arrival. The 4 is the offset of the
    // text, right behind the four header bytes.
    return reportWithText({4, 49, 0, 1}, 4, text);
}

class PresetQueries : public ::testing::Test
{
protected:
    void SetUp() override { calvora::initializeModule(); }
};

TEST_F(PresetQueries, ParametersQueryCompletesByDistinctIndexOnly)
{
    auto unit = identifiedFakeUnit(3, 4, 13);
    // The pushes below depend on this count: indexes 0 to 49 are sent and 50 is held back, so
    // exactly one of the 51 is missing until the second run.
    ASSERT_EQ(unit->getHardwareDescription().parameterCount, 51);
    ParametersQuery query;
    for (int w = 0; w < 50; ++w)
        unit->channel.push(report({1, w, w + 1}));
    // Repeats, an index no table has and a status report: none of them completes the query.
    for (int i = 0; i < 5; ++i)
        unit->channel.push(report({1, 3, 99}));
    unit->channel.push(report({1, 60, 1}));
    unit->channel.push(report({8, 1, 7, 3}));

    EXPECT_EQ(runOut(query, *unit), pending);
    EXPECT_EQ(query.getResult(), nullptr);
    EXPECT_EQ(query.getGatheredValues().size(), 50u);
    EXPECT_EQ(query.getGatheredValues().at(3), 4) << "a repeated index keeps its first value";
    EXPECT_EQ(unit->dispatched, std::vector<Bytes>{report({8, 1, 7, 3})});

    unit->channel.push(report({1, 50, 7}));
    EXPECT_EQ(runOut(query, *unit), done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_EQ(query.getResult()->size(), 51u);
    EXPECT_EQ(query.getResult()->at(calvora::symbolic::PARAM_EQ_FREQ_F4), 7);
    EXPECT_FALSE(query.isFailed());

    const auto written = unit->channel.writtenMessages();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (Bytes{4, 10})) << "the command is written once, as two bytes";
    // Every accepted answer is acknowledged; the status report went to the dispatcher instead.
    EXPECT_EQ(unit->channel.acknowledgementCount(), 50 + 5 + 1 + 1);
}

TEST_F(PresetQueries, SetupQueryNeedsEveryEntryOfTheUnitTypesTable)
{
    struct Case
    {
        int type, subType, count;
    };
    for (const auto& c : {Case{3, 0, 18}, Case{7, 0, 12}, Case{14, 0, 6}, Case{9, 3, 11}, Case{9, 4, 9}})
    {
        auto unit = identifiedFakeUnit(c.type, 4, 13, c.subType);
        ASSERT_EQ(unit->getHardwareDescription().setupCount, c.count);
        SetupParametersQuery query;
        // For type 3 with 18 entries this sends indexes 0 to 16 with values 10 to 26. The repeat
        // of index 0 then brings the number of reports to 18, yet the query must stay pending, as
        // it counts different indexes and not reports. Only index 17 completes it.
        for (int w = 0; w < c.count - 1; ++w)
            unit->channel.push(report({12, w, 10 + w}));
        unit->channel.push(report({12, 0, 77}));
        EXPECT_EQ(runOut(query, *unit), pending) << c.type;
        unit->channel.push(report({12, c.count - 1, 5}));
        EXPECT_EQ(runOut(query, *unit), done) << c.type;
        ASSERT_NE(query.getResult(), nullptr);
        EXPECT_EQ((int) query.getResult()->size(), c.count);
        EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 11}));
        // Reports carry wire indexes while the result is keyed by symbolic ones, so wire index 0
        // is translated before the lookup. A 77 there would mean that the repeat had replaced the
        // first value.
        const auto first = unit->getHardwareDescription().setupTable->symbolicOf(0);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(query.getResult()->at(*first), 10);
    }
}

// A bar drawn on the test thread: counts what reaches it.
class RecordingBar : public common::ProgressBar
{
public:
    int startedCount = 0;
    int progressedCount = 0;

protected:
    void messageChanged(int, const juce::String&) override {}
    void progressed() override { ++progressedCount; }
    void started() override { ++startedCount; }
    void shownChanged() override {}
};

struct NamesCase
{
    const char* what;
    int type, major, minor;
    int payload, lastPosition;
};

// Uses WithParamInterface and not TestWithParam, which would bring in a second ::testing::Test
// base beside the one of PresetQueries, whose SetUp these cases need.
class PresetNameListing : public PresetQueries, public ::testing::WithParamInterface<NamesCase>
{
};

TEST_P(PresetNameListing, EndsAtTheStarPreset)
{
    const auto c = GetParam();
    auto unit = identifiedFakeUnit(c.type, c.major, c.minor);
    RecordingBar bar;
    PresetNamesQuery query(&bar);
    // Sends all names before the star preset. The third byte runs through 0, 1 and 2, and the
    // checks below tie these to kinds: position 0 must come out as speakerSimulation, position 2
    // as userIR, and the star preset, sent with 1, as arcade.
    for (int p = 0; p < c.lastPosition; ++p)
        unit->channel.push(reportWithText({3, p, p % 3}, 3, "P" + std::to_string(p)));
    EXPECT_EQ(runOut(query, *unit), pending) << c.what;
    EXPECT_EQ(query.getResult(), nullptr);

    // The query ends on the position of the answer and not on an empty queue, so the report behind
    // the star preset has to remain in the channel, where pendingCount still finds it.
    unit->channel.push(reportWithText({3, c.lastPosition, 1}, 3, "STAR"));
    unit->channel.push(reportWithText({3, 0, 0}, 3, "AFTER"));
    EXPECT_EQ(runOut(query, *unit), done) << c.what;
    EXPECT_EQ(unit->channel.pendingCount(), 1u) << "nothing is read after the star preset";

    EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 9, (std::uint8_t) c.payload})) << c.what;
    ASSERT_NE(query.getResult(), nullptr);
    const auto& entries = *query.getResult();
    ASSERT_EQ((int) entries.size(), c.lastPosition + 1) << c.what;
    EXPECT_EQ(entries.back(), (PresetNameEntry{PresetKind::arcade, "STAR"}));
    EXPECT_EQ(entries.front(), (PresetNameEntry{PresetKind::speakerSimulation, "P0"}));
    if (c.lastPosition > 2)
    {
        EXPECT_EQ(entries[2], (PresetNameEntry{PresetKind::userIR, "P2"}));
    }

    // Started at the first answer over 0..star position, advanced by every later one.
    EXPECT_EQ(bar.startedCount, 1);
    EXPECT_EQ(bar.getFirst(), 0);
    EXPECT_EQ(bar.getLast(), unit->getHardwareDescription().starPresetPosition);
    // The first answer starts the bar and does not advance it. With a star position of 3 there are
    // four answers, so one start and three advances, which leaves the current step equal to the
    // last position.
    EXPECT_EQ(bar.progressedCount, c.lastPosition);
    EXPECT_EQ(bar.getCurrentStep(), c.lastPosition);
}

// The payload does not follow the star position across firmware: type 3 is asked with 129 whether
// its star preset sits at 128 or 127, and type 14 with 4 for both 3 and 2.
INSTANTIATE_TEST_SUITE_P(Units, PresetNameListing,
                         ::testing::Values(NamesCase{"firmware 4", 3, 4, 13, 129, 128},
                                           NamesCase{"firmware 3: one earlier", 3, 3, 20, 129, 127},
                                           NamesCase{"type 7 with 99 slots", 7, 4, 12, 129, 128},
                                           NamesCase{"partner unit", 14, 4, 13, 4, 3},
                                           NamesCase{"partner unit, firmware 3", 14, 3, 5, 4, 2}));

TEST_F(PresetQueries, PresetNamesWithoutProgressBar)
{
    auto unit = identifiedFakeUnit(14, 4, 13);
    PresetNamesQuery query;
    for (int p = 0; p <= 3; ++p)
        unit->channel.push(report({3, p, 0, 'A' + p}));
    EXPECT_EQ(runOut(query, *unit), done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_EQ(query.getResult()->size(), 4u);
}

// ---- one preset in full

Bytes fullPreset(int position)
{
    // The 62 values start at offset 2 and fall from 200 at index 0 to 139 at index 61. They all
    // differ, so reading from a shifted offset shows up as a wrong value. The preset that
    // SetFullPresetCommand writes has a zero byte ahead of its values; this report has none.
    Bytes r(64, 0);
    r[0] = 2;
    r[1] = (std::uint8_t) position;
    for (int w = 0; w + 2 < 64; ++w)
        r[(size_t) w + 2] = (std::uint8_t)(200 - w);
    return r;
}

// The reports of one speaker name on a unit of the firmware: first part and continuations.
std::vector<Bytes> speakerReports(int speaker, const std::string& name, int continuations, bool newer = true)
{
    std::vector<Bytes> reports;
    reports.push_back(newer ? reportWithText({4, 15, speaker}, 3, name.substr(0, 58))
                            : reportWithText({4, 15}, 2, name.substr(0, 58)));
    // Continuation k takes the bytes from 58 * k on. A 66-byte name gives 58 bytes, then 8, then
    // empty parts, which are sent all the same. The size check is needed because substr throws
    // when the start lies beyond the end, as 58 does for a 5-byte name.
    for (int k = 1; k <= continuations; ++k)
        reports.push_back(part(name.size() > (size_t) (58 * k) ? name.substr((size_t) (58 * k), 58) : ""));
    return reports;
}

struct PresetCase
{
    const char* what;
    int type, major, minor;
    std::vector<std::string> speakers;
    int continuations;
    size_t parameterCount;
    int acknowledgements;
};

class FullPresetQuery : public PresetQueries, public ::testing::WithParamInterface<PresetCase>
{
};

TEST_P(FullPresetQuery, ReadsNameSpeakersAndParameters)
{
    const auto c = GetParam();
    auto unit = identifiedFakeUnit(c.type, c.major, c.minor);
    unit->channel.push(reportWithText({3, 4, 2}, 3, "CLEAN"));
    for (size_t s = 0; s < c.speakers.size(); ++s)
        for (const auto& r : speakerReports((int) s, c.speakers[s], c.continuations, c.major >= 4))
            unit->channel.push(r);
    unit->channel.push(fullPreset(4));

    PresetQuery query(4);
    EXPECT_EQ(runOut(query, *unit), done) << c.what;
    ASSERT_NE(query.getResult(), nullptr) << c.what;
    const auto& result = *query.getResult();
    EXPECT_EQ(result.kind, PresetKind::userIR);
    EXPECT_EQ(result.name, "CLEAN");
    for (size_t s = 0; s < 2; ++s)
        EXPECT_EQ(result.speakerNames[s], s < c.speakers.size() ? juce::String(c.speakers[s]) : juce::String())
            << c.what << " speaker " << s;
    EXPECT_EQ(result.parameters.size(), c.parameterCount) << c.what;
    EXPECT_EQ(result.parameters.at(calvora::symbolic::PARAM_PRESET_MODE), 200 - calvora::symbolic::PARAM_PRESET_MODE);
    EXPECT_EQ(unit->channel.writtenMessages(), std::vector<Bytes>{(Bytes{4, 107, 4})});
    EXPECT_EQ(unit->channel.acknowledgementCount(), c.acknowledgements) << c.what;
    EXPECT_EQ(unit->channel.pendingCount(), 0u);
}

// The acknowledgements outnumber the reports by one for each speaker. On 4.13 with three
// continuations the unit sends 1 + 2 * 4 + 1 = 10 reports and 12 acknowledgements are expected; on
// firmware 3 it is 3 reports and 4. The names of 66 and 60 bytes do not fit into one part, so the
// last two cases also check that parts are joined.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FullPresetQuery,
    ::testing::Values(
        // name 1, per speaker 2 + continuations, preset 1
        PresetCase{"firmware 3: one speaker, the first 35 parameters", 3, 3, 20, {"Old 1x12"}, 0, 35, 1 + 2 + 1},
        PresetCase{"firmware 4.12: two speakers", 3, 4, 12, {"Green", "Blue"}, 0, 51, 1 + 4 + 1},
        PresetCase{"firmware 4.13: three continuations each",
                   7,
                   4,
                   13,
                   {std::string(58, 'L') + "ong name", "Short"},
                   3,
                   51,
                   1 + 2 * 5 + 1},
        PresetCase{"partner unit on 4.13: one continuation each",
                   14,
                   4,
                   13,
                   {std::string(60, 'p'), "x"},
                   1,
                   51,
                   1 + 2 * 3 + 1}));

TEST_F(PresetQueries, MeterAndStatusReportsAmongTheSpeakerNamesAreNotTakenAsNames)
{
    // The fault this guards against: whatever came after the name answer was taken as the
    // first speaker's name.
    const auto meter = report({5, 90, 80, 1, 0});
    const auto status = report({8, 1, 7, 3});
    const auto parameter = report({1, 7, 200});
    auto unit = identifiedFakeUnit(3, 4, 13);
    unit->channel.push(reportWithText({3, 2, 0}, 3, "LEAD"));
    unit->channel.push(meter);
    unit->channel.push(status);
    // This name has 60 bytes: 58 fill the first part, the first continuation carries "bc" and the
    // other two are empty. The meter report pushed after the first part checks that a foreign
    // report does not break a half-read name.
    const auto first = speakerReports(0, std::string(58, 'a') + "bc", 3);
    unit->channel.push(first[0]);
    unit->channel.push(meter);
    for (size_t i = 1; i < first.size(); ++i)
        unit->channel.push(first[i]);
    unit->channel.push(parameter);
    for (const auto& r : speakerReports(1, "Second", 3))
        unit->channel.push(r);
    unit->channel.push(meter);
    unit->channel.push(fullPreset(2));

    PresetQuery query(2);
    EXPECT_EQ(runOut(query, *unit), done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_EQ(query.getResult()->speakerNames[0], juce::String(std::string(58, 'a') + "bc"));
    EXPECT_EQ(query.getResult()->speakerNames[1], "Second");
    EXPECT_EQ(query.getResult()->parameters.size(), 51u);
    EXPECT_EQ(unit->dispatched, (std::vector<Bytes>{meter, status, meter, parameter, meter}));
}

TEST_F(PresetQueries, PresetQueryWaitsForASpeakerNameWithoutFailing)
{
    auto unit = identifiedFakeUnit(3, 4, 12);
    unit->channel.push(reportWithText({3, 0, 0}, 3, "A"));
    PresetQuery query(0);
    // The first step sends the command and the second reads the name, after which the query waits
    // for speakers. The later steps on an empty channel must leave it there, because finding
    // nothing to read is no failure.
    EXPECT_EQ(query.step(*unit, 0), pending);
    EXPECT_EQ(query.step(*unit, 0), pending);
    EXPECT_EQ(query.getState(), PresetQuery::speakerNamesState);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(query.step(*unit, 0), pending);
    EXPECT_EQ(query.getState(), PresetQuery::speakerNamesState);
    EXPECT_FALSE(query.isFailed());
}

// ---- speaker paths

TEST_F(PresetQueries, SpeakerPathsBefore413AreEmptyAndNothingIsWritten)
{
    auto unit = identifiedFakeUnit(3, 4, 12);
    SpeakerFilenameQuery query(0);
    EXPECT_EQ(query.step(*unit, 0), done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_TRUE(query.getResult()->isEmpty());
    EXPECT_TRUE(unit->channel.written().empty());
}

TEST_F(PresetQueries, SpeakerPathsNeedTheFirstPartAndThreeContinuations)
{
    struct Case
    {
        int speaker;
        std::uint8_t command;
        std::string path;
        std::vector<std::string> parts;
        std::string expected;
    };
    const std::string p58(58, 'd');
    // A non-empty part shorter than 58 bytes ends the path: "x" is ignored after 15 characters,
    // and "z" after the short "end". An empty first part does not end it, so the third case yields
    // "a". The command is 51 for speaker 0 and 52 for speakers 1 and 7.
    const std::vector<Case> cases{
        {0, 51, "C:/IR/ten chars", {"x", "y", "z"}, "C:/IR/ten chars"},
        {1, 52, p58, {std::string(58, 'e'), "end", "z"}, p58 + std::string(58, 'e') + "end"},
        {7, 52, "", {"a", "b", "c"}, "a"},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit(3, 4, 13);
        SpeakerFilenameQuery query(c.speaker);
        unit->channel.push(reportWithText({4, 15, c.speaker}, 3, c.path));
        unit->channel.push(report({5, 1, 2, 0, 0})); // a meter report is dispatched meanwhile
        unit->channel.push(part(c.parts[0]));
        unit->channel.push(part(c.parts[1]));
        // Two continuations are not enough, even in the first case, whose path was complete with
        // its first part. The query has to take in the whole answer before it ends.
        EXPECT_EQ(runOut(query, *unit), pending);
        EXPECT_EQ(query.getResult(), nullptr);
        unit->channel.push(part(c.parts[2]));
        EXPECT_EQ(runOut(query, *unit), done);
        ASSERT_NE(query.getResult(), nullptr);
        EXPECT_EQ(*query.getResult(), juce::String(c.expected)) << c.speaker;
        EXPECT_EQ(unit->channel.writtenMessages(), std::vector<Bytes>{(Bytes{4, c.command})});
        EXPECT_EQ(unit->channel.acknowledgementCount(), 4);
        EXPECT_EQ(unit->dispatched.size(), 1u);
    }
}

// ---- failures

// A channel whose reads fail, as a link that broke does.
class BrokenReadChannel : public FakeChannel
{
public:
    using FakeChannel::read;
    bool failReads = false;
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        return failReads ? -1 : FakeChannel::read(buffer, size, timeoutMs);
    }
};

struct FailureCase
{
    const char* what;
    // A factory and not a finished message, because the cases are copied out of an initializer
    // list and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<OutgoingMessage>()> make;
    // Prepares the channel before the first step and between the steps (step number given).
    std::function<void(BrokenReadChannel&, int step)> prepare;
    const char* error;
    int firmwareMinor = 13; // of firmware 4
};

template <typename T, typename... Args> std::function<std::unique_ptr<OutgoingMessage>()> build(Args... args)
{
    // Captures by value, because the arguments are gone by the time the message is made. A nullptr
    // argument is deduced as std::nullptr_t, which still converts to a progress bar pointer; a
    // plain 0 would arrive as int and would not.
    return [=] { return std::make_unique<T>(args...); };
}

void disconnectAtStep(BrokenReadChannel& channel, int step, int at)
{
    if (step == at)
        channel.setDisconnected(true);
}

TEST_F(PresetQueries, FailuresCarryTheTextsOfTheirCause)
{
    // prepare runs ahead of the step whose number it gets. Cutting the link before step 0 hits the
    // sending of the command and gives the bare text; cutting it at step 1 hits the wait for an
    // answer, and the text gains a prefix.
    const auto disconnected = [](BrokenReadChannel& channel, int) { channel.setDisconnected(true); };
    const auto refusesWrites = [](BrokenReadChannel& channel, int) { channel.setWriteFails(true); };
    const auto goneAfterSending = [](BrokenReadChannel& channel, int step) { disconnectAtStep(channel, step, 1); };
    const std::vector<FailureCase> cases{
        {"parameters, unit gone", build<ParametersQuery>(), disconnected, "Device not connected"},
        {"parameters, write refused", build<ParametersQuery>(), refusesWrites, "write refused"},
        {"parameters, gone while waiting", build<ParametersQuery>(),
         [](BrokenReadChannel& ch, int step) { disconnectAtStep(ch, step, 1); },
         "Fail to get response: Device not connected"},
        {"setup, unit gone", build<SetupParametersQuery>(), disconnected, "Device not connected"},
        {"setup, write refused", build<SetupParametersQuery>(), refusesWrites, "write refused"},
        {"preset names, unit gone", build<PresetNamesQuery>(nullptr), disconnected, "Device not connected"},
        {"preset names, write refused", build<PresetNamesQuery>(nullptr), refusesWrites, "write refused"},
        {"preset, unit gone", build<PresetQuery>(3), disconnected, "Device not connected"},
        {"preset, write refused", build<PresetQuery>(3), refusesWrites, "write refused"},
        {"preset, gone while waiting for the name", build<PresetQuery>(3), goneAfterSending,
         "Fail to get response: Device not connected"},
        {"preset, position beyond a byte", build<PresetQuery>(256), {}, "Invalid preset position 256"},
        {"preset, negative position", build<PresetQuery>(-1), {}, "Invalid preset position -1"},
        {"preset, speaker name read fails", build<PresetQuery>(3),
         [](BrokenReadChannel& ch, int step)
         {
             if (step == 1)
                 ch.push(report({3, 3, 0, 'A'}));
             if (step == 2)
                 ch.failReads = true;
         },
         "write refused"},
        {"preset, gone while waiting for the parameters", build<PresetQuery>(3),
         [](BrokenReadChannel& ch, int step)
         {
             // This case runs on firmware 4.12, where a speaker name has no continuations. The
             // three answers queued here are used up by steps 1 to 3, so step 4 is the first to
             // wait for the parameters.
             if (step == 1)
             {
                 ch.push(report({3, 3, 0, 'A'}));
                 ch.push(report({4, 15, 0, 'S'}));
                 ch.push(report({4, 15, 1, 'T'}));
             }
             disconnectAtStep(ch, step, 4);
         },
         "Fail to get response: Device not connected", 12},
        {"speaker path, unit gone", build<SpeakerFilenameQuery>(0), disconnected, "Device not connected"},
        {"speaker path, write refused", build<SpeakerFilenameQuery>(1), refusesWrites, "write refused"},
        {"speaker path, gone while waiting for a continuation", build<SpeakerFilenameQuery>(0),
         [](BrokenReadChannel& ch, int step)
         {
             if (step == 1)
                 ch.push(report({4, 15, 0, 'S'}));
             disconnectAtStep(ch, step, 2);
         },
         "Fail to get response: Device not connected"},
    };
    for (const auto& c : cases)
    {
        auto unit = identifiedFakeUnit<FakeUnit>(3, 4, c.firmwareMinor);
        auto channel = std::make_unique<BrokenReadChannel>();
        // The plain pointer is taken before the channel moves into brokenUnit, which owns it from
        // then on, and it is valid only while that unit lives. The identified unit does no more
        // than supply the description.
        auto* ch = channel.get();
        FakeUnit brokenUnit(std::move(channel));
        brokenUnit.description() = unit->getHardwareDescription();

        auto message = c.make();
        int result = pending;
        for (int step = 0; step < 20 && result == pending; ++step)
        {
            // The two cases with an invalid position pass {}, and calling an empty std::function
            // throws std::bad_function_call.
            if (c.prepare)
                c.prepare(*ch, step);
            result = message->step(brokenUnit, 0);
        }
        EXPECT_EQ(result, failed) << c.what;
        EXPECT_TRUE(message->isFailed()) << c.what;
        EXPECT_EQ(message->getErrorMessage(), c.error) << c.what;
    }
}
} // namespace
