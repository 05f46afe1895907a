#pragma once

#include "gui/ClickableLabel.h"
#include "gui/CompositeComponent.h"
#include "model/NumericalParameter.h"

#include <functional>

namespace gui
{
class IntParameterImage;

// A unit's display: a picture per value of a parameter with a text on top in the screen font,
// fully lit while the parameter is 1 and dimmed otherwise. Clicks on the text and the wheel
// go to the owner's hooks.
class IntParameterSwitchableScreen : public CompositeComponent
{
public:
    static constexpr float dimmedAlpha = 77.0f / 255.0f;

    IntParameterSwitchableScreen(const juce::String& folder, model::NumericalParameter<int>& parameter,
                                 std::vector<juce::String> screenImages, const juce::String& labelText);
    ~IntParameterSwitchableScreen() override;

    void setLabelText(const juce::String& text, juce::NotificationType notification);
    ClickableLabel& getLabel() { return label; }

    std::function<void()> onClick;
    std::function<void(const juce::MouseWheelDetails&)> onWheel;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void updateLook();

    juce::Font screenFont;
    ClickableLabel label;
    model::NumericalParameter<int>& parameter;
    common::ObserverFunction<model::ParameterValueChangedEvent> observer;
};
} // namespace gui
