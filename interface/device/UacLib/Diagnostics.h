#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Diagnostic lines of the device library: they go to the debugger output only. A listener can be
// attached to see them too (tests check what the library reports).
namespace UacLib::diagnostics
{
void write(const juce::String& line);

// Receives every diagnostic line, from whichever thread writes it, while the object lives.
class ScopedListener
{
public:
    explicit ScopedListener(std::function<void(const juce::String&)> receiver);
    ~ScopedListener();
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;

private:
    std::function<void(const juce::String&)> receiver;
};
} // namespace UacLib::diagnostics
