/*
 * Decodes the header of a firmware part from a file or from memory. Both readers clear the valid
 * flag, check the size, copy the raw bytes and pass them to readDecoded, which undoes the XOR,
 * fills the fields and sets the flag last. After a failed read the other fields keep their earlier
 * values, so isValid has to be checked first.
 */
#include "calvora/FirmwareFile.h"

#include <ctime>

namespace calvora
{
FirmwareFile::FirmwareFile(const juce::File& partFile)
{
    readHeader(partFile);
}

FirmwareFile::FirmwareFile(const void* image, std::size_t size)
{
    readHeader(image, size);
}

// Several target codes share a unit type: 7, 8 and 11 all give 7. An unknown code gives 0, and the
// header still counts as valid.
int FirmwareFile::unitTypeOfTarget(int targetCode)
{
    switch (targetCode)
    {
        case 3:
        case 12:
            return 3;
        case 4:
        case 13:
            return 4;
        case 7:
        case 8:
        case 11:
            return 7;
        case 9:
        case 10:
            return 9;
        default:
            return 0;
    }
}

// Lists the same codes as unitTypeOfTarget; a new code belongs in both, or a part would have a
// type without a kind.
int FirmwareFile::partKindOfTarget(int targetCode)
{
    switch (targetCode)
    {
        case 3:
        case 4:
        case 7:
        case 9:
            return mainPart;
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
            return addOnPart;
        default:
            return noPart;
    }
}

void FirmwareFile::applyKey(Header& header)
{
    for (auto& byte : header)
        byte = static_cast<std::uint8_t>(byte ^ headerKey);
}

bool FirmwareFile::readHeader(const juce::File& partFile)
{
    valid = false;
    // A missing file has size 0 and is turned away here too.
    if (partFile.getFullPathName().isEmpty() || partFile.isDirectory() || partFile.getSize() < headerSize)
        return false;
    juce::FileInputStream stream(partFile);
    if (!stream.openedOk())
        return false;
    Header header{};
    if (stream.read(header.data(), headerSize) != headerSize)
        return false;
    readDecoded(header);
    return true;
}

bool FirmwareFile::readHeader(const void* image, std::size_t size)
{
    valid = false;
    if (image == nullptr || size < static_cast<std::size_t>(headerSize))
        return false;
    Header header{};
    std::memcpy(header.data(), image, headerSize);
    readDecoded(header);
    return true;
}

void FirmwareFile::readDecoded(Header header)
{
    // A stored 0xA4 becomes 3 with the key 0xA7, and as a target code 3 is the main part of unit
    // type 3.
    for (auto& byte : header)
        byte = static_cast<std::uint8_t>(byte ^ headerKeyByte);
    fileType = header[0];
    unitType = unitTypeOfTarget(header[1]);
    partKind = partKindOfTarget(header[1]);
    firstVersion = common::VersionNumber(header[2], header[3], 0);
    firmwareVersion = common::VersionNumber(header[4], header[5], 0);

    std::tm calendar{};
    // The bytes use the counting of std::tm, years from 1900 and months from 0, so 124 and 0 mean
    // January 2024.
    calendar.tm_year = header[6];
    calendar.tm_mon = header[7];
    calendar.tm_mday = header[8];
    calendar.tm_hour = header[9];
    calendar.tm_min = header[10];
    calendar.tm_sec = header[11];
    // A negative value lets mktime work out whether daylight saving time applied.
    calendar.tm_isdst = -1;
    buildTime = static_cast<juce::int64>(std::mktime(&calendar)) * 1000;
    valid = true;
}
} // namespace calvora
