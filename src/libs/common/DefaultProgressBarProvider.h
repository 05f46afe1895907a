#pragma once

#include "common/ProgressBarProvider.h"

#include <map>
#include <memory>

namespace common
{
// The provider used when no window shows progress, and the base of the drawn ones: bars
// registered by category, and do-nothing bars for every other category. Used on the
// message thread.
class DefaultProgressBarProvider : public ProgressBarProvider
{
public:
    class NullProgressBar : public ProgressBar
    {
    protected:
        void messageChanged(int, const juce::String&) override {}
        void progressed() override {}
        void started() override {}
        void shownChanged() override {}
    };

    DefaultProgressBarProvider() = default;
    ~DefaultProgressBarProvider() override;

    // The bar registered for the category, else that category's do-nothing bar.
    ProgressBar& getProgressBar(const juce::String& category) override;

    // Takes the bar over under the category; when one is registered there already, that one
    // stays and the new bar is deleted. Returns whether the bar was taken.
    bool registerProgressBar(std::unique_ptr<ProgressBar> bar, const juce::String& category);

    bool hasRegisteredBar(const juce::String& category) const { return registeredBars.count(category) != 0; }

private:
    std::map<juce::String, std::unique_ptr<NullProgressBar>> nullBars;
    std::map<juce::String, std::unique_ptr<ProgressBar>> registeredBars;
};
} // namespace common
