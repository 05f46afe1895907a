#pragma once

#include "common/ProgressBar.h"

namespace common
{
// Hands out progress bars by category name ("overall", "detail"). Never fails: a category
// nobody draws gets a bar that does nothing, so operations need not test for a window.
class ProgressBarProvider
{
public:
    virtual ~ProgressBarProvider() = default;
    virtual ProgressBar& getProgressBar(const juce::String& category) = 0;
};
} // namespace common
