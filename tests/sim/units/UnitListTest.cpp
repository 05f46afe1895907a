/*
 * Checks the text form in which simulated units are described: entries separated by semicolons,
 * each a comma-separated list of key=value fields. UnitList::parse turns the text into UnitSpec
 * values, which carry a unit's description together with the faults, rates and outcomes it is to
 * play. The first two tests follow fields from text to struct, including the values a field takes
 * when it is left out. The last two fix the edges: blank text is a valid list of no units, while
 * one bad field refuses the whole list and leaves its reason in the error string.
 */
#include "units/UnitList.h"

#include "units/Wire.h"

#include <gtest/gtest.h>

using sim::UnitList;
using sim::UnitSpec;

// The spaces before type, after the commas and before the first semicolon are part of the test:
// they must not end up in keys or values, or the comparison with ARVO0001 would fail.
TEST(UnitList, ParsesUnitsWithDefaultsAndOverrides)
{
    std::vector<UnitSpec> units;
    std::string error;
    ASSERT_TRUE(UnitList::parse(" type=3, serial=ARVO0001, fw=4.12 ;type=9,subtype=4,serial=BRASK001,boot=2.1,"
                                "release=0x0210;type=14,serial=21-0119-1234-5678,answer-serial=10BC614E,busy=1;"
                                "type=7,serial=VM1,manufacturer=Someone Else,product=Thing,vid=0x1234,pid=77,code=1,"
                                "refuse-open=yes,reboot-ms=-1,disconnect-after=5,fw-after-reboot=4.15;",
                                units, error))
        << error;
    // The text ends in a semicolon, so the empty piece after it must not count as a fifth unit.
    // The check is an ASSERT because the lines below index up to units[3].
    ASSERT_EQ(units.size(), 4u);

    const auto& arvo = units[0].description;
    EXPECT_EQ(arvo.type, 3);
    EXPECT_EQ(arvo.serialNumber, "ARVO0001");
    EXPECT_EQ(arvo.firmware.majorNumber, 4);
    // The part after the dot is a whole number, not a decimal fraction: 4.12 is major 4 and minor
    // 12, and so newer than 4.9.
    EXPECT_EQ(arvo.firmware.minorNumber, 12);
    EXPECT_EQ(arvo.manufacturer, sim::wire::unitManufacturer);
    // The entry names no product, so this one comes from the unit type. For the next unit it comes
    // from type 9 in the same way.
    EXPECT_EQ(arvo.product, "Calvora Arvo");
    EXPECT_FALSE(units[0].faults.busy);

    const auto& brask = units[1].description;
    EXPECT_EQ(brask.subType, 4);
    EXPECT_EQ(brask.product, "Morvik Brask");
    EXPECT_EQ(brask.bootLoader.majorNumber, 2);
    EXPECT_EQ(brask.bootLoader.minorNumber, 1);
    EXPECT_EQ(brask.releaseNumber, 0x0210);

    // This entry gives no vid, so the value is the default. The last entry overrides it.
    EXPECT_EQ(units[2].description.vendorId, 0x2708);
    EXPECT_EQ(units[2].description.answerSerial, "10BC614E");
    EXPECT_TRUE(units[2].faults.busy);

    const auto& other = units[3];
    EXPECT_EQ(other.description.manufacturer, "Someone Else");
    EXPECT_EQ(other.description.product, "Thing");
    EXPECT_EQ(other.description.vendorId, 0x1234);
    // Numbers are read in both notations: pid=77 is decimal here, while vid=0x1234 in the same
    // entry is hexadecimal.
    EXPECT_EQ(other.description.productId, 77);
    EXPECT_EQ(other.description.answerCode, 1);
    EXPECT_TRUE(other.faults.refuseOpen);
    // A negative value is accepted for reboot-ms, unlike ping-rate, where -1 is refused in the
    // last test.
    EXPECT_EQ(other.faults.rebootDownMs, -1);
    EXPECT_EQ(other.faults.disconnectAfterReceived, 5);
    ASSERT_TRUE(other.faults.firmwareAfterReboot.has_value());
    EXPECT_EQ(other.faults.firmwareAfterReboot->minorNumber, 15);
}

TEST(UnitList, TransferAndExchangeFaultsRatesAndContinuationBytes)
{
    std::vector<UnitSpec> units;
    std::string error;
    ASSERT_TRUE(UnitList::parse("type=7,serial=VM000001,transfer-fault=delay-answer:300@3,firmware-outcome=drop-off,"
                                "exchange-fault=drop-reply@4.9.2+lose-ack@6.*,meter-rate=50,status-rate=2,ping-rate=1,"
                                "continuation=0x2A.0,unknown-command=4.107+4.21;"
                                "type=3,serial=ARVO0001,transfer-fault=refuse@0,firmware-outcome=drop-off-unchanged",
                                units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    const auto& vm = units[0];
    ASSERT_TRUE(vm.transferFault.has_value());
    // delay-answer:300@3 splits into the kind, the delay in milliseconds after the colon and the
    // report number after the at sign.
    EXPECT_EQ(vm.transferFault->kind, sim::TransferFault::Kind::delayAnswer);
    EXPECT_EQ(vm.transferFault->atReport, 3);
    EXPECT_EQ(vm.transferFault->delayMs, 300);
    EXPECT_EQ(vm.firmwareOutcome, sim::FirmwareOutcome::dropOffSilently);
    // A plus sign joins several faults in one field, because the comma already ends the field.
    // They keep the order of the text.
    ASSERT_EQ(vm.faults.exchangeFaults.size(), 2u);
    EXPECT_EQ(vm.faults.exchangeFaults[0].kind, sim::ExchangeFault::Kind::dropReply);
    EXPECT_EQ(vm.faults.exchangeFaults[0].mode, 4);
    EXPECT_EQ(vm.faults.exchangeFaults[0].command, 9);
    EXPECT_EQ(vm.faults.exchangeFaults[0].index, 2);
    EXPECT_EQ(vm.faults.exchangeFaults[1].kind, sim::ExchangeFault::Kind::loseAcknowledgement);
    // The star in 6.* becomes the anyCommand value, and the index that was left out becomes 0.
    EXPECT_EQ(vm.faults.exchangeFaults[1].command, sim::ExchangeFault::anyCommand);
    EXPECT_EQ(vm.faults.exchangeFaults[1].index, 0);
    EXPECT_EQ(vm.meterRate, 50);
    EXPECT_EQ(vm.statusRate, 2);
    EXPECT_EQ(vm.pingRate, 1);
    EXPECT_EQ(vm.description.continuationHeader[0], 0x2A);
    EXPECT_EQ(vm.description.continuationHeader[1], 0);
    EXPECT_EQ(vm.unknownCommands, (std::vector<std::pair<int, int>>{{4, 107}, {4, 21}}));

    const auto& arvo = units[1];
    ASSERT_TRUE(arvo.transferFault.has_value());
    EXPECT_EQ(arvo.transferFault->kind, sim::TransferFault::Kind::refuse);
    EXPECT_EQ(arvo.firmwareOutcome, sim::FirmwareOutcome::dropOffNotApplied);
    // Without a continuation field the second header byte has this default, so the 0 of the first
    // unit is a real override and not an unset value.
    EXPECT_EQ(arvo.description.continuationHeader[1], sim::wire::speakerContinuationAnswer);
}

TEST(UnitList, EmptyTextDescribesNoUnit)
{
    std::vector<UnitSpec> units;
    std::string error;
    EXPECT_TRUE(UnitList::parse("", units, error));
    // Pieces holding nothing but spaces are skipped and not reported as units without a type.
    EXPECT_TRUE(UnitList::parse(" ; ;", units, error));
    EXPECT_TRUE(units.empty());
}

TEST(UnitList, AnyErrorRefusesTheWholeList)
{
    struct Case
    {
        // The reason is only a fragment to be found in the message, so the wording around it may
        // change without touching the table.
        const char* text;
        const char* reason;
    };
    // Most entries are complete except for one mistake, so that the reason can only come from it.
    // The limits are tried just outside the range: 0x10000 for a 16-bit vid, 256 for a
    // continuation byte, 1001 for a rate.
    const Case cases[] = {
        {"serial=A", "needs type"},
        {"type=x,serial=A", "needs type"},
        {"type=5,serial=A", "unknown unit type 5"},
        {"type=3", "serial number is empty"},
        {"type=3,serial=A,colour=red", "unknown field \"colour\""},
        {"type=3,serial=A,fw=4", "field fw has the invalid value \"4\""},
        {"type=3,serial=A,fw=4.x", "field fw"},
        {"type=3,serial=A,vid=0x10000", "field vid"},
        {"type=3,serial=A,busy=maybe", "field busy"},
        {"type=3,serial=A,serial=B", "given twice"},
        {"type=3,serial=A,flag", "not key=value"},
        {"type=3,subtype=4,serial=A", "sub-type"},
        {"type=3,serial=A;type=4,serial=A", "already used"},
        {"type=3,serial=A;type=4,serial=B,fw=300.1", "unit 2"},
        {"type=3,serial=A,transfer-fault=melt@3", "field transfer-fault"},
        {"type=3,serial=A,transfer-fault=refuse", "field transfer-fault"},
        {"type=3,serial=A,transfer-fault=refuse@-1", "field transfer-fault"},
        {"type=3,serial=A,transfer-fault=delay-answer:x@1", "field transfer-fault"},
        {"type=3,serial=A,firmware-outcome=explode", "field firmware-outcome"},
        {"type=3,serial=A,exchange-fault=drop-reply@4", "field exchange-fault"},
        {"type=3,serial=A,exchange-fault=drop-reply@4.9+", "field exchange-fault"},
        {"type=3,serial=A,exchange-fault=drop-reply@4.x.1", "field exchange-fault"},
        {"type=3,serial=A,meter-rate=1001", "field meter-rate"},
        {"type=3,serial=A,ping-rate=-1", "field ping-rate"},
        {"type=3,serial=A,continuation=4.256", "field continuation"},
        {"type=3,serial=A,continuation=4", "field continuation"},
        {"type=3,serial=A,unknown-command=4", "field unknown-command"},
    };
    for (const auto& c : cases)
    {
        std::vector<UnitSpec> units;
        std::string error;
        EXPECT_FALSE(UnitList::parse(c.text, units, error)) << c.text;
        // The entries with two units matter here: with fw=300.1 in unit 2 the first unit is sound,
        // and yet it must not be left in the vector.
        EXPECT_TRUE(units.empty()) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with the name of the setting.
        EXPECT_EQ(error.rfind("VQ_SIM_UNITS: ", 0), 0u) << error;
    }
}
