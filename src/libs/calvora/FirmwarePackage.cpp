/*
 * Loads a firmware package into memory, from a list of part files or from a plain or encoded zip
 * archive. For an archive, load calls read, which opens it, takes the unit type from the metadata
 * and lets extractParts write the parts to a temporary folder; from there they go through the same
 * initializeFromPartFiles as a plain list. The helpers report errors as text, where an empty
 * string means success. The first part must be a main part, and its header supplies the version
 * and build time of the whole package.
 */
#include "calvora/FirmwarePackage.h"

#include "calvora/HardwareDescription.h"
#include "common/FileNames.h"
#include "common/ResourceCipher.h"
#include "common/XmlParser.h"

#include <mutex>
#include <thread>

namespace calvora
{
namespace
{
// The package codec's stream nonce: a package body is one stream from its first byte.
constexpr juce::uint64 packageNonce = 0;

std::mutex temporaryRootLock;
// An empty File stands for the system's temporary folder. Access it only under the lock above.
juce::File temporaryRoot;

// A folder of its own in the temporary root, removed with its content on every
// way out (retried a few times: a file may still be closing).
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder()
    {
        const auto base = FirmwarePackage::getTemporaryRoot();
        folder = base.getNonexistentChildFile(
            "temp_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()), "", false);
        // A failure is only remembered here; extractParts checks it when it writes the first part.
        created = folder.createDirectory().wasOk();
    }
    ~ScopedTemporaryFolder()
    {
        // With five attempts and 50 ms after each failed one, the destructor waits at most about
        // 250 ms and then leaves the folder behind.
        for (int attempt = 0; attempt < 5 && folder.exists(); ++attempt)
        {
            if (folder.deleteRecursively())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

    bool isReady() const { return created; }
    const juce::File& get() const { return folder; }

private:
    juce::File folder;
    bool created = false;
};

// Reads an entry whole, but never more than the limit, whatever size the archive claims. A damaged
// entry (its local header or its compressed data) ends its stream early: an entry is read only
// when it gave exactly the bytes its directory record declares.
bool readEntry(juce::ZipFile& archive, int index, juce::int64 limit, juce::MemoryBlock& out)
{
    const auto* entry = archive.getEntry(index);
    std::unique_ptr<juce::InputStream> stream(archive.createStreamForEntry(index));
    if (entry == nullptr || stream == nullptr)
        return false;
    out.reset();
    juce::MemoryOutputStream sink(out, false);
    // One byte beyond the limit is requested to tell a full entry from an oversized one: with a
    // limit of 10, an entry of 11 bytes or more copies 11 and is refused. The extra byte stays in
    // the output, where extractParts uses it to choose its error text.
    const auto copied = sink.writeFromInputStream(*stream, limit + 1);
    // Trims the block to the bytes written, so that its size can be relied on.
    sink.flush();
    return copied >= 0 && copied <= limit && stream->isExhausted() && copied == entry->uncompressedSize;
}

// A decimal number from the start of the text: leading blanks skipped, anything after the
// digits ignored. Nothing, or a number that does not fit an int, gives no value.
std::optional<int> leadingNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    if (!juce::CharacterFunctions::isDigit(*p))
        return std::nullopt;
    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        value = value * 10 + (p.getAndAdvance() - '0');
        // Checking after each digit keeps the 64-bit value from overflowing, since it is at most
        // 2147483647 before the next multiplication. The text " 14b" gives 14.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

void FirmwarePackage::setTemporaryRoot(const juce::File& folder)
{
    std::lock_guard<std::mutex> lock(temporaryRootLock);
    temporaryRoot = folder;
}

juce::File FirmwarePackage::getTemporaryRoot()
{
    std::lock_guard<std::mutex> lock(temporaryRootLock);
    return temporaryRoot == juce::File() ? juce::File::getSpecialLocation(juce::File::tempDirectory) : temporaryRoot;
}

FirmwarePackage::FirmwarePackage(const std::vector<juce::File>& partFiles)
{
    // The error text is dropped here, so the caller learns of a failure only through the valid
    // flag.
    valid = initializeFromPartFiles(partFiles).isEmpty();
}

// Only stores the path; the package is read by load.
FirmwarePackage::FirmwarePackage(const juce::File& packageFile) : file(packageFile) {}

FirmwarePackage::~FirmwarePackage() = default;

// Goes through the move assignment, so the members to take over are listed in one place.
FirmwarePackage::FirmwarePackage(FirmwarePackage&& other) noexcept
{
    *this = std::move(other);
}

FirmwarePackage& FirmwarePackage::operator=(FirmwarePackage&& other) noexcept
{
    if (this != &other)
    {
        valid = other.valid;
        metadata = std::move(other.metadata);
        std::swap(file, other.file);
        unitType = other.unitType;
        subTypePresent = other.subTypePresent;
        subType = other.subType;
        mainPart = std::move(other.mainPart);
        parts = std::move(other.parts);
        // A moved-from vector has no specified content, so it is emptied explicitly.
        other.parts.clear();
    }
    return *this;
}

// Clears what a load fills in but keeps the file, so the same package can be loaded again.
void FirmwarePackage::reset()
{
    valid = false;
    metadata.reset();
    unitType = 0;
    subTypePresent = false;
    subType = -1;
    mainPart.reset();
    parts.clear();
}

common::VersionNumber FirmwarePackage::getVersion() const
{
    return mainPart != nullptr ? mainPart->getFirmwareVersion() : common::VersionNumber();
}

juce::int64 FirmwarePackage::getBuildTime() const
{
    return mainPart != nullptr ? mainPart->getBuildTime() : 0;
}

// The subtype counts only when the package declares one, which read does for unit type 9. A
// package of type 9 and subtype 2 fits only such a unit, while one of type 7 fits type 7 with
// whatever subtype.
bool FirmwarePackage::isCompatible(const HardwareDescription& description) const
{
    if (unitType != description.type)
        return false;
    return !subTypePresent || subType == description.subType;
}

// Accepts only relative names that stay below their starting folder, with either slash as
// separator. "fw/main.kvf" passes; "/main.kvf", "C:main.kvf", "fw/../main.kvf" and "fw/" do not.
bool FirmwarePackage::isSafeEntryName(const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar('/') || name.startsWithChar('\\'))
        return false;
    if (name.length() >= 2 && juce::CharacterFunctions::isLetter(name[0]) && name[1] == ':')
        return false;
    if (name.containsChar(0) || name.containsChar(':'))
        return false;
    // Whole components are compared, so ".." is refused between separators but allowed inside a
    // name such as "a..b".
    for (const auto& component : juce::StringArray::fromTokens(name, "/\\", ""))
        if (component == ".." || component == ".")
            return false;
    return !name.endsWithChar('/') && !name.endsWithChar('\\');
}

// Returns an empty string on success. On an error the parts accepted so far stay in place, and the
// caller leaves the package marked as not valid.
juce::String FirmwarePackage::initializeFromPartFiles(const std::vector<juce::File>& partFiles)
{
    if (partFiles.empty())
        return "Part files list is empty";

    for (const auto& partFile : partFiles)
    {
        const auto name = partFile.getFileName();
        auto header = std::make_unique<FirmwareFile>(partFile);
        if (!header->isValid())
            return "Cannot read " + name + " firmware part";

        // For a part list the type is still 0 and the first part sets it; for an archive the
        // metadata has set it, so the first part is checked as well. A first part with an unknown
        // target code leaves it at 0 and then fails the main-part check below.
        if (unitType == 0)
        {
            unitType = header->getUnitType();
            if (unitType == 9)
                return "Firmware package cannot be initialized with only a file lists (Embedded product type is "
                       "missing in header file format)";
        }
        else if (header->getUnitType() != unitType)
            return "Invalid unit type of " + name + ": " + juce::String(header->getUnitType()) +
                   ", expect: " + juce::String(unitType);

        // The first part sets the reference: it must be a main part, and each later part must
        // carry the same firmware version.
        if (mainPart == nullptr)
        {
            if (header->getPartKind() != FirmwareFile::mainPart)
                return "The first part should be a main part";
        }
        else if (header->getFirmwareVersion() != mainPart->getFirmwareVersion())
            return "Invalid version of " + name + ": " + header->getFirmwareVersion().toString() +
                   ", expect: " + mainPart->getFirmwareVersion().toString();

        Part part;
        // The size is checked before loading, so an oversized file never reaches memory. The image
        // keeps the whole file, header included.
        if (partFile.getSize() > maxPartSize || !partFile.loadFileAsData(part.image) || part.image.getSize() == 0)
            return "Cannot read " + name + " firmware part";
        part.partKind = header->getPartKind();
        part.addOn = part.partKind != FirmwareFile::mainPart;
        parts.push_back(std::move(part));
        // The header is moved last, because its part kind is still read above. Only the first
        // part's header is kept.
        if (mainPart == nullptr)
            mainPart = std::move(header);
    }
    return {};
}

// Gives the number in the named metadata element, or no value with the error text set. A value of
// 0 is refused like a missing one, since a unit type of 0 means not yet known here.
std::optional<int> FirmwarePackage::getMetadataValue(const juce::String& key, juce::String& error) const
{
    const auto* element = metadata != nullptr ? metadata->getChildByName(key) : nullptr;
    if (element == nullptr)
    {
        error = "Cannot find Calvora " + key + " in firmware metadata";
        return std::nullopt;
    }
    const auto value = leadingNumber(element->getAllSubText());
    if (!value || *value == 0)
    {
        error = "Cannot find Calvora " + key + "  value in firmware metadata";
        return std::nullopt;
    }
    return value;
}

juce::String FirmwarePackage::extractParts(juce::ZipFile& archive)
{
    // The folder is needed only until initializeFromPartFiles has loaded the images into memory,
    // so it can be removed on return.
    ScopedTemporaryFolder folder;
    std::vector<juce::File> files;
    std::vector<int> declaredKinds;
    if (metadata != nullptr)
    {
        // The order of the part elements is kept throughout, so the main part has to be listed
        // first.
        for (auto* element : metadata->getChildWithTagNameIterator("part"))
        {
            const auto type = element->getStringAttribute("type");
            if (type != "main" && type != "add-on")
                return "'" + type + "' is not a valid firmware part type";
            declaredKinds.push_back(type == "main" ? 0 : 1);

            const auto entryName = element->getAllSubText();
            if (!isSafeEntryName(entryName))
                return "Invalid firmware file name " + entryName;
            // The lookup is case-sensitive, so the metadata must spell the entry name exactly as
            // the archive does.
            const auto index = archive.getIndexOfFileName(entryName, false);
            if (index < 0)
                return "Cannot find " + entryName + "firmware file";

            // Each part in a folder of its own, under the last component of its entry name.
            const auto* entry = archive.getEntry(index);
            // The declared size is checked before anything is decompressed; readEntry then holds
            // the actual data to the same limit.
            if (entry == nullptr || entry->uncompressedSize > maxPartSize)
                return "Firmware part " + entryName + " is too large";
            juce::MemoryBlock bytes;
            if (!readEntry(archive, index, maxPartSize, bytes))
                return bytes.getSize() > static_cast<size_t>(maxPartSize)
                           ? "Firmware part " + entryName + " is too large"
                           : juce::String("Cannot extract firmware main file");
            // The folder name is the part's index, so "a/x.kvf" and "b/x.kvf" become "0/x.kvf" and
            // "1/x.kvf" and do not overwrite each other.
            const auto target =
                common::fileInFolder(folder.get().getChildFile(juce::String(static_cast<int>(files.size()))),
                                     entryName.fromLastOccurrenceOf("/", false, false));
            // The order of the conditions matters: the part's folder is created before the file is
            // written into it, and an empty target stops the chain first.
            if (!folder.isReady() || target == juce::File() || !target.getParentDirectory().createDirectory().wasOk() ||
                !target.replaceWithData(bytes.getData(), bytes.getSize()))
                return "Cannot extract firmware main file";
            files.push_back(target);
        }
    }

    // A package whose metadata lists no part ends here, because an empty list is an error.
    if (auto error = initializeFromPartFiles(files); error.isNotEmpty())
        return error;

    // The files, declared kinds and parts were filled in the same order, so one index fits all
    // three. The kind in the metadata must agree with the one from the part's own header.
    for (size_t i = 0; i < parts.size() && i < declaredKinds.size(); ++i)
    {
        const bool declaredMain = declaredKinds[i] == 0;
        const bool isMain = parts[i].partKind == FirmwareFile::mainPart;
        if (declaredMain != isMain)
            return files[i].getFileName() + " type is not valid";
    }
    if (parts.empty())
        return "No firmware part has been found in the package";
    return {};
}

// Clears the previous content first, so a second load does not add to the parts of the first.
// After a failure, fields that were already read may stay set, and only the valid flag and the
// result tell the outcome.
juce::Result FirmwarePackage::load()
{
    reset();
    const auto error = read();
    if (error.isNotEmpty())
    {
        valid = false;
        return juce::Result::fail(error);
    }
    valid = true;
    return juce::Result::ok();
}

juce::String FirmwarePackage::read()
{
    const auto name = file.getFileName();
    const auto extension = file.getFileExtension();
    std::unique_ptr<juce::ZipFile> archive;
    juce::MemoryBlock decoded;

    // The extension alone selects the format, and the comparison is case-sensitive.
    if (extension == plainExtension)
    {
        if (!file.existsAsFile())
            return "Cannot find firmware metadata";
        archive = std::make_unique<juce::ZipFile>(file);
    }
    else if (extension == encodedExtension)
    {
        juce::FileInputStream stream(file);
        std::uint8_t header[encodedHeaderSize] = {};
        if (!stream.openedOk() || stream.read(header, encodedHeaderSize) != encodedHeaderSize)
            return "Failed to read " + name;
        if (std::memcmp(header, encodedSignature, sizeof(encodedSignature)) != 0 || header[4] != encodedVersion)
            return "Invalid file " + name;
        // The body size is limited before the buffer is allocated, which also keeps it within the
        // int that the read call takes.
        const auto bodySize = file.getSize() - encodedHeaderSize;
        if (bodySize < 0 || bodySize > maxPackageSize)
            return "Failed to read " + name;
        decoded.setSize(static_cast<size_t>(bodySize));
        if (bodySize > 0 && stream.read(decoded.getData(), static_cast<int>(bodySize)) != static_cast<int>(bodySize))
            return "Failed to read " + name;
        // The header is not enciphered and has been read already, so the cipher starts at the
        // first byte of the body.
        common::ResourceCipher(packageNonce).apply(decoded);
        // The stream refers to the decoded bytes without copying them, so the buffer must stay
        // unchanged while entries are read. The archive owns the stream.
        archive = std::make_unique<juce::ZipFile>(new juce::MemoryInputStream(decoded, false), true);
    }
    else
        return extension + " is not a valid firmware package file extension";

    // A file that is not a readable zip archive shows up here, as an archive without entries.
    const auto metadataIndex = archive->getIndexOfFileName(metadataEntryName, false);
    if (metadataIndex < 0)
        return "Cannot find firmware metadata";
    juce::MemoryBlock metadataBytes;
    if (!readEntry(*archive, metadataIndex, maxMetadataSize, metadataBytes))
        return "Cannot extract firmware metadata";
    juce::String parseError;
    metadata = common::parseXml(metadataBytes, parseError);
    if (metadata == nullptr)
        return "Cannot parse firmware metadata";

    juce::String error;
    const auto type = getMetadataValue("calvora-type", error);
    if (!type)
        return error;
    // Set before the parts are extracted, so that initializeFromPartFiles compares the first part
    // with the declared type instead of adopting its type.
    unitType = *type;
    if (unitType == 9)
    {
        // The part header has no field for the subtype, so for type 9 the metadata must supply it.
        const auto sub = getMetadataValue("embedded-product-type", error);
        if (!sub)
            return error;
        subType = *sub;
        subTypePresent = true;
    }
    // Every part must be of the declared unit type.
    return extractParts(*archive);
}
} // namespace calvora
