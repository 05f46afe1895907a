// The unit object over the real USB channel, against simulated units behind the hid library.
#include "../support/TestMessages.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/UnitCatalogue.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/RebootableCommand.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

namespace
{
using calvora::ASyncCalvora;
using calvora::MessageEvent;
using calvora::protocol::IncomingMessage;
using calvora::protocol::OutgoingMessage;

// Leaves plugging and connecting to each test, so that handlers and faults can be set on the
// simulated unit before the unit object first talks to it.
class SimulatedUnitLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calvora::initializeModule();
        calvoratest::registerTestMessages();
    }

    // Returns a value, so it cannot use the ASSERT macros; a failure is recorded and null is
    // returned, and callers check the pointer themselves.
    std::shared_ptr<sim::SimulatedUnit> plug(const sim::UnitDescription& description)
    {
        std::string error;
        auto unit = sim::UnitBus::instance().plug(description, &error);
        EXPECT_NE(unit, nullptr) << error;
        return unit;
    }

    // Does not check that the unit runs, because some tests expect an identification to be
    // refused. Identification has already been tried when this returns.
    static std::unique_ptr<ASyncCalvora> connect(const std::string& serialNumber)
    {
        usb::USBDeviceDescription device;
        device.serialNumber = serialNumber;
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(serialNumber))
                device = d;
        return std::make_unique<ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                              calvora::async::MessageManagerNotifierBuilder());
    }

    sim::BusScope bus;
};

// subType is -1 where the unit reports none. A setupCount of 0 means that hasIndexTables() must be
// false as well.
struct KnownUnit
{
    int type, subType;
    const char* name;
    int setupCount; // 0: no tables
};

class IdentifiesEveryKnownUnit : public SimulatedUnitLink, public ::testing::WithParamInterface<KnownUnit>
{
};

TEST_P(IdentifiesEveryKnownUnit, OverUsb)
{
    const auto c = GetParam();
    auto description = sim::UnitDescription::forType(c.type, "SER" + std::to_string(c.type), c.subType);
    description.firmware = {4, 13};
    auto simulated = plug(description);
    ASSERT_NE(simulated, nullptr);

    auto unit = connect(description.serialNumber);
    ASSERT_TRUE(unit->isRunning());
    const auto& d = unit->getHardwareDescription();
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.name, c.name);
    // The sub-type is reported for type 9 alone; elsewhere -1 is expected.
    EXPECT_EQ(d.subType, c.type == 9 ? c.subType : -1);
    EXPECT_EQ(d.setupCount, c.setupCount);
    EXPECT_EQ(d.hasIndexTables(), c.setupCount != 0);
    // Two serial numbers are kept apart: the channel identifier is the one the unit was found by
    // on USB, while serialNumber is the one it gives in its identification answer.
    EXPECT_EQ(d.channelIdentifier, juce::String(description.serialNumber));
    EXPECT_EQ(d.serialNumber, juce::String(description.effectiveAnswerSerial()));
    EXPECT_EQ(d.firmwareVersion, common::VersionNumber(4, 13, 0));
    // For type 14 the field stays 0 even though the unit here runs 4.13, so it does not follow
    // from the version number alone.
    EXPECT_EQ(d.firmwareAtLeast412, c.type == 14 ? 0 : 1);
    EXPECT_EQ(d.hasBuildDate, c.type != 14);

    // The query [4, 1] reached the unit as a whole report, and its answer was acknowledged.
    const auto messages = simulated->receivedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], sim::makeReport({4, 1}));
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);
}

// Type 9 is told apart by its sub-type: 3 and 4 have names of their own, while 5 and -1 fall back
// to general names but still get tables with 9 setup values.
INSTANTIATE_TEST_SUITE_P(Types, IdentifiesEveryKnownUnit,
                         ::testing::Values(KnownUnit{1, -1, "Calvora KX-300", 0}, KnownUnit{2, -1, "Calvora KX-500", 0},
                                           KnownUnit{3, -1, "Calvora Arvo", 18}, KnownUnit{4, -1, "Calvora Vantor", 18},
                                           KnownUnit{6, -1, "Calvora Senn", 0},
                                           KnownUnit{7, -1, "Calvora Vantor M", 12}, KnownUnit{9, 3, "Fennor IR", 11},
                                           KnownUnit{9, 4, "Morvik Brask", 9},
                                           KnownUnit{9, 5, "Unknown Calvora Type", 9},
                                           KnownUnit{9, -1, "Generic Embedded", 9},
                                           KnownUnit{14, -1, "Ostrid Dravik", 6}));

// Answers no unit of ours gives, as a faulty or foreign device might.
struct OddAnswer
{
    const char* what;
    std::vector<int> bytes; // from byte 0
    bool runs;
    bool tables;
};

class OddIdentificationAnswers : public SimulatedUnitLink, public ::testing::WithParamInterface<OddAnswer>
{
};

// Replaces the answer to the identification query and checks whether the unit object runs and
// whether it offers index tables.
TEST_P(OddIdentificationAnswers, AreRefusedOrKeptWithoutTables)
{
    const auto c = GetParam();
    auto simulated = plug(sim::UnitDescription::forType(3, "ODD1"));
    ASSERT_NE(simulated, nullptr);
    // A whole 64-byte report of zeros, so bytes that a case does not list are read as 0.
    sim::Report answer(64, 0);
    for (size_t i = 0; i < c.bytes.size(); ++i)
        answer[i] = (std::uint8_t) c.bytes[i];
    // Set before connect(), which sends the [4, 1] query. The answer is captured by value and
    // stays valid for as long as the handler does.
    simulated->setHandler(4, 1, [answer](sim::SimulatedUnit& u, const sim::Report&) { u.reply(answer); });

    auto unit = connect("ODD1");
    EXPECT_EQ(unit->isRunning(), c.runs) << c.what;
    EXPECT_EQ(unit->getHardwareDescription().hasIndexTables(), c.tables) << c.what;
    // A unit without index tables must not count as supported; when there are tables, this line
    // demands nothing.
    EXPECT_FALSE(unit->getHardwareDescription().isSupported() && !c.tables);
}

// Byte 6 is the type, and bytes 15 to 18 are the sub-type, lowest byte first: 0x78, 0x56, 0x34,
// 0x12 gives 0x12345678. The bare mode byte leaves byte 6 at 0 and is refused like type 0. An
// unknown type or sub-type runs without tables, and bad dates in bytes 19 to 24 cost nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, OddIdentificationAnswers,
    ::testing::Values(
        OddAnswer{"type 0", {11, 2, 1, 0, 4, 12, 0}, false, false},
        OddAnswer{"unknown type 5", {11, 2, 1, 0, 4, 12, 5, 'A'}, true, false},
        OddAnswer{"type 255", {11, 2, 1, 0, 4, 12, 255}, true, false},
        OddAnswer{"sub-type 0x12345678",
                  {11, 2, 1, 0, 4, 12, 9, 'A', 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12},
                  true,
                  false},
        OddAnswer{
            "sub-type -2", {11, 2, 1, 0, 4, 12, 9, 'A', 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}, true, false},
        OddAnswer{"dates out of range",
                  {11, 2, 1, 0, 4, 12, 3, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255},
                  true,
                  true},
        OddAnswer{"a bare mode byte", {11}, false, false}));

TEST_F(SimulatedUnitLink, QueryAndUnsolicitedReportsOverUsb)
{
    auto simulated = plug(sim::UnitDescription::forType(7, "Q1"));
    ASSERT_NE(simulated, nullptr);
    // The recorded report is slipped between the two answers: the query must pass it on to the
    // observers and still wait for its second answer.
    simulated->setHandler(4, 10,
                          [](sim::SimulatedUnit& u, const sim::Report&)
                          {
                              u.reply(sim::makeReport({1, 0, 5}));
                              u.reply(sim::makeReport({calvoratest::recordedMode, 9}));
                              u.reply(sim::makeReport({1, 1, 6}));
                          });
    auto unit = connect("Q1");
    ASSERT_TRUE(unit->isRunning());
    std::vector<int> published;
    common::ObserverFunction<MessageEvent<IncomingMessage>> observer(
        [&](const MessageEvent<IncomingMessage>& e)
        {
            if (auto* r = dynamic_cast<calvoratest::RecordedReport*>(e.message))
                published.push_back(r->bytes[1]);
        });
    // Added before the query runs, so the report that comes in the middle of the answer is seen
    // too.
    unit->getIncomingMessageSubject().addObserver(&observer);

    calvoratest::CountingQuery query(2);
    unit->execute(query, 1000);
    ASSERT_FALSE(query.isFailed()) << query.getErrorMessage();
    // Byte 2 of the second answer, which is the third report sent; the recorded report in between
    // was not counted as an answer.
    EXPECT_EQ(query.answers[1][2], 6);
    // [4, 10] followed by 62 zeros.
    EXPECT_EQ(simulated->receivedMessages().back(), sim::makeReport({4, 10}));

    simulated->reply(sim::makeReport({calvoratest::recordedMode, 10}));
    simulated->reply(sim::makeReport({4, 7})); // unknown: dropped, not acknowledged
    ASSERT_TRUE(testsupport::pumpUntil([&] { return published.size() == 2; }));
    EXPECT_EQ(published, (std::vector<int>{9, 10}));
    // Waits until the unknown [4, 7] has gone out too; otherwise the count below could be taken
    // before it was delivered.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return simulated->pendingReplyCount() == 0; }));
    EXPECT_EQ(simulated->unacknowledgedCount(), 1); // the [4, 7]
}

TEST_F(SimulatedUnitLink, UnpluggedUnitFailsItsCommands)
{
    auto simulated = plug(sim::UnitDescription::forType(4, "GONE1"));
    ASSERT_NE(simulated, nullptr);
    auto unit = connect("GONE1");
    ASSERT_TRUE(unit->isRunning());
    std::string outcome;
    auto queued = std::make_unique<calvoratest::CountingQuery>();
    // The observer is tied to the query while the test still holds it. Moving the pointer into
    // enqueue() leaves the query at the same address, so the link remains good.
    common::ObserverFunction<MessageEvent<OutgoingMessage>> observer(
        *queued, [&](const MessageEvent<OutgoingMessage>& e) { outcome = e.message->getErrorMessage().toStdString(); });
    unit->enqueue(10000, std::move(queued));
    // The identification query and the queued one: the unit is unplugged once the query has been
    // sent and is waiting for its answer.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return simulated->receivedMessages().size() == 2; }));
    sim::UnitBus::instance().unplug(simulated);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "Not connected");

    // A command given after the unplugging must end with the same error; execute() leaves it in
    // the query, so no observer is needed.
    calvoratest::CountingQuery query;
    unit->execute(query, 10000);
    EXPECT_EQ(query.getErrorMessage(), "Not connected");
}

TEST_F(SimulatedUnitLink, RebootWithNewFirmwareThenReconnected)
{
    auto description = sim::UnitDescription::forType(9, "BOOT1", 4);
    auto simulated = plug(description);
    ASSERT_NE(simulated, nullptr);
    // The unit stays away for 300 ms after the reboot and comes back with 4.15 in place of 4.12,
    // so a description kept from before would be noticed.
    sim::FaultProfile faults;
    faults.rebootDownMs = 300;
    faults.firmwareAfterReboot = sim::Version{4, 15};
    simulated->setFaults(faults);

    auto unit = connect("BOOT1");
    ASSERT_TRUE(unit->isRunning());
    EXPECT_EQ(unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 12, 0));
    int reconnections = 0;
    common::ObserverFunction<calvora::Calvora::ReconnectedEvent> observer([&](const calvora::Calvora::ReconnectedEvent&)
                                                                          { ++reconnections; });
    unit->getReconnectedSubject().addObserver(&observer);

    // Switched on before the reboot command, so that the loss of the connection is met by
    // reconnecting while execute() waits.
    unit->setReconnecting(true);
    calvora::protocol::RebootableCommand<3> reboot;
    unit->execute(reboot, 10000);
    ASSERT_FALSE(reboot.isFailed()) << reboot.getErrorMessage();
    EXPECT_EQ(simulated->rebootCount(), 1);
    unit->setReconnecting(false);
    // The new version can come only from a second identification, and the unchanged name shows
    // that the sub-type was read again with it.
    EXPECT_EQ(unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 15, 0));
    EXPECT_EQ(unit->getHardwareDescription().name, "Morvik Brask");
    // The event arrives through the message thread, so it may come after execute() has returned
    // and has to be pumped for.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reconnections == 1; }));
    EXPECT_TRUE(unit->isRunning());
}
} // namespace
