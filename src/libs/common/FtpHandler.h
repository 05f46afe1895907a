#pragma once

#include "common/URIHandler.h"

namespace common
{
// "ftp": reads the file through juce::URL (curl serves the ftp scheme). A failed transfer
// is a failure; there is no HTTP status to look at.
class FtpHandler : public URIHandler
{
public:
    bool open(const URIInfo& uri) override;
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "ftp"; }

private:
    juce::MemoryBlock data;
};
} // namespace common
