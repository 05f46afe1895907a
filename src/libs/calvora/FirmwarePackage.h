#pragma once

#include "calvora/FirmwareFile.h"
#include "common/VersionNumber.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace calvora
{
struct HardwareDescription;

// One firmware release for one unit type: a main part and any add-on parts, in sending order,
// each the whole bytes of its part file. Built from loose part files, or read from a package
// file: ".vqf" is a zip archive, ".vqfc" a 5-byte header (1D EF 27 BF, version 1) followed by
// the archive through the package codec. The archive holds "firmware.xml" (the unit type,
// for type 9 the sub-type, and one "part" element per part naming its entry) and the parts.
//
// Everything in a package file is outside input: entry names must be relative and stay below
// the archive's root, the metadata and every part are bounded in size before they are read,
// and every temporary folder of a read is removed when the read ends. Moved, never copied.
class FirmwarePackage
{
public:
    struct Part
    {
        bool addOn = false;
        juce::MemoryBlock image;
        int partKind = FirmwareFile::noPart;
    };

    static constexpr const char* metadataEntryName = "firmware.xml";
    static constexpr const char* plainExtension = ".vqf";
    static constexpr const char* encodedExtension = ".vqfc";
    static constexpr std::uint8_t encodedSignature[4] = {0x1D, 0xEF, 0x27, 0xBF};
    static constexpr std::uint8_t encodedVersion = 1;
    static constexpr int encodedHeaderSize = 5;
    // Bounds of what a read takes in.
    static constexpr juce::int64 maxPartSize = 16 * 1024 * 1024;
    static constexpr juce::int64 maxMetadataSize = 1024 * 1024;
    static constexpr juce::int64 maxPackageSize = 256 * 1024 * 1024;

    // From loose part files; valid when they make a package.
    explicit FirmwarePackage(const std::vector<juce::File>& partFiles);
    // Bound to a package file, empty and invalid until load.
    explicit FirmwarePackage(const juce::File& packageFile);
    ~FirmwarePackage();

    FirmwarePackage(FirmwarePackage&& other) noexcept;
    FirmwarePackage& operator=(FirmwarePackage&& other) noexcept;
    FirmwarePackage(const FirmwarePackage&) = delete;
    FirmwarePackage& operator=(const FirmwarePackage&) = delete;

    // Reads the bound package file.
    juce::Result load();

    // Each gives an empty text on success and otherwise the failure.
    juce::String initializeFromPartFiles(const std::vector<juce::File>& partFiles);
    juce::String extractParts(juce::ZipFile& archive);
    // The number in a direct child of the metadata root, or the failure text in `error`.
    std::optional<int> getMetadataValue(const juce::String& key, juce::String& error) const;

    bool isCompatible(const HardwareDescription& description) const;

    bool isValid() const { return valid; }
    int getUnitType() const { return unitType; }
    bool hasSubType() const { return subTypePresent; }
    int getSubType() const { return subType; }
    common::VersionNumber getVersion() const;
    juce::int64 getBuildTime() const;
    const std::vector<Part>& getParts() const { return parts; }
    const juce::File& getFile() const { return file; }
    const juce::XmlElement* getMetadata() const { return metadata.get(); }

    // Where reads keep their temporary folders: the system's temporary folder unless set.
    static void setTemporaryRoot(const juce::File& folder);
    static juce::File getTemporaryRoot();

    // Whether an archive entry name may be used: relative, no ".." component, no drive letter.
    static bool isSafeEntryName(const juce::String& name);

private:
    void reset();
    juce::String read();

    bool valid = false;
    std::unique_ptr<juce::XmlElement> metadata;
    juce::File file;
    int unitType = 0;
    bool subTypePresent = false;
    int subType = -1;
    std::unique_ptr<FirmwareFile> mainPart;
    std::vector<Part> parts;
};
} // namespace calvora
