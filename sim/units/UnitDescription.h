#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim
{
struct Version
{
    int majorNumber = 0;
    int minorNumber = 0;
};

// The unit's build date as the fields of a C calendar time.
struct BuildDate
{
    int yearsSince1900 = 121;
    int month = 2; // counted from 0
    int day = 15;
    int hour = 10;
    int minute = 20;
    int second = 30;
};

// One simulated unit as data: what it is, how it shows on USB and what it answers when it is
// asked who it is. forType fills in what a real unit of the type would report; tests change
// single fields from there.
struct UnitDescription
{
    int type = 0;
    int subType = -1;         // embedded units (type 9) only
    std::string serialNumber; // the USB serial-number text: the unit's identity on the bus
    std::string answerSerial; // serial in the identification answer (8 characters at most);
                              // empty: the USB serial number
    std::string manufacturer;
    std::string product;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0x0100;
    Version firmware{4, 12};
    Version bootLoader{1, 2};
    int answerCode = 2; // byte 1 of the identification answer
    BuildDate buildDate;
    // Bytes 0 and 1 of the continuation reports of a speaker name the unit sends; the editor
    // does not examine bytes 0 to 3 of them.
    std::array<std::uint8_t, 2> continuationHeader{4, 49};

    // A description of a unit of the type as it comes from the factory.
    static UnitDescription forType(int type, const std::string& serialNumber, int subType = -1);

    // Empty when the description makes a unit; otherwise why it does not.
    std::string validate() const;

    // The serial number the identification answer carries.
    std::string effectiveAnswerSerial() const;

    // Every unit type the unit link knows: 1, 2, 3, 4, 6, 7, 9 and 14.
    static const std::vector<int>& knownTypes();
    // The sub-types of embedded units with a name of their own: 3, 4, 5 and -1.
    static const std::vector<int>& knownSubTypes();
    // The USB product text of a type (and sub-type, for embedded units).
    static std::string productText(int type, int subType);

    static constexpr int embeddedType = 9;
    static constexpr int partnerType = 14;
};
} // namespace sim
