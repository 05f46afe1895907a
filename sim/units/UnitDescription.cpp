/*
 * Builds the description of a unit from its type and checks whether a description can make a unit.
 * forType() fills in identity texts and USB ids, leaving the rest at the defaults of the struct;
 * callers may then change fields, and validate() judges the result. Errors are returned as text,
 * with an empty string meaning that nothing was found.
 */
#include "units/UnitDescription.h"

#include "units/Wire.h"

#include <algorithm>

namespace sim
{
namespace
{
constexpr std::size_t maximumUsbTextLength = 126; // characters of a USB string descriptor
constexpr std::size_t answerSerialLength = 8;

bool isPrintableAscii(const std::string& text)
{
    // Bytes from 0x80 up, as in UTF-8 text, fail whether char is signed (they are negative) or
    // unsigned (they exceed 0x7E). An empty text passes, so emptiness has to be checked
    // separately.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool inByteRange(int value)
{
    return value >= 0 && value <= 255;
}

// Returns the first problem found, with the field's name in front, as in "serial number is empty".
std::string checkText(const std::string& what, const std::string& text)
{
    if (text.empty())
        return what + " is empty";
    if (text.size() > maximumUsbTextLength)
        return what + " is longer than " + std::to_string(maximumUsbTextLength) + " characters";
    if (!isPrintableAscii(text))
        return what + " holds characters other than printable ASCII";
    return {};
}
} // namespace

const std::vector<int>& UnitDescription::knownTypes()
{
    static const std::vector<int> types{1, 2, 3, 4, 6, 7, embeddedType, partnerType};
    return types;
}

const std::vector<int>& UnitDescription::knownSubTypes()
{
    static const std::vector<int> subTypes{3, 4, 5, -1};
    return subTypes;
}

std::string UnitDescription::productText(int type, int subType)
{
    switch (type)
    {
        case 1:
            return "Calvora KX300";
        case 2:
            return "Calvora KX500";
        case 3:
            return "Calvora Arvo";
        case 4:
            return "Calvora Vantor";
        case 6:
            return "Calvora Senn";
        case 7:
            return "Calvora Vantor M";
        case partnerType:
            return "Ostrid Dravik";
        case embeddedType:
            switch (subType)
            {
                case 3:
                    return "Fennor IR";
                case 4:
                    return "Morvik Brask";
                default:
                    return "Generic Embedded";
            }
        default:
            return "Unknown";
    }
}

UnitDescription UnitDescription::forType(int type, const std::string& serialNumber, int subType)
{
    UnitDescription d;
    d.type = type;
    // A sub-type given for another type is dropped, since validate() would refuse it. The product
    // text below must use this corrected value.
    d.subType = type == embeddedType ? subType : -1;
    d.serialNumber = serialNumber;
    d.product = productText(type, d.subType);
    // Every type but the partner one gets the common manufacturer and ids, even an unknown type;
    // that is caught by validate(), not here.
    if (type == partnerType)
    {
        d.manufacturer = wire::partnerManufacturer;
        d.vendorId = wire::partnerVendorId;
        d.productId = wire::partnerProductId;
    }
    else
    {
        d.manufacturer = wire::unitManufacturer;
        d.vendorId = wire::unitVendorId;
        d.productId = wire::unitProductId;
    }
    return d;
}

std::string UnitDescription::effectiveAnswerSerial() const
{
    return answerSerial.empty() ? serialNumber : answerSerial;
}

// Checks run in order and the first problem is returned, so a description with several faults
// reveals them one at a time.
std::string UnitDescription::validate() const
{
    const auto& types = knownTypes();
    if (std::find(types.begin(), types.end(), type) == types.end())
        return "unknown unit type " + std::to_string(type);
    if (type != embeddedType && subType != -1)
        return "only embedded units (type 9) have a sub-type";
    if (auto error = checkText("serial number", serialNumber); !error.empty())
        return error;
    if (auto error = checkText("manufacturer text", manufacturer); !error.empty())
        return error;
    if (auto error = checkText("product text", product); !error.empty())
        return error;
    // The USB serial number may have up to 126 characters, but the answer has room for 8. A
    // 10-character serial number is therefore refused unless answerSerial supplies a shorter one.
    // The text cannot be empty here, because an empty serialNumber was refused above.
    const auto serial = effectiveAnswerSerial();
    if (serial.size() > answerSerialLength || !isPrintableAscii(serial))
        return "the identification answer holds at most 8 printable characters of serial number (got \"" + serial +
               "\"; set answerSerial)";
    if (vendorId == 0 || productId == 0)
        return "vendor and product ids must not be 0";
    if (!inByteRange(firmware.majorNumber) || !inByteRange(firmware.minorNumber))
        return "firmware version numbers must be 0 to 255";
    if (!inByteRange(bootLoader.majorNumber) || !inByteRange(bootLoader.minorNumber))
        return "boot-loader version numbers must be 0 to 255";
    if (!inByteRange(answerCode))
        return "answer code must be 0 to 255";
    const auto& b = buildDate;
    // The ranges are those of the C struct tm: months run from 0 to 11, days start at 1, and
    // second 60 is allowed for a leap second. The year is an offset that must fit a byte, so 121
    // stands for 2021 and 255 for 2155.
    if (!inByteRange(b.yearsSince1900) || b.month < 0 || b.month > 11 || b.day < 1 || b.day > 31 || b.hour < 0 ||
        b.hour > 23 || b.minute < 0 || b.minute > 59 || b.second < 0 || b.second > 60)
        return "build date out of range";
    return {};
}
} // namespace sim
