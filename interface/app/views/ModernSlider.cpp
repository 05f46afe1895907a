/*
 * Configures a rotary knob without a text box, with range and drag behaviour chosen by type; an
 * unknown type keeps the framework's default range.
 */
#include "views/ModernSlider.h"

ModernSlider::ModernSlider(const juce::String& componentName, int knobType)
    : juce::Slider(componentName), type(knobType)
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    getProperties().set("style", type);
    switch (type)
    {
        case pan:
            setRange(0.0, 1.0, 0.0);
            break;
        case level:
            setRange(-128.0, 0.0, 0.0);
            // Halfway along the travel is 0.5^(1/4) = 0.84 of the range, about -20.4 dB.
            setSkewFactor(4.0, false);
            setSliderSnapsToMousePosition(false);
            break;
        case trim:
            setRange(-6.0, 6.0, 0.0);
            setSliderSnapsToMousePosition(false);
            break;
        default:
            break;
    }
}
