#pragma once

#include "common/DefaultProgressBarProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace gui
{
class ProgressBarComponent;

// A progress provider that shows its bars: each bar it creates is a ProgressBarComponent,
// stacked in a column in the order of creation. The provider owns and deletes the bars; the
// component only lays them out, and takes them out of its children before they go.
class ProgressComponent : public juce::Component, public common::DefaultProgressBarProvider
{
public:
    ProgressComponent();
    ~ProgressComponent() override;

    // A new bar registered under the name, shown below the others. When the name has a bar
    // already, that bar is returned and no new one is made.
    common::ProgressBar* createProgressBar(const juce::String& name);

    const std::vector<ProgressBarComponent*>& getBars() const { return bars; }

    void resized() override;

private:
    std::vector<ProgressBarComponent*> bars; // owned by the provider
};
} // namespace gui
