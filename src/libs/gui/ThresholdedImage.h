#pragma once

#include "gui/BackgroundImage.h"
#include "model/NumericalParameter.h"

#include <functional>

namespace gui
{
// A picture (an LED, a lit frame) visible while comparison(value, threshold) holds, by
// default value >= threshold. An owner may hide it, but cannot show it against its
// comparison: setVisible(true) shows it only while the comparison holds.
class ThresholdedImage : public BackgroundImage
{
public:
    using Comparison = std::function<bool(int, int)>;

    ThresholdedImage(int threshold, const juce::String& imagePath);
    ThresholdedImage(int threshold, const juce::String& imagePath, Comparison comparison);
    ~ThresholdedImage() override;

    void setValue(int newValue);
    int getValue() const { return value; }
    int getThreshold() const { return threshold; }
    bool isLit() const { return comparison(value, threshold); }

    void setVisible(bool shouldBeVisible) override;

private:
    void update();

    int value = std::numeric_limits<int>::min();
    int threshold;
    Comparison comparison;
};

// The same image following an integer parameter (which outlives it).
class IntParameterThresholdedImage : public ThresholdedImage, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    IntParameterThresholdedImage(model::NumericalParameter<int>& parameter, int threshold,
                                 const juce::String& imagePath);
    IntParameterThresholdedImage(model::NumericalParameter<int>& parameter, int threshold,
                                 const juce::String& imagePath, Comparison comparison);
    ~IntParameterThresholdedImage() override;

    void observe(const model::ParameterValueChangedEvent& event) override;

private:
    model::NumericalParameter<int>& parameter;
};
} // namespace gui
