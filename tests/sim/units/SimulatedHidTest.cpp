/*
 * Checks the simulated hid library through the plain hidapi calls, first inside the test process
 * and then from programs started with the library preloaded. In-process tests open a BusScope,
 * plug units into the shared UnitBus and open them by path; from there reports travel through
 * hid_write and hid_read_timeout, and the unit object shows what arrived. The process tests cannot
 * reach the child's bus: units go in through VQ_SIM_UNITS, and the exit code and printed text come
 * back. BusScope is declared first in its test, so connections are closed before it ends.
 */
#include "units/BusScope.h"
#include "units/UnitBus.h"

#include "support/TestSupport.h"
#include "units/Wire.h"

#include <hidapi/hidapi.h>

#include <gtest/gtest.h>

#include <thread>

using sim::makeReport;
using sim::UnitBus;
using sim::UnitDescription;

namespace
{
// Owns the list for its lifetime, since the entries are linked nodes that hid_free_enumeration
// releases together; a copy would release them twice.
struct Enumeration
{
    explicit Enumeration(unsigned short vendorId = 0, unsigned short productId = 0)
        : list(hid_enumerate(vendorId, productId))
    {
    }
    ~Enumeration() { hid_free_enumeration(list); }
    Enumeration(const Enumeration&) = delete;
    Enumeration& operator=(const Enumeration&) = delete;

    std::vector<hid_device_info*> entries() const
    {
        std::vector<hid_device_info*> all;
        for (auto* e = list; e != nullptr; e = e->next)
            all.push_back(e);
        return all;
    }

    hid_device_info* list;
};

// Owns one open device. A failed open leaves device null, so tests check it before use and the
// destructor closes nothing.
struct Connection
{
    explicit Connection(const char* path) : device(hid_open_path(path)) {}
    ~Connection()
    {
        if (device != nullptr)
            hid_close(device);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    hid_device* device;
};

// Asks the bus directly rather than hid_enumerate, so the path does not depend on the listing
// under test. An unknown serial number gives an empty string, which hid_open_path refuses.
std::string pathOf(const std::string& serialNumber)
{
    for (const auto& entry : UnitBus::instance().enumerate(0, 0))
        if (entry.listing.serialNumber == serialNumber)
            return entry.path;
    return {};
}

// hid_write takes the report id as its first byte, 0 for devices without numbered reports; a
// report of 64 bytes thus becomes 65.
std::vector<unsigned char> withReportId(const sim::Report& report)
{
    std::vector<unsigned char> bytes{0};
    bytes.insert(bytes.end(), report.begin(), report.end());
    return bytes;
}
} // namespace

TEST(SimulatedHid, EnumerationListsTheBusWithItsTexts)
{
    sim::BusScope scope;
    ASSERT_EQ(hid_init(), 0);
    auto d = UnitDescription::forType(4, "VANT0001");
    d.releaseNumber = 0x0312;
    UnitBus::instance().plug(d);
    UnitBus::instance().plug(UnitDescription::forType(14, "DRAVIK01"));

    Enumeration all;
    const auto entries = all.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::string(entries[0]->path).rfind("sim:", 0), 0u);
    EXPECT_EQ(std::wstring(entries[0]->serial_number), L"VANT0001");
    EXPECT_EQ(std::wstring(entries[0]->product_string), L"Calvora Vantor");
    EXPECT_EQ(juce::String(entries[0]->manufacturer_string), juce::String(sim::wire::unitManufacturer));
    EXPECT_EQ(entries[0]->vendor_id, sim::wire::unitVendorId);
    EXPECT_EQ(entries[0]->release_number, 0x0312);
    EXPECT_EQ(entries[1]->vendor_id, 0x2708);
    EXPECT_EQ(entries[1]->product_id, 4);

    Enumeration partner(0x2708, 4);
    ASSERT_EQ(partner.entries().size(), 1u);
    EXPECT_EQ(std::wstring(partner.entries()[0]->serial_number), L"DRAVIK01");
    // The vendor is on the bus but the product is not: both ids must match, and no match gives a
    // null list.
    Enumeration none(0x2708, 9);
    EXPECT_EQ(none.list, nullptr);
}

TEST(SimulatedHid, OnlySimulatedPathsAreOpened)
{
    sim::BusScope scope;
    // The prefix is compared with case, so SIM:1/1 is refused like a system device path or an
    // empty one.
    for (const char* path : {"/dev/hidraw0", "/dev/null", "1-1:1.0", "", "SIM:1/1"})
    {
        EXPECT_EQ(hid_open_path(path), nullptr) << path;
        // A failed open leaves no handle, so the error is read through the null device.
        EXPECT_TRUE(juce::String(hid_error(nullptr)).contains("\"sim:\"")) << path;
    }
    EXPECT_EQ(hid_open_path(nullptr), nullptr);
    // This path has the right prefix but names nothing on the bus, hence a different error from
    // the ones above.
    EXPECT_EQ(hid_open_path("sim:999/1"), nullptr);
    EXPECT_EQ(juce::String(hid_error(nullptr)), "No such device");
}

TEST(SimulatedHid, ListedDevicesAndRefusingUnitsDoNotOpen)
{
    sim::BusScope scope;
    sim::ListedDevice keyboard;
    keyboard.vendorId = 0x1111;
    keyboard.productId = 1;
    keyboard.serialNumber = "KB1";
    keyboard.manufacturer = "Keys";
    UnitBus::instance().plugListedDevice(keyboard);
    auto unit = UnitBus::instance().plug(UnitDescription::forType(3, "ARVO0001"));
    sim::FaultProfile faults;
    faults.refuseOpen = true;
    unit->setFaults(faults);

    EXPECT_EQ(hid_open_path(pathOf("KB1").c_str()), nullptr);
    EXPECT_EQ(hid_open_path(pathOf("ARVO0001").c_str()), nullptr);
    EXPECT_EQ(juce::String(hid_error(nullptr)), "Permission denied");
}

TEST(SimulatedHid, WritesAndReadsReportsOfTheUnit)
{
    sim::BusScope scope;
    auto unit = UnitBus::instance().plug(UnitDescription::forType(3, "ARVO0001"));
    Connection connection(pathOf("ARVO0001").c_str());
    ASSERT_NE(connection.device, nullptr);
    auto* device = connection.device;

    auto query = withReportId(makeReport({4, 1}));
    // The count includes the report id: 1 + 64. The answer read next has 64 bytes, since hidapi
    // delivers no id byte when reports are not numbered.
    EXPECT_EQ(hid_write(device, query.data(), query.size()), 65);
    unsigned char answer[64] = {};
    EXPECT_EQ(hid_read_timeout(device, answer, sizeof(answer), 1000), 64);
    EXPECT_EQ(sim::Report(answer, answer + 64), sim::SimulatedUnit::identificationAnswer(unit->description()));
    EXPECT_EQ(juce::String(hid_error(device)), "Success");

    // Nothing more to read.
    EXPECT_EQ(hid_read_timeout(device, answer, sizeof(answer), 0), 0);
    hid_set_nonblocking(device, 1);
    EXPECT_EQ(hid_read(device, answer, sizeof(answer)), 0);

    // Report ids other than 0 and reports longer than 64 bytes are refused, and recorded as
    // the editor's fault.
    sim::ExpectedViolations expected;
    query[0] = 1;
    EXPECT_EQ(hid_write(device, query.data(), query.size()), -1);
    // One id byte and 65 more, one above the limit; the recorded violation counts the bytes after
    // the id.
    std::vector<unsigned char> tooLong(66, 0);
    EXPECT_EQ(hid_write(device, tooLong.data(), tooLong.size()), -1);
    // An empty write has no report id to judge: it fails but adds no violation, so three refusals
    // leave two entries below.
    EXPECT_EQ(hid_write(device, tooLong.data(), 0), -1);
    EXPECT_EQ(unit->received().size(), 1u);
    ASSERT_EQ(expected.violations().size(), 2u);
    EXPECT_EQ(expected.violations()[0].problem, "report id 1 instead of 0");
    EXPECT_EQ(expected.violations()[1].problem, "report of 65 bytes after the report id");

    wchar_t text[64];
    EXPECT_EQ(hid_get_serial_number_string(device, text, 64), 0);
    EXPECT_EQ(std::wstring(text), L"ARVO0001");
    EXPECT_EQ(hid_get_product_string(device, text, 64), 0);
    EXPECT_EQ(std::wstring(text), L"Calvora Arvo");
    // The length counts wide characters with the terminator, so 4 leaves room for 3.
    EXPECT_EQ(hid_get_manufacturer_string(device, text, 4), 0);
    EXPECT_EQ(std::wcslen(text), 3u);
    auto* info = hid_get_device_info(device);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->path), pathOf("ARVO0001"));
    EXPECT_EQ(hid_send_feature_report(device, answer, 1), -1);
    EXPECT_NE(hid_version(), nullptr);
}

TEST(SimulatedHid, BusyUnitOpensButTakesNoReport)
{
    sim::BusScope scope;
    auto unit = UnitBus::instance().plug(UnitDescription::forType(3, "ARVO0001"));
    sim::FaultProfile faults;
    faults.busy = true;
    unit->setFaults(faults);
    Connection connection(pathOf("ARVO0001").c_str());
    ASSERT_NE(connection.device, nullptr);
    const auto probe = withReportId(sim::Report(64, 0));
    EXPECT_EQ(hid_write(connection.device, probe.data(), probe.size()), -1);
    EXPECT_EQ(juce::String(hid_error(connection.device)), "Device or resource busy");
}

TEST(SimulatedHid, UnpluggingFailsTheOpenConnection)
{
    sim::BusScope scope;
    auto unit = UnitBus::instance().plug(UnitDescription::forType(3, "ARVO0001"));
    Connection connection(pathOf("ARVO0001").c_str());
    ASSERT_NE(connection.device, nullptr);

    // Written by the reader thread and read after join(), which orders the two accesses. The start
    // value 0 differs from the expected -1.
    int result = 0;
    std::thread reader(
        [&]
        {
            unsigned char buffer[64];
            result = hid_read_timeout(connection.device, buffer, sizeof(buffer), -1);
        });
    // Waits for the reader to block first, so that the unplugging meets a pending read. EXPECT
    // rather than ASSERT: returning here would destroy a joinable thread and terminate the
    // process.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return unit->waitingReaders() == 1; }));
    UnitBus::instance().unplug(unit);
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(juce::String(hid_error(connection.device)), "Device disconnected");

    // Plugged back in, the unit is a new appearance: the old connection stays dead.
    UnitBus::instance().plug(unit);
    const auto probe = withReportId(sim::Report(64, 0));
    EXPECT_EQ(hid_write(connection.device, probe.data(), probe.size()), -1);
}

//==============================================================================
// A program started as a process, linked against the system's hidapi, with the simulated hid
// library preloaded and its units described in the environment.
namespace
{
struct ProcessResult
{
    int exitCode = -1;
    juce::String output;
};

// The variables are set in this process because the child inherits its environment, and they stay
// set until the function returns. The loader reads LD_PRELOAD at program start, so the running
// test is not affected.
ProcessResult runProbeProgram(const char* units, const juce::StringArray& command = {VQ_SIMHID_PROBE_PROGRAM})
{
    testsupport::ScopedEnvironmentVariable preload("LD_PRELOAD", VQ_SIMHID_LIBRARY);
    testsupport::ScopedEnvironmentVariable description("VQ_SIM_UNITS", units);
    // Preloading a library comes before the sanitizer's runtime in the load order; tell
    // AddressSanitizer that this is intended.
    const juce::String asanOptions = juce::SystemStats::getEnvironmentVariable("ASAN_OPTIONS", "");
    // Options already set are kept, parted by a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    testsupport::ScopedEnvironmentVariable asan(
        "ASAN_OPTIONS", (asanOptions + (asanOptions.isEmpty() ? "" : ":") + "verify_asan_link_order=0").toRawUTF8());

    ProcessResult result;
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    // Reads until the output ends before waiting; the other way round, a child filling the pipe
    // would block while this process waits for it.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    result.exitCode = (int) process.getExitCode();
    return result;
}
} // namespace

TEST(SimulatedHidProcess, PreloadedProgramMeetsTheUnitsOfTheEnvironment)
{
    const auto result = runProbeProgram("type=3,serial=ARVO0001,fw=4.12,boot=1.2;"
                                        "type=14,serial=DRAVIK01;type=4,serial=BUSY0001,busy=1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto lines = juce::StringArray::fromLines(result.output.trim());
    // Three lines for each of the first two units, two for the busy one and the closing "done": 3
    // + 3 + 2 + 1 = 9.
    ASSERT_EQ(lines.size(), 9) << result.output;

    const auto unitIds = juce::String::toHexString((int) sim::wire::unitVendorId).paddedLeft('0', 4) + ":" +
                         juce::String::toHexString((int) sim::wire::unitProductId).paddedLeft('0', 4);
    EXPECT_TRUE(lines[0].startsWith("device sim:")) << lines[0];
    EXPECT_TRUE(
        lines[0].endsWith(" ARVO0001|" + juce::String(sim::wire::unitManufacturer) + "|Calvora Arvo " + unitIds))
        << lines[0];
    EXPECT_EQ(lines[1], "answer 64: 11 2 1 2 4 12 3 65 82 86 79 48 48 48 49 0 0 0 0 121 2 15 10 20 30");
    // The units carry content to show: named presets.
    EXPECT_EQ(lines[2], "preset 0: CLEAN");
    EXPECT_TRUE(lines[3].endsWith(" DRAVIK01|Ostrid|Ostrid Dravik 2708:0004")) << lines[3];
    EXPECT_TRUE(lines[4].startsWith("answer 64: 11 2 1 2 4 12 14 ")) << lines[4];
    EXPECT_EQ(lines[5], "preset 0: CLEAN");
    EXPECT_TRUE(lines[6].contains("BUSY0001")) << lines[6];
    EXPECT_EQ(lines[7], "write failed: Device or resource busy");
    EXPECT_EQ(lines[8], "done");
}

TEST(SimulatedHidProcess, InvalidDescriptionFailsTheInitialisationAndPlugsNothing)
{
    const auto result = runProbeProgram("type=3,serial=ARVO0001;type=12,serial=X");
    // The first description is well formed; the second alone makes hid_init fail, and the message
    // counts units from 1.
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(result.output.contains("hid_init failed: VQ_SIM_UNITS: unit 2")) << result.output;
    EXPECT_TRUE(result.output.contains("unknown unit type 12")) << result.output;
}

TEST(SimulatedHidProcess, AViolationOfAProgramsUnitShowsOnStandardErrorOnce)
{
    // The unit's firmware knows no preset query: the probe's query is refused.
    const auto result = runProbeProgram("type=7,serial=VM000001,unknown-command=4.107");
    // A violation does not change the program's exit code. The 107 of 4.107 is the 6B of the bytes
    // in the message.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto line = juce::String("unitsim: protocol violation: VM000001: request unknown to this unit's firmware "
                                   "[04 6B 00...]");
    EXPECT_TRUE(result.output.contains(line)) << result.output;
    // First and last position agree when the line occurs once; they would also agree at -1 if it
    // were absent, which the check above rules out.
    EXPECT_EQ(result.output.indexOf(line), result.output.lastIndexOf(line)) << result.output;
}

TEST(SimulatedHidProcess, AProgramSendsAUserIRToItsUnitAndReadsItBack)
{
    const auto result = runProbeProgram("type=7,serial=VM000001,meter-rate=50,status-rate=5,ping-rate=2",
                                        {VQ_UNIT_IR_TRANSFER_PROGRAM, "--bank", "1", "--slot", "10"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.contains("read back \"Transfer check 10\", 896 samples: identical")) << result.output;
    // The sample content's user IRs are listed before, the new one after.
    EXPECT_TRUE(result.output.contains("  bank 1: 3 user IRs")) << result.output;
    // The same bank is printed twice, with three entries before the transfer and four after, so
    // the transfer added an entry instead of replacing one.
    EXPECT_TRUE(result.output.contains("  bank 1: 4 user IRs")) << result.output;
    EXPECT_TRUE(result.output.contains("    slot 10: Transfer check 10")) << result.output;
    EXPECT_FALSE(result.output.contains("protocol violation")) << result.output;
}

TEST(SimulatedHidProcess, ATransferFaultOfTheEnvironmentReachesTheProgram)
{
    const auto result =
        runProbeProgram("type=7,serial=VM000002,transfer-fault=refuse@5", {VQ_UNIT_IR_TRANSFER_PROGRAM, "--slot", "3"});
    // The refusal comes from the unit, so the program ends with 1 but no protocol violation is
    // recorded against it.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(result.output.contains("send failed")) << result.output;
    EXPECT_FALSE(result.output.contains("protocol violation")) << result.output;
}
