#pragma once

#include "common/URIHandler.h"

namespace common
{
// "file": reads the local file a file URI names, whole.
class FileHandler : public URIHandler
{
public:
    bool open(const URIInfo& uri) override;
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "file"; }

private:
    juce::MemoryBlock data;
};
} // namespace common
