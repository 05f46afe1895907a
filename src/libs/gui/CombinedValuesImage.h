#pragma once

#include "gui/BackgroundImage.h"
#include "model/NumericalParameter.h"

#include <vector>

namespace gui
{
// A picture chosen by two values from a table of name lists: table[outer][inner], joined to
// the folder. A pair outside the table shows no picture.
class CombinedValuesImage : public BackgroundImage
{
public:
    using ImageTable = std::vector<std::vector<juce::String>>;

    CombinedValuesImage(const juce::String& folder, ImageTable imageTable);
    ~CombinedValuesImage() override;

    void setValues(int outer, int inner);
    int getOuterIndex() const { return outerIndex; }
    int getInnerIndex() const { return innerIndex; }

private:
    void show(bool resize);

    juce::String folder;
    int innerIndex = 0;
    int outerIndex = 0;
    ImageTable imageTable;
};

// The same picture following two integer parameters (which outlive it).
class CombinedIntParametersImage : public CombinedValuesImage,
                                   public common::Observer<model::ParameterValueChangedEvent>
{
public:
    CombinedIntParametersImage(model::NumericalParameter<int>& outerParameter,
                               model::NumericalParameter<int>& innerParameter, const juce::String& folder,
                               ImageTable imageTable);
    ~CombinedIntParametersImage() override;

    void observe(const model::ParameterValueChangedEvent& event) override;

private:
    void update();

    model::NumericalParameter<int>& outerParameter;
    model::NumericalParameter<int>& innerParameter;
    bool updating = false;
};
} // namespace gui
