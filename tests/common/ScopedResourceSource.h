#pragma once

#include "common/ResourceStore.h"

namespace commontest
{
// Lets a test point the process-wide resource store at its own source and puts back the
// folder or packed file it had before (or no source) when the test ends.
class ScopedResourceSource
{
public:
    ScopedResourceSource() : previous(common::ResourceStore::getInstance().getSourcePath())
    {
        common::ResourceStore::getInstance().clearSource();
    }
    explicit ScopedResourceSource(const juce::File& source) : ScopedResourceSource()
    {
        common::ResourceStore::getInstance().setSource(source.getFullPathName());
    }
    ~ScopedResourceSource()
    {
        auto& store = common::ResourceStore::getInstance();
        store.setPrefix({});
        if (previous.isEmpty() || !store.setSource(previous))
            store.clearSource();
    }
    ScopedResourceSource(const ScopedResourceSource&) = delete;
    ScopedResourceSource& operator=(const ScopedResourceSource&) = delete;

private:
    juce::String previous;
};
} // namespace commontest
