#pragma once

#include "gui/BackgroundImage.h"
#include "model/NumericalParameter.h"

#include <initializer_list>
#include <vector>

namespace gui
{
// A picture chosen by an integer parameter's value: one name per value, joined to the folder.
// A value outside the names shows no picture (sized, when asked, by the first one).
class IntParameterImage : public BackgroundImage, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    IntParameterImage(model::NumericalParameter<int>& parameter, const juce::String& folder,
                      std::initializer_list<juce::String> imageNames);
    IntParameterImage(model::NumericalParameter<int>& parameter, const juce::String& folder,
                      std::vector<juce::String> imageNames);
    ~IntParameterImage() override;

    // Shows the picture of the parameter's value, sizing the component to it when asked.
    void showValue(bool resize);

    void observe(const model::ParameterValueChangedEvent& event) override;

private:
    model::NumericalParameter<int>& parameter;
    juce::String folder;
    std::vector<juce::String> imageNames;
};
} // namespace gui
