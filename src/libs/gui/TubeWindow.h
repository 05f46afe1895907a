#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class CombinedIntParametersImage;

// The power amplifier's tubes (lit while "on-off" is 1) with the model's name on them.
// While on, a click lists the models and the wheel steps through them, wrapping.
class TubeWindow : public ParameterSetComponent
{
public:
    static constexpr int width = 133;
    static constexpr int height = 69;

    TubeWindow(model::ParameterSet* parameterSet, const juce::String& folder);
    ~TubeWindow() override;

    // One item per model, ids model + 1.
    juce::PopupMenu createModelMenu() const;
    juce::Label& getNameLabel() const { return *nameLabel; }
    CombinedIntParametersImage* getTubes() const { return tubes; }

    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void updateName();

    model::NumericalParameter<int>* model = nullptr;
    model::NumericalParameter<int>* onOff = nullptr;
    CombinedIntParametersImage* tubes = nullptr;
    juce::Label* nameLabel = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> observer;
};
} // namespace gui
