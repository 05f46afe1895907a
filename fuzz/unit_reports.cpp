// Every report a unit sends, for every unit type: the identification answer (and the index
// tables it selects), unsolicited reports through the dispatcher (parameters, setup,
// information, status, names, speaker-name parts, errors, pings), and the answers that the
// queries read (parameters, setup, preset names, presets with their speaker-name parts,
// speaker file names, cabinet and user-IR bank entries).
//
// Input: a type selector, a firmware minor version, a message selector, then 64-byte reports
// (the last one zero-padded).
#include "FuzzInput.h"

#include "calvora/CalvoraModule.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "calvora/support/FakeUnit.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Report = std::array<std::uint8_t, 64>;

std::unique_ptr<calvora::protocol::OutgoingMessage> query(int selector)
{
    using namespace calvora::protocol;
    switch (selector)
    {
        case 0:
            return std::make_unique<IdentificationQuery>();
        case 1:
            return std::make_unique<ParametersQuery>();
        case 2:
            return std::make_unique<SetupParametersQuery>();
        case 3:
            return std::make_unique<PresetNamesQuery>();
        case 4:
            return std::make_unique<PresetQuery>(3);
        case 5:
            return std::make_unique<SpeakerFilenameQuery>(0);
        case 6:
            return std::make_unique<SpeakerFilenameQuery>(1);
        case 7:
            return std::make_unique<CabinetBankQuery>();
        case 8:
            return std::make_unique<UserIRBankQuery>(0);
        default:
            return nullptr; // the unsolicited reports
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialized = (calvora::initializeModule(), true);
    (void) initialized;
    static const int types[] = {1, 2, 3, 4, 6, 7, 9, 14, 0, 200};

    fuzz::Reader input(data, size);
    const int type = types[input.byte() % (sizeof types / sizeof types[0])];
    const int minor = input.byte();
    const int selector = input.byte() % 10;

    std::vector<Report> reports;
    for (std::size_t offset = 0; offset < input.restSize(); offset += 64)
    {
        Report report{};
        std::memcpy(report.data(), input.rest() + offset, std::min<std::size_t>(64, input.restSize() - offset));
        reports.push_back(report);
    }

    calvoratest::FakeUnit unit;
    // An identified unit of the type, as the identification of a real one leaves it.
    Report identification{11, 2, 1, 2, 4, (std::uint8_t) minor, (std::uint8_t) type, 'S', 'N', '1'};
    identification[15] = (std::uint8_t)(minor & 7);
    calvora::HardwareDescriptionInitializer::initializeDescription(
        "FUZZ", calvora::protocol::IdentificationQuery::parse(identification.data()), unit.description());
    // Any first report as an identification answer, read into a description of its own.
    if (!reports.empty())
    {
        calvoratest::FakeUnit other;
        calvora::HardwareDescriptionInitializer::initializeDescription(
            "FUZZ", calvora::protocol::IdentificationQuery::parse(reports.front().data()), other.description());
    }

    if (auto message = query(selector))
    {
        for (const auto& report : reports)
            unit.channel.push(calvoratest::Bytes(report.begin(), report.end()));
        // Each step reads one answer at most; a step without one fails at once (time-out 0).
        for (std::size_t step = 0; step <= reports.size() + 1; ++step)
            if (message->step(unit, 0) != calvora::protocol::OutgoingMessage::pending)
                break;
        return 0;
    }

    for (const auto& report : reports)
    {
        auto message = calvora::protocol::IncomingMessageFactory::getInstance().create(
            calvora::protocol::IncomingMessageIdentifier::forReport(report.data()));
        if (message != nullptr)
            message->receive(report.data(), unit);
    }
    return 0;
}
