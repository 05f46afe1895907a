#pragma once

#include "gui/ClickableLabel.h"
#include "gui/CompositeComponent.h"
#include "model/NumericalParameter.h"

#include <map>

namespace gui
{
// A horizontal bar of clickable words, one per value of an integer parameter (which
// outlives it), laid out in ascending order of value from a fraction of the bar's width.
// A click writes the parameter; the item of the parameter's value is white, the others
// purple.
class IntParameterMenubar : public CompositeComponent
{
public:
    static constexpr juce::uint32 itemColour = 0xff746192;
    static constexpr int itemPadding = 50;

    explicit IntParameterMenubar(model::NumericalParameter<int>& parameter);
    ~IntParameterMenubar() override;

    void addItem(int value, const juce::String& text, const juce::String& tooltip);
    void setStartFraction(float fraction);
    void layoutItems();
    void updateSelection(int value);

    ClickableLabel* getItem(int value) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float startFraction = 0.0f;
    juce::Font itemFont;
    model::NumericalParameter<int>& parameter;
    std::map<int, ClickableLabel*> items;
    common::ObserverFunction<model::ParameterValueChangedEvent> observer;
};
} // namespace gui
