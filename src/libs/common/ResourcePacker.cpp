/*
 * Collects the files below a folder, enciphers each one, and writes a single file made of a short
 * plain header, an enciphered index and the data area. All contents are gathered in memory first,
 * because the index precedes the data yet needs every entry's offset and size. Each failure sets
 * the error text and stops the run before the destination is replaced.
 */
#include "common/ResourcePacker.h"

#include "common/PackedResourceFormat.h"
#include "common/ResourceCipher.h"
#include "common/ResourcePath.h"

#include <vector>

namespace common
{
namespace
{
bool isHidden(const juce::File& file, const juce::File& root)
{
    // The walk stops at the root, so a dot in the names of the root or its parents hides nothing.
    // The second condition ends it at the top of the file system, which is its own parent.
    for (auto f = file; f != root && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.getFileName().startsWithChar('.'))
            return true;
    return false;
}
} // namespace

bool ResourcePacker::pack(const juce::File& resourcesFolder, const juce::File& destination, juce::String& errorText)
{
    if (!resourcesFolder.isDirectory())
    {
        errorText = "Not a folder: " + resourcesFolder.getFullPathName();
        return false;
    }

    PackedResourceFormat::EntryTable table;
    std::map<juce::String, juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator(resourcesFolder, true, "*", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        // Without the second test, an earlier packed file lying inside the folder would be packed
        // into its successor.
        if (isHidden(file, resourcesFolder) || file == destination)
            continue;
        const auto path = file.getRelativePathFrom(resourcesFolder).replaceCharacter('\\', '/');
        if (!isSafeResourcePath(path))
        {
            errorText = "Cannot pack " + file.getFullPathName();
            return false;
        }
        files[path] = file;
    }

    // Data area in ascending path order, each entry enciphered with its own offset.
    juce::MemoryOutputStream data;
    for (const auto& [path, file] : files)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData(bytes))
        {
            errorText = "Cannot read " + file.getFullPathName();
            return false;
        }
        // The offset is taken before the write and serves both as the nonce and as the index
        // entry; a reader must use the same number to decipher the entry.
        const auto offset = (juce::uint64) data.getDataSize();
        ResourceCipher(offset).apply(bytes);
        data.write(bytes.getData(), bytes.getSize());
        table[path] = {offset, (juce::uint64) bytes.getSize()};
    }

    auto index = PackedResourceFormat::encodeIndex(table);
    ResourceCipher(ResourceCipher::indexNonce).apply(index);

    if (!destination.getParentDirectory().createDirectory())
    {
        errorText = "Cannot create " + destination.getParentDirectory().getFullPathName();
        return false;
    }
    juce::TemporaryFile temp(destination);
    {
        juce::FileOutputStream out(temp.getFile());
        // The signature takes 4 bytes, the version 1 and the index size 8, so the index starts at
        // byte 13 and the data area right after it.
        bool ok = out.openedOk() && out.writeInt((int) PackedResourceFormat::signature) &&
                  out.writeByte((char) PackedResourceFormat::version) &&
                  out.writeInt64((juce::int64) index.getSize()) && out.write(index.getData(), index.getSize()) &&
                  out.write(data.getData(), data.getDataSize());
        // Output is buffered, so a write error may show only after the flush. The enclosing block
        // then closes the stream before the temporary file is renamed.
        out.flush();
        if (!ok || out.getStatus().failed())
        {
            errorText = "Cannot write " + temp.getFile().getFullPathName();
            return false;
        }
    }
    if (!temp.overwriteTargetFileWithTemporary())
    {
        errorText = "Cannot replace " + destination.getFullPathName();
        return false;
    }
    return true;
}
} // namespace common
