#pragma once

#include "common/URIHandler.h"

namespace common
{
// "http": reads the body of a GET request through juce::URL, following redirects. Only a
// complete answer with a 2xx status is a success; an error page never passes for the
// resource. Time-out and size limit: NetworkRead.h.
class HttpHandler : public URIHandler
{
public:
    bool open(const URIInfo& uri) override;
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "http"; }

private:
    juce::MemoryBlock data;
};
} // namespace common
