// Every exchange of the unit link under every fault of a single exchange, at each report index of
// the unit's answer (and each write of the editor): the command ends in a clear success or
// failure within its deadline, never hangs; the link stays usable; and the unit receives nothing
// but what the command writes when all goes well, never more.
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/Preset.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/ClearBankCommand.h"
#include "calvora/protocol/ClearPresetsCommand.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/MovePresetsCommand.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/RebootableCommand.h"
#include "calvora/protocol/SavePresetCommand.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/SetPresetNameCommand.h"
#include "calvora/protocol/SetSetupCommand.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"
#include "calvora/protocol/UpdatePresetCommand.h"
#include "calvora/protocol/UpdateStarPresetCommand.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitReports.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using calvora::ASyncCalvora;
using calvora::MessageEvent;
using calvora::protocol::OutgoingMessage;
using sim::ExchangeFault;
namespace protocol = calvora::protocol;
namespace symbolic = calvora::symbolic;

// The deadline every command runs with, and how long the unit waits for an acknowledgement.
constexpr int deadlineMs = 1000;
constexpr int acknowledgementTimeoutMs = 100;
// A command has ended "within its deadline" when its end is announced by then: the deadline
// plus the last step, the delivery on the message thread and a busy machine's slack.
constexpr int endWithinMs = deadlineMs + 2000;
// A delay shorter than the deadline: a delayed report or acknowledgement only slows the command.
constexpr int shortDelayMs = 30;

struct Exchange
{
    const char* name;
    int mode, command; // the editor's request that the faults aim at
    int answerReports; // reports in the unit's answer to one such request
    int writes;        // such requests in one run
    std::function<std::unique_ptr<OutgoingMessage>(ASyncCalvora&)> make;
};

std::ostream& operator<<(std::ostream& out, const Exchange& e)
{
    return out << e.name;
}

calvora::Preset samplePreset()
{
    std::map<int, int> values;
    for (int i = 0; i <= symbolic::PARAM_EQ_FREQ_F4; ++i)
        values[i] = i;
    return calvora::Preset({0, "Table"}, values, juce::String(std::string(130, 'p')), "Hall");
}

const std::vector<Exchange>& exchanges()
{
    static const std::vector<Exchange> all{
        {"identification", 4, 1, 1, 1, [](ASyncCalvora&) { return std::make_unique<protocol::IdentificationQuery>(); }},
        {"parameters", 4, 10, 51, 1, [](ASyncCalvora&) { return std::make_unique<protocol::ParametersQuery>(); }},
        {"setup", 4, 11, 18, 1, [](ASyncCalvora&) { return std::make_unique<protocol::SetupParametersQuery>(); }},
        {"presetNames", 4, 9, 129, 1, [](ASyncCalvora&) { return std::make_unique<protocol::PresetNamesQuery>(); }},
        // name, 2 x (speaker name and three continuations), values
        {"preset", 4, 107, 10, 1, [](ASyncCalvora&) { return std::make_unique<protocol::PresetQuery>(2); }},
        {"speakerPath", 4, 51, 4, 1, [](ASyncCalvora&) { return std::make_unique<protocol::SpeakerFilenameQuery>(0); }},
        // two cabinets of three reports each, then the end of the listing
        {"cabinetBank", 4, 8, 7, 1, [](ASyncCalvora&) { return std::make_unique<protocol::CabinetBankQuery>(); }},
        {"userIRBank", 4, 8, 5, 1, [](ASyncCalvora&) { return std::make_unique<protocol::UserIRBankQuery>(1); }},
        {"bankSlotClears", 4, 108, 1, 2,
         [](ASyncCalvora&) {
             return std::make_unique<protocol::ClearBankCommand>(1, std::vector<int>{0, 1});
         }},
        {"moves", 4, 104, 1, 2,
         [](ASyncCalvora&) {
             return std::make_unique<protocol::MovePresetsCommand>(std::vector<int>{5, 9}, 2);
         }},
        {"presetClears", 4, 105, 1, 2,
         [](ASyncCalvora&) {
             return std::make_unique<protocol::ClearPresetsCommand>(std::vector<int>{4, 6});
         }},
        {"endOfBatch", 4, 14, 1, 1, [](ASyncCalvora&) { return std::make_unique<protocol::EndOfBatchCommand>(); }},
        {"parameterSetter", 1, ExchangeFault::anyCommand, 0, 1,
         [](ASyncCalvora&) { return std::make_unique<protocol::SetParameterCommand>(symbolic::PARAM_EQ_F0, 7); }},
        {"setupSetter", 12, ExchangeFault::anyCommand, 0, 1,
         [](ASyncCalvora&) { return std::make_unique<protocol::SetSetupCommand>(0, 7); }},
        {"presetNameSetter", 3, ExchangeFault::anyCommand, 0, 1,
         [](ASyncCalvora&) { return std::make_unique<protocol::SetPresetNameCommand>("renamed", 3); }},
        {"save", 4, 115, 0, 1, [](ASyncCalvora&) { return std::make_unique<protocol::SavePresetCommand>(3); }},
        // name, speaker names with two continuation parts each, values: confirmed by [4, 13]
        {"presetUpdate", 2, ExchangeFault::anyCommand, 1, 1,
         [](ASyncCalvora& unit) { return std::make_unique<protocol::UpdatePresetCommand>(7, samplePreset(), unit); }},
        {"speakerNameParts", 4, 49, 0, 2,
         [](ASyncCalvora& unit) { return std::make_unique<protocol::UpdateStarPresetCommand>(samplePreset(), unit); }},
    };
    return all;
}

struct Outcome
{
    bool ended = false;
    bool failed = false;
    juce::String error;
};

class ExchangeFaults : public ::testing::TestWithParam<Exchange>
{
protected:
    void SetUp() override { calvora::initializeModule(); }

    // A fresh unit with content, connected; then the faults.
    void connect(const sim::FaultProfile& faults)
    {
        unit.reset();
        sim::UnitBus::instance().clear();
        auto description = sim::UnitDescription::forType(3, "FAULT001");
        description.firmware = {4, 13};
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        ASSERT_NE(simulated, nullptr) << error;
        auto content = sim::UnitContent::create(description);
        auto preset = content->preset(2);
        preset.speakerNames = {std::string(100, 'a'), "Corvid"};
        content->setPreset(2, preset);
        content->setSpeakerPath(0, std::string(150, 's'));
        content->install(*simulated);
        sim::PresetStore::create(content)->install(*simulated);
        auto banks = sim::UnitBanks::create();
        banks->setCabinets({{0, "Room", {"4x12"}}, {1, "Hall", {}}});
        banks->setUserIRs(1, {{0, "One", "a", 0, false}, {1, "Two", "b", 0, false}});
        banks->install(*simulated);
        auto link = simulated->linkSettings();
        link.acknowledgementTimeoutMs = acknowledgementTimeoutMs;
        simulated->setLinkSettings(link);

        usb::USBDeviceDescription device;
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == "FAULT001")
                device = d;
        unit = std::make_unique<ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                              calvora::async::MessageManagerNotifierBuilder());
        ASSERT_TRUE(unit->isRunning());
        simulated->setFaults(faults);
        simulated->clearRecords();
    }

    Outcome run(const Exchange& exchange)
    {
        Outcome outcome;
        auto command = exchange.make(*unit);
        common::ObserverFunction<MessageEvent<OutgoingMessage>> observer(*command,
                                                                         [&](const MessageEvent<OutgoingMessage>& e)
                                                                         {
                                                                             outcome.ended = true;
                                                                             outcome.failed = e.message->isFailed();
                                                                             outcome.error =
                                                                                 e.message->getErrorMessage();
                                                                         });
        unit->enqueue(deadlineMs, std::move(command));
        testsupport::pumpUntil([&] { return outcome.ended; }, endWithinMs);
        return outcome;
    }

    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::unique_ptr<ASyncCalvora> unit;
};

// The report indexes a fault is tried at: the first three, the middle and the last report.
std::set<int> indexesOf(int reports)
{
    std::set<int> indexes;
    for (int i : {0, 1, 2, reports / 2, reports - 1})
        if (i >= 0 && i < reports)
            indexes.insert(i);
    return indexes;
}

const char* nameOf(ExchangeFault::Kind kind)
{
    switch (kind)
    {
        case ExchangeFault::Kind::dropReply:
            return "lost report";
        case ExchangeFault::Kind::corruptReply:
            return "corrupted payload";
        case ExchangeFault::Kind::delayReply:
            return "late report";
        case ExchangeFault::Kind::loseAcknowledgement:
            return "lost acknowledgement";
        case ExchangeFault::Kind::delayAcknowledgement:
            return "late acknowledgement";
        case ExchangeFault::Kind::loseWrite:
            return "lost write";
    }
    return "?";
}

bool isPrefix(const std::vector<sim::Report>& shorter, const std::vector<sim::Report>& longer)
{
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

TEST_P(ExchangeFaults, EndClearlyWithinTheDeadlineAndLeaveTheLinkUsable)
{
    const auto& exchange = GetParam();

    // Without faults: what the command writes when all goes well.
    ASSERT_NO_FATAL_FAILURE(connect({}));
    const auto clean = run(exchange);
    ASSERT_TRUE(clean.ended);
    ASSERT_FALSE(clean.failed) << clean.error;
    const auto baseline = simulated->receivedMessages();
    ASSERT_FALSE(baseline.empty());

    std::vector<ExchangeFault> faults;
    for (int index : indexesOf(exchange.answerReports))
        for (auto kind :
             {ExchangeFault::Kind::dropReply, ExchangeFault::Kind::corruptReply, ExchangeFault::Kind::delayReply,
              ExchangeFault::Kind::loseAcknowledgement, ExchangeFault::Kind::delayAcknowledgement})
            for (int write = 0; write < exchange.writes; ++write)
                if (write == 0 || kind == ExchangeFault::Kind::dropReply) // later answers: a lost one is enough
                    faults.push_back({exchange.mode, exchange.command, index, kind, shortDelayMs});
    for (int write = 0; write < exchange.writes; ++write)
        faults.push_back({exchange.mode, exchange.command, write, ExchangeFault::Kind::loseWrite, 0});

    for (const auto& fault : faults)
    {
        const auto what = std::string(exchange.name) + ": " + nameOf(fault.kind) + " at " + std::to_string(fault.index);
        sim::FaultProfile profile;
        profile.exchangeFaults = {fault};
        ASSERT_NO_FATAL_FAILURE(connect(profile)) << what;
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = run(exchange);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(outcome.ended) << what << ": no end within " << endWithinMs << " ms";
        if (outcome.failed)
        {
            EXPECT_FALSE(outcome.error.isEmpty()) << what;
        }
        const bool onlySlowed =
            fault.kind == ExchangeFault::Kind::delayReply || fault.kind == ExchangeFault::Kind::delayAcknowledgement;
        if (onlySlowed)
        {
            EXPECT_FALSE(outcome.failed) << what << ": " << outcome.error;
        }
        // Every report the editor wrote is one it writes when all goes well, in the same order.
        const auto written = simulated->receivedMessages();
        EXPECT_TRUE(isPrefix(written, baseline)) << what << ": " << written.size() << " reports written";

        // The link is still usable.
        auto identification = unit->queryIdentification(2000);
        EXPECT_FALSE(identification->isFailed())
            << what << " (" << tookMs << " ms): " << identification->getErrorMessage();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryExchange, ExchangeFaults, ::testing::ValuesIn(exchanges()),
                         [](const ::testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// Reconnection after a reboot: the unit stays on the bus a while after the reboot command, then
// leaves and comes back; the faults hit the identification that follows.
class RebootFaults : public ExchangeFaults
{
};

TEST_F(RebootFaults, ReconnectionEndsClearlyAndLeavesTheLinkUsable)
{
    struct Case
    {
        const char* what;
        std::vector<ExchangeFault> faults;
        bool identified;
    };
    const Case cases[] = {
        {"no fault", {}, true},
        {"late identification answer", {{4, 1, 0, ExchangeFault::Kind::delayReply, shortDelayMs}}, true},
        {"lost identification answer", {{4, 1, 0, ExchangeFault::Kind::dropReply, 0}}, false},
        {"lost identification query", {{4, 1, 0, ExchangeFault::Kind::loseWrite, 0}}, false},
        {"lost acknowledgement of the answer", {{4, 1, 0, ExchangeFault::Kind::loseAcknowledgement, 0}}, true},
    };
    for (const auto& c : cases)
    {
        sim::FaultProfile profile;
        profile.rebootStayMs = 150;
        profile.rebootDownMs = 200;
        profile.firmwareAfterReboot = sim::Version{4, 14};
        profile.exchangeFaults = c.faults;
        ASSERT_NO_FATAL_FAILURE(connect(profile)) << c.what;
        int reconnections = 0;
        common::ObserverFunction<calvora::Calvora::ReconnectedEvent> observer(
            [&](const calvora::Calvora::ReconnectedEvent&) { ++reconnections; });
        unit->getReconnectedSubject().addObserver(&observer);

        unit->setReconnecting(true);
        calvora::protocol::RebootableCommand<3> reboot;
        unit->execute(reboot, 10000);
        EXPECT_FALSE(reboot.isFailed()) << c.what << ": " << reboot.getErrorMessage();
        EXPECT_EQ(simulated->rebootCount(), 1) << c.what;
        unit->setReconnecting(false);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return reconnections == 1; })) << c.what;
        EXPECT_EQ(unit->getHardwareDescription().firmwareVersion == common::VersionNumber(4, 14, 0), c.identified)
            << c.what;

        // Only the reboot and identifications were written.
        for (const auto& report : simulated->receivedMessages())
            EXPECT_TRUE(report == sim::makeReport({4, 3}) || report == sim::makeReport({4, 1})) << c.what;
        auto identification = unit->queryIdentification(2000);
        EXPECT_FALSE(identification->isFailed()) << c.what << ": " << identification->getErrorMessage();
        unit->getReconnectedSubject().removeObserver(&observer);
    }
}
} // namespace

namespace
{
class LateAnswers : public ExchangeFaults
{
};

// A speaker path answer that comes after its query ran out of time looks like the unit's own
// speaker-name report, which is acknowledged twice. The late answer is acknowledged once, as an
// answer (the strict unit refuses a second one), and is not published as a changed name; the
// unit's own reports for either speaker keep both acknowledgements afterwards.
TEST_F(LateAnswers, SpeakerPathAnswerAfterTheTimeOutIsAcknowledgedOnceAndDropped)
{
    for (int speaker : {0, 1})
    {
        const auto what = "speaker " + std::to_string(speaker);
        sim::FaultProfile profile;
        profile.exchangeFaults = {{4, speaker == 0 ? 51 : 52, 0, ExchangeFault::Kind::delayReply, deadlineMs + 300}};
        ASSERT_NO_FATAL_FAILURE(connect(profile)) << what;
        std::vector<protocol::SpeakerNameChangedMessage::Result> published;
        common::ObserverFunction<MessageEvent<protocol::IncomingMessage>> observer(
            [&](const MessageEvent<protocol::IncomingMessage>& e)
            {
                if (auto* m = dynamic_cast<protocol::SpeakerNameChangedMessage*>(e.message); m && m->getResult())
                    published.push_back(*m->getResult());
            });
        unit->getIncomingMessageSubject().addObserver(&observer);

        const auto outcome = run({"speakerPath", 4, 51, 4, 1, [speaker](ASyncCalvora&) {
                                      return std::make_unique<protocol::SpeakerFilenameQuery>(speaker);
                                  }});
        ASSERT_TRUE(outcome.ended) << what;
        EXPECT_TRUE(outcome.failed) << what;
        EXPECT_EQ(outcome.error, "Timeout") << what;

        // The answer (a first part and three continuations) comes late: one acknowledgement each.
        const int before = simulated->acknowledgementCount();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return simulated->acknowledgementCount() >= before + 4; }, 5000))
            << what;
        testsupport::pumpFor(3 * acknowledgementTimeoutMs);
        EXPECT_EQ(simulated->acknowledgementCount(), before + 4) << what;
        EXPECT_TRUE(published.empty()) << what;

        // The unit's own speaker-name report afterwards is still taken and acknowledged twice.
        const auto own = sim::UnitReports::speakerName(simulated->description(), speaker, "Cedar Room");
        const int beforeOwn = simulated->acknowledgementCount();
        simulated->replyInterleaved(own, {});
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !published.empty(); }, 5000)) << what;
        EXPECT_EQ(published.front().speaker, speaker) << what;
        EXPECT_EQ(published.front().name, "Cedar Room") << what;
        testsupport::pumpFor(3 * acknowledgementTimeoutMs);
        EXPECT_EQ(simulated->acknowledgementCount(), beforeOwn + (int) own.size() + 1) << what;
        unit->getIncomingMessageSubject().removeObserver(&observer);
    }
}
} // namespace
