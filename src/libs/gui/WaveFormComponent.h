#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace gui
{
// A user impulse response drawn as a white line scaled to its peak over the whole width (at
// most the first 4,096 samples, the rest shown as zero), or a text when there is none.
class WaveFormComponent : public juce::Component
{
public:
    static constexpr int maxShownSamples = 4096;

    WaveFormComponent();
    ~WaveFormComponent() override;

    // sourceKind: 0 without an impulse response, 1 to 3 for the kinds the caller passes.
    void setSamples(std::vector<int> samples, int sourceKind);

    const juce::Path& getPath() const { return waveformPath; }
    // The text shown instead of a line.
    const juce::String& getText() const { return sourceKind != 0 ? irOnMemoryCardText : noIRText; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();

    std::vector<int> samples;
    juce::Path waveformPath;
    juce::String noIRText;
    juce::String irOnMemoryCardText;
    int sourceKind = 0;
};
} // namespace gui
