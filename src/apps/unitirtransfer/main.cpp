// Sends a user impulse response to a unit over USB and reads it back, printing every step: the
// units found, the bank's listing before and after, the send and the read-back with a
// comparison of name and samples. With the simulated units preloaded it runs against them:
//
//   VQ_SIM_UNITS="type=7,serial=VM000001" ./run.sh unit-ir-transfer [--serial S] [--bank B] [--slot N]
//
// Exit code 0 when the read-back equals what was sent, 1 otherwise, 2 on a usage error.
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "ecosystem/ImpulseResponse.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
// Applies to each command separately; execute stretches it by the channel's time-out factor when
// that is above 1.
constexpr int commandTimeoutMs = 20000;
constexpr int sampleCount = 896;

struct Options
{
    juce::String serial;
    int bank = 1;
    int slot = 10;
};

// Takes arguments strictly in pairs, so a flag without a value or an unknown flag fails the whole
// parse. Only digits are accepted for numbers, which refuses "-1" at once, while "--slot 300" gets
// through the loop and is refused by the range test at the end. A repeated flag keeps its last
// value.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (i + 1 >= argc)
            return false;
        const juce::String value(argv[++i]);
        if (arg == "--serial")
            options.serial = value;
        else if (arg == "--bank" && value.containsOnly("0123456789"))
            options.bank = value.getIntValue();
        else if (arg == "--slot" && value.containsOnly("0123456789"))
            options.slot = value.getIntValue();
        else
            return false;
    }
    return options.bank >= 1 && options.bank <= 4 && options.slot >= 0 && options.slot <= 255;
}

// A decaying tone of the unit's sample format, so the read-back has something to compare.
std::vector<int> impulseSamples()
{
    std::vector<int> samples(sampleCount);
    // The envelope starts at 8000000 and falls to about 37% of that by sample 120. Every seventh
    // sample from 3 on (3, 10, 17) has its sign flipped, so the data is not a plain smooth tone.
    // The result is the same on each run.
    for (int i = 0; i < sampleCount; ++i)
        samples[(std::size_t) i] =
            (int) std::lround(8000000.0 * std::exp(-i / 120.0) * std::cos(i * 0.31) * (i % 7 == 3 ? -1 : 1));
    return samples;
}

void printBank(calvora::ASyncCalvora& unit, int bank)
{
    auto listing = unit.queryUserIRBank(commandTimeoutMs, bank);
    // Three different outcomes end here: no answer object, a failed query, and a query without a
    // result. A failed listing is only printed and does not change the exit code.
    if (listing == nullptr || listing->isFailed() || listing->getResult() == nullptr)
    {
        std::cout << "  bank " << bank << ": not listed ("
                  << (listing != nullptr ? listing->getErrorMessage().toStdString() : "no answer") << ")\n";
        return;
    }
    std::cout << "  bank " << bank << ": " << listing->getResult()->entries.size() << " user IRs\n";
    for (const auto& entry : listing->getResult()->entries)
        std::cout << "    slot " << entry.slot << ": " << entry.name << "\n";
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::cerr << "usage: unit-ir-transfer [--serial SERIAL] [--bank 1-4] [--slot 0-255]\n";
        return 2;
    }
    // Declared before the unit so that it is destroyed after it: the unit's notifier delivers on
    // the message thread, and its destructor still has a loop thread to join.
    juce::ScopedJuceInitialiser_GUI juce;
    calvora::initializeModule();

    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
    {
        std::cout << "found " << d.product << " " << d.serialNumber << "\n";
        // An empty path means nothing is chosen yet, so the first match wins; without a serial
        // number that is the first unit with a path. The loop goes on after a match so that every
        // unit found is printed.
        if (device.path.isEmpty() && (options.serial.isEmpty() || d.serialNumber == options.serial))
            device = d;
    }
    if (device.path.isEmpty())
    {
        std::cout << "no unit" << (options.serial.isEmpty() ? "" : " with serial number " + options.serial) << "\n";
        return 1;
    }

    // The constructor identifies the unit on this thread and then starts the communication loop.
    // If either step fails the object still exists but isRunning() is false, hence the test that
    // follows.
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    if (!unit.isRunning())
    {
        std::cout << "unit " << device.serialNumber << " does not answer\n";
        return 1;
    }
    const auto& description = unit.getHardwareDescription();
    std::cout << "unit " << description.name << " " << description.serialNumber << ", firmware "
              << description.firmwareVersion.toString() << "\n";
    if (!description.hasUserIRBanks)
    {
        std::cout << "this unit keeps no user impulse responses\n";
        return 1;
    }

    std::cout << "before:\n";
    printBank(unit, options.bank);

    // The slot number is part of the name: slot 10 gives "Transfer check 10". A read-back from
    // another slot holding such a record would therefore differ in name even though the samples
    // are equal.
    const juce::String name("Transfer check " + juce::String(options.slot));
    const auto samples = impulseSamples();
    juce::MemoryBlock record;
    ecosystem::ImpulseResponse(name).toDeviceUserIR(samples, record);
    calvora::protocol::SendAudioDataCommand send(record, options.bank, options.slot,
                                                 calvora::protocol::SendAudioDataCommand::userIRVersion2);
    // Blocks until the loop thread has finished with the command. The command stays owned by this
    // function, which is why its error can be read afterwards.
    unit.execute(send, commandTimeoutMs);
    if (send.isFailed())
    {
        std::cout << "send failed: " << send.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "sent \"" << name << "\" (" << record.getSize() << " bytes) to bank " << options.bank << ", slot "
              << options.slot << "\n";

    // Uses the same bank and slot as the send, so the comparison covers the whole way to the unit
    // and back.
    calvora::protocol::UploadAudioDataCommand readBack(options.bank, options.slot);
    unit.execute(readBack, commandTimeoutMs);
    if (readBack.isFailed() || readBack.getResult() == nullptr)
    {
        std::cout << "read-back failed: " << readBack.getErrorMessage() << "\n";
        return 1;
    }
    const auto& result = *readBack.getResult();
    // The samples must match exactly, with no tolerance. Vectors of different lengths compare
    // unequal, so a shortened read-back is reported as different too.
    const bool same = result.name == name && result.samples == samples;
    std::cout << "read back \"" << result.name << "\", " << result.samples.size()
              << " samples: " << (same ? "identical" : "DIFFERENT") << "\n";

    // Printed after a mismatch as well, so the listing shows what the bank holds then.
    std::cout << "after:\n";
    printBank(unit, options.bank);
    return same ? 0 : 1;
}
