#pragma once

#include "ecosystem/ReferenceLibraryUpdater.h"

namespace ecosystem
{
class DefaultMicrophoneLibrary;

// Keeps the microphone library up to date from "microphones.dat" and the maker's "mics.dat".
class DefaultMicrophoneLibraryUpdater : public ReferenceLibraryUpdater
{
public:
    explicit DefaultMicrophoneLibraryUpdater(DefaultMicrophoneLibrary& library);

    // Decodes and merges the remote list; false (logged) when that fails.
    bool updateWithRemoteData(const juce::MemoryBlock& loaded);

protected:
    common::URIInfo getRemoteListURI(SarnetWebService& webService) override;
    bool merge(const juce::MemoryBlock& listBytes) override;
    bool mergeRemote(const juce::MemoryBlock& loaded) override { return updateWithRemoteData(loaded); }
    juce::MemoryBlock writeList() const override;
    juce::String describeUpdate() const override;

private:
    DefaultMicrophoneLibrary& library;
};
} // namespace ecosystem
