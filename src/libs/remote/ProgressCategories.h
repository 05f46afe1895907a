#pragma once

#include <juce_core/juce_core.h>

namespace remote
{
// The names under which a unit operation finds its progress bars, and the lists that
// launchers hand to their execution context (one bar per name, in list order). Every list
// begins with the whole operation's bar; operations that report on one item at a time (one
// cabinet, one impulse response, one bank) add the item's bar. A context that shows no window
// gets the empty list.
namespace progress
{
// The bar of the whole operation.
const juce::String& overall();
// The bar of the item in progress within the operation.
const juce::String& detail();

// {"overall"}: preset moves, deletions, previews, preset backups, firmware from a package.
const juce::StringArray& overallOnly();
// {"overall", "detail"}: connection, factory reset, cabinet and user-IR sends, user-IR
// backups, defragmentation, firmware changes between major versions.
const juce::StringArray& overallAndDetail();
// {}: the launches without a window (read-backs, waveforms, saving a preset to a file).
const juce::StringArray& none();
} // namespace progress
} // namespace remote
