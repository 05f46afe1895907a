#pragma once

#include "calvora/HardwareDescription.h"
#include "remote/BackupDetails.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace remote
{
// The factory content of a unit type: the resource "factory_reset/<type>.kvl.zip" (for the
// embedded type "factory_reset/9-<sub-type>.kvl.zip"), a zip archive holding one unit backup
// folder whose name ends in ".kvl".
//
// The archive is extracted into a new temporary folder of its own, which goes with this object
// whatever happened. Extraction refuses entries that would land outside that folder and stops
// at a bounded size and entry count, so a damaged or hostile archive cannot fill the disk.
// Message thread only.
class FactoryResetData
{
public:
    static constexpr juce::int64 maxExtractedBytes = 64 * 1024 * 1024;
    static constexpr int maxEntries = 4096;

    // The resource's path for a unit; empty for a unit type without factory content.
    static juce::String resourcePathFor(const calvora::HardwareDescription& unit);
    // The resource's bytes; an empty block when there is none.
    static juce::MemoryBlock getFactoryResetData(const calvora::HardwareDescription& unit);

    // At most maxBytes are extracted (the default budget but in tests).
    explicit FactoryResetData(juce::MemoryBlock archive, juce::int64 maxBytes = maxExtractedBytes);
    ~FactoryResetData();
    FactoryResetData(const FactoryResetData&) = delete;
    FactoryResetData& operator=(const FactoryResetData&) = delete;

    // Extracts the archive and reads its backup's index. The error text of the first step that
    // failed (the texts the factory reset shows); empty on success.
    juce::String extract();

    // The extraction folder (gone once this object is); empty before extract.
    const juce::File& getFolder() const { return folder; }
    // The backup whose index extract read; null before a successful extract.
    const BackupDetails* getBackup() const { return backup.get(); }

private:
    juce::MemoryBlock archive;
    juce::int64 maxBytes;
    juce::File folder;
    std::unique_ptr<BackupDetails> backup;
};
} // namespace remote
