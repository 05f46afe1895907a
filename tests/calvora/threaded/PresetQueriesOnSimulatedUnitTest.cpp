// Queries and unsolicited reports over the USB channel, against simulated units that hold
// parameters, presets and speaker names, and that stream their meters and status.
#include "support/LogCapture.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/InformationMessage.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"
#include "calvora/protocol/StatusMessage.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/ReportFlood.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitReports.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using calvora::ASyncCalvora;
using calvora::MessageEvent;
using calvora::protocol::IncomingMessage;
using calvora::protocol::PresetQuery;
using sim::UnitReports;

// Collects the unsolicited reports published on the message thread, by kind.
struct Published
{
    // Both observers capture this, so a Published must stay where it was built and must not be
    // copied or moved. Reports that come before this constructor has run are not collected, so
    // tests build it before they provoke the reports they count.
    explicit Published(calvora::Calvora& unit)
        : incoming(
              [this](const MessageEvent<IncomingMessage>& e)
              {
                  using namespace calvora::protocol;
                  // Each cast is tried on its own, and a message of another type or without a
                  // result adds nothing. The result is copied into the vector, so tests can read
                  // it after the event has passed.
                  if (auto* m = dynamic_cast<InformationMessage*>(e.message); m != nullptr && m->getResult())
                      information.push_back(*m->getResult());
                  if (auto* m = dynamic_cast<StatusMessage*>(e.message); m != nullptr && m->getResult())
                      statusMessages.push_back(*m->getResult());
                  if (auto* m = dynamic_cast<SpeakerNameChangedMessage*>(e.message); m != nullptr && m->getResult())
                      speakerNames.push_back(*m->getResult());
              }),
          status([this](const calvora::StatusInformationEvent& e) { statusRecords.push_back(e); })
    {
        unit.getIncomingMessageSubject().addObserver(&incoming);
        unit.getStatusSubject().addObserver(&status);
    }

    // The vectors stand before the observers that fill them: members are built in this order and
    // destroyed in reverse, so the callbacks find their vectors alive for as long as the observers
    // exist.
    std::vector<calvora::protocol::InformationMessage::Result> information;
    std::vector<calvora::protocol::StatusMessage::Result> statusMessages;
    std::vector<calvora::protocol::SpeakerNameChangedMessage::Result> speakerNames;
    std::vector<calvora::StatusInformationEvent> statusRecords;
    common::ObserverFunction<MessageEvent<IncomingMessage>> incoming;
    common::ObserverFunction<calvora::StatusInformationEvent> status;
};

// Runs one simulated unit and one connected unit object per test. A test calls start(), changes
// the content, then asks through unit and checks what simulated recorded. start() stays out of
// SetUp() because type and firmware differ from test to test.
class SimulatedUnitQueries : public ::testing::Test
{
protected:
    void SetUp() override { calvora::initializeModule(); }

    // Plugs a unit of the type and firmware with content and connects to it.
    void start(int type, int major, int minor, int subType = -1)
    {
        // The serial number is built from type and firmware, for example "Q3413" for type 3 on
        // 4.13. The rounds of a test that starts several firmwares therefore get different ones:
        // "Q349", "Q3410", "Q3413".
        description = sim::UnitDescription::forType(
            type, "Q" + std::to_string(type) + std::to_string(major) + std::to_string(minor), subType);
        description.firmware = {major, minor};
        description.continuationHeader = continuationHeader;
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        ASSERT_NE(simulated, nullptr) << error;
        // The content is installed before the connection is opened, so the unit can answer from it
        // as soon as the first query arrives. Tests may still change it after start().
        content = sim::UnitContent::create(description);
        content->install(*simulated);

        // The scanner's entry replaces this description when the serial numbers match. Without a
        // match, the channel is given a description that holds the serial number and nothing else.
        usb::USBDeviceDescription device;
        device.serialNumber = description.serialNumber;
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(description.serialNumber))
                device = d;
        // The unit object owns its channel and identifies the hardware while it is being
        // constructed, which is why isRunning() can be checked on the next line without waiting.
        unit = std::make_unique<ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                              calvora::async::MessageManagerNotifierBuilder());
        ASSERT_TRUE(unit->isRunning());
        // Drops the reports and acknowledgements of the connection itself, so the exact lists and
        // counts in the tests begin with their own first query.
        simulated->clearRecords();
    }

    // The unit object goes first, while the simulated unit it talks to is still held. A second
    // call does no harm, as resetting an empty pointer does nothing; the test that loops over
    // firmwares relies on this.
    void TearDown() override
    {
        unit.reset();
        simulated.reset();
    }

    // Blocks until the query has ended and hands it back whether it succeeded or not, so the
    // caller checks isFailed() or getResult() before reading the preset.
    std::unique_ptr<PresetQuery> queryPreset(int position, int timeoutMs = 5000)
    {
        auto query = std::make_unique<PresetQuery>(position);
        unit->execute(*query, timeoutMs);
        return query;
    }

    // Declared first and so destroyed last, after the unit object and the simulated unit below.
    sim::BusScope bus;
    // Bytes 0 and 1 of the unit's speaker-name continuations (set before start).
    std::array<std::uint8_t, 2> continuationHeader{4, 49};
    // Kept after start() because the report builders take it: the layout of a meter report and the
    // number of name parts depend on the unit described here.
    sim::UnitDescription description;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::unique_ptr<ASyncCalvora> unit;
};

// Asks for parameters, setup and identity in turn on one connection, and checks the values as well
// as the requests that produced them.
TEST_F(SimulatedUnitQueries, HelpersReadTheUnitsParametersSetupAndIdentity)
{
    start(7, 4, 13);
    content->setParameter(7, 200);
    content->setSetup(6, 42);

    auto parameters = unit->queryParameters(2000);
    ASSERT_FALSE(parameters->isFailed()) << parameters->getErrorMessage();
    ASSERT_NE(parameters->getResult(), nullptr);
    ASSERT_EQ((int) parameters->getResult()->size(), content->parameterCount());
    for (int w = 0; w < content->parameterCount(); ++w)
        EXPECT_EQ(parameters->getResult()->at(w), content->parameter(w)) << w;
    // The value was stored under the plain index 7 and is read through the symbol, so this fails
    // if the symbol moves to another index. SETUP_AUX_LEVEL is tied to index 6 in the same way
    // below.
    EXPECT_EQ(parameters->getResult()->at(calvora::symbolic::PARAM_SIMUHP_PREVIEW), 200);

    auto setup = unit->querySetupParameters(2000);
    ASSERT_NE(setup->getResult(), nullptr) << setup->getErrorMessage();
    ASSERT_EQ(setup->getResult()->size(), 12u);
    EXPECT_EQ(setup->getResult()->at(calvora::symbolic::SETUP_AUX_LEVEL), 42);

    auto identity = unit->queryIdentification(2000);
    ASSERT_NE(identity->getResult(), nullptr) << identity->getErrorMessage();
    EXPECT_EQ(identity->getResult()->type, 7);

    // One request per helper, in calling order. The [4, 1] here belongs to queryIdentification();
    // the one sent while connecting was cleared in start().
    EXPECT_EQ(simulated->receivedMessages(),
              (std::vector<sim::Report>{sim::makeReport({4, 10}), sim::makeReport({4, 11}), sim::makeReport({4, 1})}));
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
}

// payload is the third byte of the request [4, 9, payload]; entries is the number of names
// expected back, with the star preset counted. The two differ on firmware 3.
struct ListingCase
{
    const char* what;
    int type, major, minor;
    int payload, entries;
};

class PresetNameListings : public SimulatedUnitQueries, public ::testing::WithParamInterface<ListingCase>
{
};

TEST_P(PresetNameListings, EndWithTheStarPreset)
{
    const auto c = GetParam();
    start(c.type, c.major, c.minor);
    sim::StoredPreset star;
    // The raw kind bytes are checked against the enum further down: 1 must be read as arcade and 2
    // as userIR. The preset test covers 0, which is speakerSimulation.
    star.kindByte = 1;
    star.name = "EDITED";
    ASSERT_TRUE(content->setPreset(content->starPosition(), star));
    sim::StoredPreset first;
    first.kindByte = 2;
    first.name = "FIRST";
    ASSERT_TRUE(content->setPreset(0, first));

    auto names = unit->queryPresetNames(5000);
    ASSERT_FALSE(names->isFailed()) << names->getErrorMessage();
    ASSERT_NE(names->getResult(), nullptr);
    const auto& entries = *names->getResult();
    ASSERT_EQ((int) entries.size(), c.entries) << c.what;
    // With the size already checked, the first and last entries pin both ends of the list:
    // position 0 must not be skipped, and the star must not be lost or followed by another name.
    EXPECT_EQ(entries.front(), (calvora::protocol::PresetNameEntry{calvora::protocol::PresetKind::userIR, "FIRST"}));
    EXPECT_EQ(entries.back(), (calvora::protocol::PresetNameEntry{calvora::protocol::PresetKind::arcade, "EDITED"}));
    EXPECT_EQ(simulated->receivedMessages(), std::vector<sim::Report>{sim::makeReport({4, 9, c.payload})});
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
}

// Positions count from 0, so a star at 128 gives 129 names and a star at 127 gives 128. The
// request still carries 129 on firmware 3, and 4 for the partner unit with its three names, so the
// query has to finish one name short of the number it sent.
INSTANTIATE_TEST_SUITE_P(Firmware, PresetNameListings,
                         ::testing::Values(ListingCase{"firmware 4: star at 128", 3, 4, 13, 129, 129},
                                           ListingCase{"firmware 3: star at 127", 3, 3, 20, 129, 128},
                                           ListingCase{"partner unit: star at 3", 14, 4, 12, 4, 4},
                                           ListingCase{"partner unit on firmware 3: star at 2", 14, 3, 10, 4, 3}));

struct PresetCase
{
    const char* what;
    int type, major, minor;
    int speakerReports; // each acknowledged twice
    int continuations;  // each acknowledged once
    size_t parameters;
};

class FullPresets : public SimulatedUnitQueries, public ::testing::WithParamInterface<PresetCase>
{
};

// Reads one full preset and checks three things together: how much of a long name survives, how
// many reports the answer took, and how many acknowledgements were sent for them.
TEST_P(FullPresets, CarrySpeakerNamesWithTheirContinuationsAndDoubleAcknowledgement)
{
    const auto c = GetParam();
    start(c.type, c.major, c.minor);
    // 12 + 100 + 25 = 137 characters, chosen to need more than two 58-byte parts but fewer than
    // four, so the firmwares below cut it at different places.
    const std::string longName = "D:/Impulses/" + std::string(100, 'x') + "/Ashbourne 4x12 close.wav";
    sim::StoredPreset stored;
    stored.kindByte = 0;
    stored.name = "CRUNCH";
    stored.speakerNames = {longName, "Corvid"};
    // All 51 parameters are stored whatever the firmware; on firmware 3 the answer brings 35 of
    // them. Storing 100 + index makes a shifted index show up as a wrong value.
    stored.parameters.assign(51, 0);
    for (int w = 0; w < 51; ++w)
        stored.parameters[(size_t) w] = 100 + w;
    ASSERT_TRUE(content->setPreset(2, stored));

    auto query = queryPreset(2);
    ASSERT_FALSE(query->isFailed()) << query->getErrorMessage();
    ASSERT_NE(query->getResult(), nullptr);
    const auto& result = *query->getResult();
    EXPECT_EQ(result.name, "CRUNCH");
    EXPECT_EQ(result.kind, calvora::protocol::PresetKind::speakerSimulation);
    // A name travels in its first part and as many 58-byte continuations as the firmware sends.
    const size_t carried = 58 * (size_t) (1 + c.continuations);
    // Three continuations could carry 58 * 4 = 232 bytes, so the 137 characters arrive whole. One
    // continuation carries 116 and the name ends in "/Ash"; none leaves the first 58.
    EXPECT_EQ(result.speakerNames[0], juce::String(longName.substr(0, carried))) << c.what;
    // With a single speaker report the second name never arrives, and it must then be empty rather
    // than a copy of the first.
    EXPECT_EQ(result.speakerNames[1], c.speakerReports == 2 ? juce::String("Corvid") : juce::String()) << c.what;
    EXPECT_EQ(result.parameters.size(), c.parameters);
    EXPECT_EQ(result.parameters.at(calvora::symbolic::PARAM_PRESET_MODE), 100 + calvora::symbolic::PARAM_PRESET_MODE);

    EXPECT_EQ(simulated->receivedMessages(), std::vector<sim::Report>{sim::makeReport({4, 107, 2})});
    // Two reports come besides the speaker names. On 4.13 with three continuations that makes 1 +
    // 2 * 4 + 1 = 10 reports, and on firmware 3 it makes 1 + 1 + 1 = 3.
    const int delivered = 1 + c.speakerReports * (1 + c.continuations) + 1;
    EXPECT_EQ((int) simulated->delivered().size(), delivered);
    // One acknowledgement for each report and one more for the first part of each speaker name: 10
    // + 2 = 12 in the first case, 3 + 1 = 4 in the last.
    EXPECT_EQ(simulated->acknowledgementCount(), delivered + c.speakerReports) << c.what;
    // A speaker name owes two acknowledgements; the unit waited for both before it went on.
    EXPECT_EQ(simulated->unexpectedAcknowledgementCount(), 0);
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
    EXPECT_EQ(simulated->missedAcknowledgementCount(), 0);
}

// The number of continuations depends on type as well as firmware: on 4.13, type 14 sends one
// where type 3 sends three.
INSTANTIATE_TEST_SUITE_P(Firmware, FullPresets,
                         ::testing::Values(PresetCase{"4.13: three continuations", 3, 4, 13, 2, 3, 51},
                                           PresetCase{"partner unit on 4.13: one continuation", 14, 4, 13, 2, 1, 51},
                                           PresetCase{"4.12: no continuation", 7, 4, 12, 2, 0, 51},
                                           PresetCase{"firmware 3: one speaker, 35 parameters", 3, 3, 20, 1, 0, 35}));

TEST_F(SimulatedUnitQueries, AMeterReportAfterTheNameAnswerIsNotTakenAsASpeakerName)
{
    start(3, 4, 13);
    sim::StoredPreset stored;
    stored.name = "LEAD";
    // 70 characters fill the first part and run 12 into a continuation, so a meter report mistaken
    // for a part of the name would spoil the text compared below.
    stored.speakerNames = {std::string(70, 's'), "Second"};
    ASSERT_TRUE(content->setPreset(2, stored));
    // The unit slips a meter report in after every report of its answer.
    content->setInterleavedReports({UnitReports::information(description, 33, 44, 0x03, 0)});
    Published published(*unit);

    auto query = queryPreset(2);
    ASSERT_FALSE(query->isFailed()) << query->getErrorMessage();
    ASSERT_NE(query->getResult(), nullptr);
    EXPECT_EQ(query->getResult()->speakerNames[0], juce::String(std::string(70, 's')));
    EXPECT_EQ(query->getResult()->speakerNames[1], "Second");
    EXPECT_EQ(query->getResult()->name, "LEAD");

    // The meter reports went their usual way, one after each report of the answer but the last.
    const int answerReports = 1 + 2 * 4 + 1;
    // The answer has 1 + 2 * 4 + 1 = 10 reports, so 9 meter reports are due. They are published on
    // the message thread, which has to be pumped before they can be counted.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (int) published.information.size() == answerReports - 1; }));
    EXPECT_EQ(published.information.front().volumeIn, 33);
    EXPECT_TRUE(published.information.front().outputClip);
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
}

TEST_F(SimulatedUnitQueries, QueriesKeepTheirAnswersApartFromAStreamOfMetersAndStatus)
{
    start(4, 4, 13);
    sim::StoredPreset stored;
    stored.name = "FLOOD";
    stored.speakerNames = {std::string(130, 'f'), "B"};
    ASSERT_TRUE(content->setPreset(9, stored));
    content->setSpeakerPath(1, "E:/" + std::string(100, 'p'));
    Published published(*unit);
    // The last local declared, so it is destroyed before published and before TearDown() releases
    // the unit.
    sim::ReportFlood flood(simulated);

    // Three different queries follow one another under the flood, and three rounds repeat the
    // change from each to the next. The 130-character name needs three parts and the 103-character
    // path does not fit one 64-byte report, so both give the stream room to come in between.
    for (int round = 0; round < 3; ++round)
    {
        auto query = queryPreset(9);
        ASSERT_NE(query->getResult(), nullptr) << query->getErrorMessage();
        EXPECT_EQ(query->getResult()->speakerNames[0], juce::String(std::string(130, 'f')));
        EXPECT_EQ(query->getResult()->speakerNames[1], "B");

        auto parameters = unit->queryParameters(5000);
        ASSERT_NE(parameters->getResult(), nullptr) << parameters->getErrorMessage();
        EXPECT_EQ(parameters->getResult()->size(), 51u);

        auto path = unit->querySpeakerFilename(1, 5000);
        ASSERT_NE(path->getResult(), nullptr) << path->getErrorMessage();
        EXPECT_EQ(*path->getResult(), juce::String("E:/" + std::string(100, 'p')));
    }
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return !published.information.empty() && !published.statusMessages.empty(); }));
    // Speaker names that answer a query belong to that query and must not also be published as a
    // name change.
    EXPECT_TRUE(published.speakerNames.empty());
}

// Below 4.13 the query succeeds with an empty path and sends nothing. The stored "C:/old" shows
// that the empty answer does not come from an empty unit.
TEST_F(SimulatedUnitQueries, SpeakerPathsExistFrom413)
{
    start(3, 4, 12);
    content->setSpeakerPath(0, "C:/old");
    auto path = unit->querySpeakerFilename(0, 2000);
    ASSERT_NE(path->getResult(), nullptr);
    EXPECT_TRUE(path->getResult()->isEmpty());
    EXPECT_TRUE(simulated->receivedMessages().empty());
}

TEST_F(SimulatedUnitQueries, ParametersCompleteOnlyWhenEveryDistinctIndexCame)
{
    start(3, 4, 13);
    // The unit repeats some parameters and leaves one out: the repeats do not complete the query.
    simulated->setHandler(4, 10,
                          [](sim::SimulatedUnit& u, const sim::Report&)
                          {
                              // Indexes 0 to 49 come once and 50 is the one left out. With the ten
                              // repeats below, 60 reports arrive, more than the 51 needed, so a
                              // query that counted reports would wrongly finish.
                              for (int w = 0; w < 50; ++w)
                                  u.reply(UnitReports::parameter(w, w));
                              for (int i = 0; i < 10; ++i)
                                  u.reply(UnitReports::parameter(i, 99));
                          });
    auto incomplete = unit->queryParameters(3000); // the 50 reports that come must come in time
    EXPECT_TRUE(incomplete->isFailed());
    EXPECT_EQ(incomplete->getErrorMessage(), "Timeout");
    EXPECT_EQ(incomplete->getResult(), nullptr);
    EXPECT_EQ(incomplete->getGatheredValues().size(), 50u);
    // Index 3 came first as 3 and later as 99: the first value stands. The gathered values stay
    // readable although the failed query has no result.
    EXPECT_EQ(incomplete->getGatheredValues().at(3), 3);

    // Puts the content's own answer to [4, 10] back in place of the handler above, and the same
    // unit object must then complete a fresh query.
    content->install(*simulated);
    auto complete = unit->queryParameters(2000);
    ASSERT_NE(complete->getResult(), nullptr) << complete->getErrorMessage();
    EXPECT_EQ(complete->getResult()->size(), 51u);
}

TEST_F(SimulatedUnitQueries, UnsolicitedSpeakerNameStatusAndMetersReachTheirObservers)
{
    start(3, 4, 13);
    Published published(*unit);
    testsupport::LogCapture log;
    // 61 characters: the last three, "ame", travel in a continuation, so the full name proves that
    // the parts were joined.
    const std::string name = std::string(58, 'n') + "ame";
    auto reports = UnitReports::speakerName(description, 1, name);
    // Four parts are sent although two would hold the name. With the status and the meter report
    // they make the six reports counted at the end, plus one for the second acknowledgement of the
    // name.
    ASSERT_EQ(reports.size(), 4u);
    // A status report comes between the first part and its continuations.
    simulated->reply(reports[0]);
    simulated->reply(UnitReports::status(2, 12, 3));
    for (size_t i = 1; i < reports.size(); ++i)
        simulated->reply(reports[i]);
    simulated->reply(UnitReports::information(description, 10, 20, 0x0B, 3));

    // The meter report was sent last and the status report before the name was complete, so once
    // these two have arrived the status checks need no wait of their own.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return !published.speakerNames.empty() && !published.information.empty(); }));
    const auto text = log.text();
    ASSERT_EQ(published.speakerNames.size(), 1u);
    EXPECT_EQ(published.speakerNames[0].speaker, 1);
    EXPECT_EQ(published.speakerNames[0].name, juce::String(name));
    ASSERT_EQ(published.statusMessages.size(), 1u);
    // One status report is published twice over: as a message, and as a record on the status
    // subject with level, code and value split out. The log line joins them, 12 and 3 becoming
    // "12.3" and level 2 "Warning".
    ASSERT_EQ(published.statusRecords.size(), 1u);
    EXPECT_EQ(published.statusRecords[0].code, 12);
    EXPECT_EQ(published.statusRecords[0].value, 3);
    EXPECT_EQ(published.statusRecords[0].level, 2);
    EXPECT_TRUE(text.contains("Calvora hardware message -> Warning:12.3")) << text;
    EXPECT_EQ(published.information[0].volumeIn, 10);
    EXPECT_EQ(published.information[0].volumeOut, 20);
    EXPECT_EQ(published.information[0].error, 3);
    // The name report twice, every other report once.
    EXPECT_EQ(simulated->acknowledgementCount(), 1 + 6);
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
}

TEST_F(SimulatedUnitQueries, ContinuationsWithOtherHeaderBytesAndPartsCutAtWholeCharactersAreRead)
{
    // Bytes 0 to 3 of a continuation are not examined; the unit cuts its parts before a
    // character that does not fit, so the first part here is 57 bytes long.
    continuationHeader = {0x2A, 0x07};
    start(3, 4, 13);
    Published published(*unit);
    // The two bytes of the accented letter would be bytes 58 and 59 of the name. A reader that
    // assumed full 58-byte parts would put a stray byte in the middle of it.
    const std::string name = std::string(57, 'a') + "\xC3\xA9" + std::string(40, 'b');
    // Starts from the preset the unit already holds, so the speaker names are the one thing this
    // test changes.
    sim::StoredPreset stored = content->preset(4);
    stored.speakerNames = {name, "Second \xE2\x82\xAC"};
    ASSERT_TRUE(content->setPreset(4, stored));

    auto query = queryPreset(4);
    ASSERT_FALSE(query->isFailed()) << query->getErrorMessage();
    ASSERT_NE(query->getResult(), nullptr);
    // The expected text has bytes above 127, which a juce::String built from a plain char pointer
    // does not decode; fromUTF8 does.
    EXPECT_EQ(query->getResult()->speakerNames[0], juce::String::fromUTF8(name.c_str()));
    EXPECT_EQ(query->getResult()->speakerNames[1], juce::String::fromUTF8("Second \xE2\x82\xAC"));

    // The same name announced by the unit of its own accord.
    for (auto& report : UnitReports::speakerName(description, 0, name))
        simulated->reply(report);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !published.speakerNames.empty(); }));
    EXPECT_EQ(published.speakerNames[0].name, juce::String::fromUTF8(name.c_str()));
    // The name is published from its own thread of events, so the last acknowledgements may still
    // be on their way and are waited for rather than checked at once.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return simulated->unacknowledgedCount() == 0; }));
    EXPECT_EQ(simulated->missedAcknowledgementCount(), 0);
}

TEST_F(SimulatedUnitQueries, InformationIsReadInBothLayouts)
{
    struct Case
    {
        int major, minor;
    };
    // The description's firmware decides how the reports are laid out, and the values read must be
    // the same for each version.
    for (const auto& c : {Case{4, 9}, Case{4, 10}, Case{4, 13}})
    {
        start(3, c.major, c.minor);
        Published published(*unit);
        // 0x0B sets bits 0, 1 and 3 and must raise all three flags; 0x04 sets bit 2 alone and must
        // raise none of them.
        simulated->reply(UnitReports::information(description, 10, 20, 0x0B, 3));
        simulated->reply(UnitReports::information(description, 1, 2, 0x04, 0));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return published.information.size() == 2; }));
        const auto& clipped = published.information[0];
        EXPECT_EQ(clipped.volumeIn, 10);
        EXPECT_EQ(clipped.volumeOut, 20);
        EXPECT_TRUE(clipped.inputClip && clipped.outputClip && clipped.silence);
        EXPECT_EQ(clipped.error, 3);
        const auto& quiet = published.information[1];
        EXPECT_EQ(quiet.volumeIn, 1);
        EXPECT_FALSE(quiet.inputClip || quiet.outputClip || quiet.silence);
        // start() is called again in the next round, so this round's unit object and simulated
        // unit are released by hand, and then the bus is emptied. The framework calls TearDown()
        // once more at the end.
        TearDown();
        sim::UnitBus::instance().clear();
    }
}
} // namespace
