#pragma once

#include "gui/Knob.h"
#include "model/NumericalParameter.h"

namespace gui
{
// A knob bound to an integer parameter (which outlives it): a user change sets the parameter
// once, and a change of the parameter (from the unit or another writer) moves the knob
// without being echoed back. Double click restores the parameter's default.
class IntParameterKnob : public Knob, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    IntParameterKnob(model::NumericalParameter<int>& parameter, const juce::String& filmStripPath);
    ~IntParameterKnob() override;

    model::NumericalParameter<int>& getParameter() const { return parameter; }

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void observe(const model::ParameterValueChangedEvent& event) override;

    // The text editor a parameter asks for: its unit, and the converter its template names
    // (an unknown converter is logged and left out).
    static std::unique_ptr<TextValueEditor> createEditorFor(const model::NumericalParameter<int>& parameter);

protected:
    void valueChanged() override;

private:
    model::NumericalParameter<int>& parameter;
    bool writingParameter = false;
};

// The same binding with the travel of a vertical fader.
class IntParameterFader : public IntParameterKnob
{
public:
    IntParameterFader(model::NumericalParameter<int>& parameter, const juce::String& filmStripPath);
};
} // namespace gui
