/*
 * Serves entries from one packed file: open parses the header and index into the entry table and
 * notes where the data begins; read looks a path up there, fetches its bytes and deciphers them. A
 * failed open leaves the table empty, so lookups then find nothing. The lock guards the shared
 * file position, but table lookups take no lock, so open must not run alongside them.
 */
#include "common/CipheredResourceHandler.h"

#include "common/Logger.h"
#include "common/ResourceCipher.h"
#include "common/ResourcePath.h"

namespace common
{
CipheredResourceHandler::CipheredResourceHandler(std::unique_ptr<juce::FileInputStream> stream)
    : file(std::move(stream))
{
    // From here on, null is the one sign of an unusable stream.
    if (file != nullptr && !file->openedOk())
        file.reset();
}

bool CipheredResourceHandler::open()
{
    std::lock_guard<std::mutex> guard(streamLock);
    entries.clear();
    auto fail = [this](const juce::String& reason)
    {
        entries.clear();
        lastError = reason;
        VQ_LOG_ERROR("Cannot open packed resources: " + reason);
        return false;
    };

    if (file == nullptr)
        return fail("the file cannot be opened");
    const auto fileName = file->getFile().getFullPathName();
    const auto fileLength = file->getTotalLength();
    // Also keeps the subtraction for spaceLeft from going below zero.
    if (fileLength < PackedResourceFormat::headerSize || !file->setPosition(0))
        return fail(fileName + " is too short");

    const auto signature = (juce::uint32) file->readInt();
    const auto version = (juce::uint8) file->readByte();
    if (signature != PackedResourceFormat::signature || version != PackedResourceFormat::version)
        return fail(fileName + " is not a packed resource file of version 1");

    const auto indexLength = (juce::uint64) file->readInt64();
    const auto spaceLeft = (juce::uint64)(fileLength - PackedResourceFormat::headerSize);
    // Compared unsigned, so a negative stored length becomes huge and is refused here.
    if (indexLength > spaceLeft)
        return fail(fileName + ": index length " + juce::String(indexLength) + " beyond the end of the file");

    juce::MemoryBlock index;
    if (indexLength > 0 && file->readIntoMemoryBlock(index, (ssize_t) indexLength) != (size_t) indexLength)
        return fail(fileName + ": cannot read the index");
    ResourceCipher(ResourceCipher::indexNonce).apply(index);

    juce::String reason;
    if (!PackedResourceFormat::decodeIndex(index, spaceLeft - indexLength, entries, reason))
        return fail(fileName + ": " + reason);

    // Entry offsets count from here, not from the start of the file.
    dataStart = (juce::uint64) PackedResourceFormat::headerSize + indexLength;
    lastError.clear();
    return true;
}

juce::MemoryBlock CipheredResourceHandler::read(const juce::String& path)
{
    auto it = entries.find(path);
    if (it == entries.end() || file == nullptr)
        return {};

    const auto& entry = it->second;
    juce::MemoryBlock data;
    {
        std::lock_guard<std::mutex> guard(streamLock);
        // The file may have changed since open: never trust the table beyond its length.
        const auto fileLength = (juce::uint64) file->getTotalLength();
        // The first test must come first, or the subtraction could wrap. With length 1000,
        // dataStart 200 and offset 700, sizes up to 100 pass.
        if (dataStart + entry.offset > fileLength || entry.size > fileLength - dataStart - entry.offset)
            return {};
        // An empty entry reads like a missing one; exists tells them apart.
        if (entry.size == 0)
            return {};
        if (!file->setPosition((juce::int64)(dataStart + entry.offset)) ||
            file->readIntoMemoryBlock(data, (ssize_t) entry.size) != (size_t) entry.size)
        {
            VQ_LOG_ERROR("Cannot read resource " + path.quoted() + " from the packed resources");
            return {};
        }
    }
    // The entry's offset serves as the nonce, so moving an entry means enciphering it again. The
    // data is local, so no lock is needed.
    ResourceCipher(entry.offset).apply(data);
    return data;
}

bool CipheredResourceHandler::exists(const juce::String& path)
{
    return entries.count(path) > 0;
}

juce::MD5 CipheredResourceHandler::getChecksum()
{
    std::lock_guard<std::mutex> guard(streamLock);
    if (file == nullptr || !file->setPosition(0))
        return {};
    return juce::MD5(*file);
}

juce::StringArray CipheredResourceHandler::findEntries(const juce::String& pattern)
{
    juce::StringArray result;
    for (const auto& [path, entry] : entries)
        if (matchesResourcePattern(path, pattern))
            result.add(path);
    return result;
}
} // namespace common
