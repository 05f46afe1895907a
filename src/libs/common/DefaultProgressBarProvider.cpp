/*
 * Looks progress bars up by category in two maps: a registered bar wins, and a category without
 * one gets a do-nothing bar that is created on the first request and kept.
 */
#include "common/DefaultProgressBarProvider.h"

namespace common
{
DefaultProgressBarProvider::~DefaultProgressBarProvider() = default;

ProgressBar& DefaultProgressBarProvider::getProgressBar(const juce::String& category)
{
    auto registered = registeredBars.find(category);
    if (registered != registeredBars.end())
        return *registered->second;

    auto& bar = nullBars[category];
    if (bar == nullptr)
        bar = std::make_unique<NullProgressBar>();
    return *bar;
}

bool DefaultProgressBarProvider::registerProgressBar(std::unique_ptr<ProgressBar> bar, const juce::String& category)
{
    if (bar == nullptr || registeredBars.count(category) != 0)
        return false;
    // A reference handed out earlier for this category still points to its do-nothing bar, which
    // stays in nullBars.
    registeredBars.emplace(category, std::move(bar));
    return true;
}
} // namespace common
