#pragma once

#include "common/URIInfo.h"

namespace common
{
// The outcome of one background load, delivered on the message thread to every observer
// that asked for the URI: the bytes on success, the reason on failure.
class URILoadedEvent
{
public:
    URILoadedEvent(const URIInfo& loadedUri, const juce::MemoryBlock& loadedData, const juce::String& errorText,
                   bool succeeded)
        : uri(loadedUri), data(loadedData), error(errorText), success(succeeded)
    {
    }

    const URIInfo& getURI() const { return uri; }
    const juce::MemoryBlock& getData() const { return data; }
    const juce::String& getError() const { return error; }
    bool isSuccess() const { return success; }

private:
    URIInfo uri;
    juce::MemoryBlock data; // empty on failure
    juce::String error;     // empty on success
    bool success;
};
} // namespace common
