#include "remote/FactoryResetData.h"

#include "calvora/UnitCatalogue.h"
#include "common/Logger.h"
#include "common/ResourceStore.h"

namespace remote
{
juce::String FactoryResetData::resourcePathFor(const calvora::HardwareDescription& unit)
{
    if (unit.type <= 0)
        return {};
    auto name = juce::String(unit.type);
    if (unit.type == calvora::UnitCatalogue::embeddedType)
        name << "-" << unit.subType;
    return "factory_reset/" + name + ".kvl.zip";
}

juce::MemoryBlock FactoryResetData::getFactoryResetData(const calvora::HardwareDescription& unit)
{
    const auto path = resourcePathFor(unit);
    if (path.isEmpty())
        return {};
    return common::ResourceStore::getInstance().getResource(path);
}

FactoryResetData::FactoryResetData(juce::MemoryBlock data, juce::int64 limit)
    : archive(std::move(data)), maxBytes(limit)
{
}

FactoryResetData::~FactoryResetData()
{
    backup.reset();
    if (folder != juce::File() && folder.isDirectory() && !folder.deleteRecursively())
        VQ_LOG_ERROR("Cannot remove the factory data folder " + folder.getFullPathName());
}

juce::String FactoryResetData::extract()
{
    const juce::String failedToExtract = "Failed to extract the factory reset data";
    if (folder == juce::File())
    {
        // A name of its own: a counted name picked by another process (or another reset) at the
        // same moment would be the same folder, which that one's end would delete under this one.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("factory-reset-" + juce::Uuid().toString());
        if (folder.exists() || !folder.createDirectory())
        {
            folder = juce::File();
            return failedToExtract;
        }
    }
    juce::MemoryInputStream stream(archive, false);
    juce::ZipFile zip(stream);
    if (archive.getSize() == 0 || zip.getNumEntries() == 0 || zip.getNumEntries() > maxEntries)
        return failedToExtract;
    // Each entry is copied with what is left of the size budget: the sizes an archive declares
    // are not trusted, the bytes written are counted.
    juce::int64 budget = maxBytes;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        const auto target = folder.getChildFile(entry->filename);
        if (!target.isAChildOf(folder))
            return failedToExtract;
        if (entry->filename.endsWithChar('/') || entry->filename.endsWithChar('\\'))
        {
            if (!target.createDirectory())
                return failedToExtract;
            continue;
        }
        std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(i));
        if (in == nullptr || target.exists() || !target.getParentDirectory().createDirectory())
            return failedToExtract;
        juce::FileOutputStream out(target);
        if (!out.openedOk())
            return failedToExtract;
        char buffer[16384];
        for (;;)
        {
            const int read = in->read(buffer, (int) sizeof(buffer));
            if (read <= 0)
                break;
            budget -= read;
            if (budget < 0 || !out.write(buffer, (size_t) read))
                return failedToExtract;
        }
        out.flush();
        if (out.getStatus().failed() || !in->isExhausted())
            return failedToExtract;
    }

    // The backup folder: directly inside, the first (by name) that ends in ".kvl".
    auto folders = folder.findChildFiles(juce::File::findDirectories, false, "*.kvl");
    folders.sort();
    if (folders.isEmpty())
        return "Extracted the factory reset data are empty";
    backup = std::make_unique<BackupDetails>(folders.getFirst());
    if (!backup->load())
    {
        backup.reset();
        return "Failed to use extracted the factory reset data are empty";
    }
    return {};
}
} // namespace remote
