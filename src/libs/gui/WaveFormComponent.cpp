/*
 * Turns samples into a path in component coordinates and strokes it, or draws a text when there
 * are no samples. New samples and size changes both go through rebuild, which replaces the whole
 * path; paint only reads the result, so an empty path is what selects the text.
 */
#include "gui/WaveFormComponent.h"

#include "common/UserMessageScope.h"

#include <algorithm>
#include <cstdlib>

namespace gui
{
WaveFormComponent::WaveFormComponent()
{
    const common::UserMessageScope texts("AudioComponents/IRLoader");
    noIRText = texts.getString("noIR");
    irOnMemoryCardText = texts.getString("IROnMemoryCard");
}

WaveFormComponent::~WaveFormComponent() = default;

void WaveFormComponent::setSamples(std::vector<int> newSamples, int kind)
{
    samples = std::move(newSamples);
    sourceKind = kind;
    rebuild();
}

void WaveFormComponent::resized()
{
    // The path is already scaled to the old bounds, so a new size needs a new path.
    rebuild();
}

void WaveFormComponent::rebuild()
{
    waveformPath.clear();
    if (samples.empty())
    {
        repaint();
        return;
    }
    const auto n = samples.size();
    const auto [smallest, largest] = std::minmax_element(samples.begin(), samples.end());
    // Widened to 64 bits because the absolute value of the lowest int does not fit in an int.
    const float peak = (float) std::max(std::abs((juce::int64) *smallest), std::abs((juce::int64) *largest));
    const auto bounds = getLocalBounds().toFloat();

    if (n < 2 || peak <= 0.0f)
    {
        // Nothing to scale by (one sample, or silence): a flat line through the centre.
        waveformPath.startNewSubPath(bounds.getX(), bounds.getCentreY());
        waveformPath.lineTo(bounds.getRight(), bounds.getCentreY());
        repaint();
        return;
    }

    // Samples past the limit keep their place on the x axis but are drawn as zero: of 5,000
    // samples, the first 4,096 fill about 82 % of the width and a flat line the rest.
    const size_t shown = std::min(n, (size_t) maxShownSamples);
    auto valueAt = [&](size_t k) { return k < shown ? (float) samples[k] : 0.0f; };
    waveformPath.preallocateSpace((int) n * 3 + 3);
    // Negated because y grows downwards on screen.
    waveformPath.startNewSubPath(0.0f, -valueAt(0));
    for (size_t k = 1; k < n; ++k)
        waveformPath.lineTo((float) k, -valueAt(k));
    // Spans the peak both ways instead of the path's own bounds, which keeps zero at mid-height:
    // with peak 100 and height 50, sample 100 lands at y 0, 0 at 25 and -100 at 50.
    const juce::Rectangle<float> source(0.0f, -peak, (float) (n - 1), 2.0f * peak);
    waveformPath.applyTransform(
        juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit).getTransformToFit(source, bounds));
    repaint();
}

void WaveFormComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    if (waveformPath.isEmpty())
    {
        g.setFont(juce::Font(32.0f));
        g.drawText(getText(), getLocalBounds(), juce::Justification::centred, true);
        return;
    }
    g.strokePath(waveformPath, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace gui
