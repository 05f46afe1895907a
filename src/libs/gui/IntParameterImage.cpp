#include "gui/IntParameterImage.h"

namespace gui
{
IntParameterImage::IntParameterImage(model::NumericalParameter<int>& p, const juce::String& f,
                                     std::initializer_list<juce::String> names)
    : IntParameterImage(p, f, std::vector<juce::String>(names))
{
}

IntParameterImage::IntParameterImage(model::NumericalParameter<int>& p, const juce::String& f,
                                     std::vector<juce::String> names)
    : BackgroundImage(juce::String()), parameter(p), folder(f + "/"), imageNames(std::move(names))
{
    showValue(true);
    parameter.addObserver(this);
}

IntParameterImage::~IntParameterImage() = default;

void IntParameterImage::showValue(bool resize)
{
    const int v = parameter.getValue();
    if (v >= 0 && v < (int) imageNames.size())
    {
        setImage(folder + imageNames[(size_t) v], resize);
        return;
    }
    // A value outside the pictures shows none; a size asked for comes from the first one, so
    // that a panel sized by this picture keeps its size whatever the unit reported.
    if (resize && !imageNames.empty())
        setImage(folder + imageNames.front(), true);
    setImage(juce::Image(), false);
}

void IntParameterImage::observe(const model::ParameterValueChangedEvent&)
{
    showValue(false);
}
} // namespace gui
