#pragma once

#include "common/URIHandler.h"

namespace common
{
// "resource": an entry of the application's resource store, by the URI's path
// ("resource://config/usermessages.xml" reads "config/usermessages.xml").
class ResourceURIHandler : public URIHandler
{
public:
    bool open(const URIInfo& uri) override;
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "resource"; }

private:
    juce::MemoryBlock data;
};
} // namespace common
