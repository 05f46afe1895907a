#pragma once

#include "common/VersionNumber.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace calvora
{
// The header of one firmware part file (".kvf"): its first 19 bytes, stored XOR-ed with one
// key byte. After undoing the XOR: file type, target code (unit type and part kind), first
// version, firmware version and the build time; the bytes after the header are the image body.
class FirmwareFile
{
public:
    static constexpr int headerSize = 19;
    // The key byte of every part file; the part-file tool uses the same.
    static constexpr std::uint8_t headerKey = 0xA7;

    enum PartKind
    {
        noPart = 0,
        mainPart = 1,
        addOnPart = 2
    };

    using Header = std::array<std::uint8_t, headerSize>;

    explicit FirmwareFile(const juce::File& partFile);
    // Reads the header of an image held in memory (a part file's whole bytes).
    explicit FirmwareFile(const void* image, std::size_t size);

    // Reads the header; false for an empty path, a folder, a file of 18 bytes or less or a
    // short read.
    bool readHeader(const juce::File& partFile);
    bool readHeader(const void* image, std::size_t size);

    bool isValid() const { return valid; }
    int getFileType() const { return fileType; }
    int getUnitType() const { return unitType; }
    int getPartKind() const { return partKind; }
    const common::VersionNumber& getFirstVersion() const { return firstVersion; }
    const common::VersionNumber& getFirmwareVersion() const { return firmwareVersion; }
    // Milliseconds since 1970 of the local build time.
    juce::int64 getBuildTime() const { return buildTime; }

    static int unitTypeOfTarget(int targetCode);
    static int partKindOfTarget(int targetCode);
    // XOR with the key: enciphers and deciphers.
    static void applyKey(Header& header);

private:
    void readDecoded(Header header);

    bool valid = false;
    int fileType = -1;
    int unitType = 0;
    int partKind = noPart;
    common::VersionNumber firstVersion;
    common::VersionNumber firmwareVersion;
    juce::int64 buildTime = 0;
    const std::uint8_t headerKeyByte = headerKey;
};
} // namespace calvora
