/*
 * Shows or hides a picture by comparing an integer with a fixed threshold. A changed value passes
 * through setValue to update, which sets the visibility from isLit; the parameter-bound variant
 * feeds setValue from its parameter, once at construction and then on its change events.
 */
#include "gui/ThresholdedImage.h"

namespace gui
{
ThresholdedImage::ThresholdedImage(int t, const juce::String& imagePath)
    : ThresholdedImage(t, imagePath, std::greater_equal<int>())
{
}

// An empty comparison is replaced by the default, because isLit calls it unchecked and an empty
// std::function throws.
ThresholdedImage::ThresholdedImage(int t, const juce::String& imagePath, Comparison c)
    : BackgroundImage(imagePath), threshold(t), comparison(c ? std::move(c) : Comparison(std::greater_equal<int>()))
{
    // The value starts at the lowest int, so with threshold 3 and the default comparison the
    // picture stays hidden until setValue brings 3 or more.
    update();
}

ThresholdedImage::~ThresholdedImage() = default;

void ThresholdedImage::setValue(int newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    update();
}

void ThresholdedImage::update()
{
    juce::Component::setVisible(isLit());
}

void ThresholdedImage::setVisible(bool shouldBeVisible)
{
    juce::Component::setVisible(shouldBeVisible && isLit());
}

IntParameterThresholdedImage::IntParameterThresholdedImage(model::NumericalParameter<int>& p, int t,
                                                           const juce::String& imagePath)
    : IntParameterThresholdedImage(p, t, imagePath, std::greater_equal<int>())
{
}

IntParameterThresholdedImage::IntParameterThresholdedImage(model::NumericalParameter<int>& p, int t,
                                                           const juce::String& imagePath, Comparison c)
    : ThresholdedImage(t, imagePath, std::move(c)), parameter(p)
{
    // Read directly, so the picture is right before the first change event.
    setValue(parameter.getValue());
    parameter.addObserver(this);
}

IntParameterThresholdedImage::~IntParameterThresholdedImage() = default;

void IntParameterThresholdedImage::observe(const model::ParameterValueChangedEvent&)
{
    setValue(parameter.getValue());
}
} // namespace gui
