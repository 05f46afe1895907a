#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Whether a resource path stays inside the resource root: not empty, relative (no leading
// "/", "\" or "~", no drive letter) and without a ".." segment. Resource paths come from
// URIs and data files, so every source refuses the others before touching anything.
bool isSafeResourcePath(const juce::String& path);

// Whether an entry path matches a pattern such as "templates/*.xml": a "*" stands for one or
// more characters other than "/", every other character for itself (case-sensitive). Matched
// iteratively, in time proportional to the lengths' product at worst and constant stack,
// whatever the path holds.
bool matchesResourcePattern(const juce::String& path, const juce::String& pattern);
} // namespace common
