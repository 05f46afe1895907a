#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// The one rule by which a name from outside (a user, a unit, the store, a package, a feed)
// becomes a file in a folder: the name must be a single plain file name (not empty, not "." or
// "..", no '/'), and it is taken literally, so that nothing in it can lead out of the
// folder. The framework's getChildFile would read a leading '~' as a home folder ("~Stage" is
// the home folder of a user "Stage", or a path relative to the working folder).
bool isPlainFileName(const juce::String& name);
// The file of that name directly inside the folder; an invalid file (juce::File()) when the name
// is not a plain file name or the folder is not set.
juce::File fileInFolder(const juce::File& folder, const juce::String& name);
} // namespace common
