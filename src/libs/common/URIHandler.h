#pragma once

#include <juce_core/juce_core.h>

namespace common
{
class URIInfo;

// Reads the whole resource named by a URI of one scheme into memory. A handler is made
// for one load by the process-wide handler factory (URIHandlerFactory.h) and is never
// reused; it keeps the bytes and, when the load failed, the reason.
class URIHandler
{
public:
    virtual ~URIHandler() = default;

    // Reads the whole resource; false (with the error text set) when it cannot.
    virtual bool open(const URIInfo& uri) = 0;
    // The bytes read by open; empty before it and after a failure.
    virtual const juce::MemoryBlock& getData() const = 0;
    // The scheme this handler serves, which is also its key in the factory.
    virtual juce::String getScheme() const = 0;

    bool hasError() const { return failed; }
    const juce::String& getErrorMessage() const { return error; }
    void setError(const juce::String& text)
    {
        error = text;
        failed = true;
    }

private:
    juce::String error;
    bool failed = false;
};
} // namespace common
