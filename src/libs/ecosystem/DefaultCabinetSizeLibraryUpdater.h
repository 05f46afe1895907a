#pragma once

#include "ecosystem/ReferenceLibraryUpdater.h"

namespace ecosystem
{
class DefaultCabinetSizeLibrary;

// Keeps the cabinet-size library up to date from "cabinet_sizes.dat" and the maker's
// "cabinet_sizes.xml" (plain XML).
class DefaultCabinetSizeLibraryUpdater : public ReferenceLibraryUpdater
{
public:
    explicit DefaultCabinetSizeLibraryUpdater(DefaultCabinetSizeLibrary& library);

protected:
    common::URIInfo getRemoteListURI(SarnetWebService& webService) override;
    bool merge(const juce::MemoryBlock& listBytes) override;
    bool mergeRemote(const juce::MemoryBlock& loaded) override { return merge(loaded); }
    juce::MemoryBlock writeList() const override;
    juce::String describeUpdate() const override;

private:
    DefaultCabinetSizeLibrary& library;
};
} // namespace ecosystem
