#pragma once

#include "common/ResourceCipher.h"
#include "support/TestSupport.h"
#include "units/TransferFixtures.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace calvoratest
{
// Files for firmware tests in a temporary folder of their own, removed at the end.
class FirmwareFolder
{
public:
    FirmwareFolder() = default;
    FirmwareFolder(const FirmwareFolder&) = delete;
    FirmwareFolder& operator=(const FirmwareFolder&) = delete;

    const juce::File& get() const { return folder; }

    juce::File write(const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        auto file = folder.getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    juce::File part(const juce::String& name, const sim::fixtures::FirmwarePartSpec& spec) const
    {
        return write(name, sim::fixtures::firmwarePart(spec));
    }

private:
    testsupport::TempFolder temp; // of this process alone: test programs run side by side
    juce::File folder = temp.get();
};

// The metadata document of a package.
inline std::string firmwareMetadata(const std::string& type,
                                    const std::vector<std::pair<std::string, std::string>>& parts,
                                    const std::string& subType = {})
{
    std::string xml = "<?xml version=\"1.0\"?>\n<firmware>\n";
    if (!type.empty())
        xml += "  <calvora-type>" + type + "</calvora-type>\n";
    if (!subType.empty())
        xml += "  <embedded-product-type>" + subType + "</embedded-product-type>\n";
    for (const auto& [kind, entry] : parts)
        xml += "  <part type=\"" + kind + "\">" + entry + "</part>\n";
    return xml + "</firmware>\n";
}

// A zip archive of the given entries, in that order.
inline std::vector<std::uint8_t>
zipArchive(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 6, juce::String(name),
                         juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return std::vector<std::uint8_t>(data, data + out.getDataSize());
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The ".vqfc" form of an archive: the 5-byte header and the archive through the package codec.
inline std::vector<std::uint8_t> encodedPackage(const std::vector<std::uint8_t>& archive)
{
    std::vector<std::uint8_t> file{0x1D, 0xEF, 0x27, 0xBF, 1};
    auto body = archive;
    common::ResourceCipher(0).apply(body.data(), body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}
} // namespace calvoratest
