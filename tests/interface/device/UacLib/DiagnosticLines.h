// The device library's diagnostic lines as a test sees them; shared by the tests of the library
// against the simulated driver and by the launcher's tests.
#pragma once

#include "UacLib/Diagnostics.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace uaclibtest
{
// Collects every diagnostic line written while the object lives, from whichever thread writes it.
class DiagnosticLines
{
public:
    DiagnosticLines()
        : listener(
              [this](const juce::String& line)
              {
                  const std::lock_guard<std::mutex> lock(mutex);
                  lines.add(line);
              })
    {
    }

    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    bool contains(const juce::String& line) const { return get().contains(line); }
    int count(const juce::String& line) const
    {
        int n = 0;
        for (const auto& l : get())
            n += l == line ? 1 : 0;
        return n;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;
    juce::StringArray lines;
    UacLib::diagnostics::ScopedListener listener;
};
} // namespace uaclibtest
