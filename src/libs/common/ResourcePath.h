#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Whether a resource path stays inside the resource root: not empty, relative (no leading
// "/", "\" or "~", no drive letter) and without a ".." segment. Resource paths come from
// URIs and data files, so every source refuses the others before touching anything.
bool isSafeResourcePath(const juce::String& path);
} // namespace common
