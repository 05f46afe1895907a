/*
 * Paints a lamp as a solid dot inside a radial glow, both in the colour the map holds for the
 * current state. The lookup method searches the map without changing it, while painting goes
 * through the subscript operator.
 */
#include "views/IndicatorLED.h"

IndicatorLED::IndicatorLED(const juce::String& componentName, std::map<int, juce::Colour> c)
    : juce::Component(componentName), colours(std::move(c))
{
}

juce::Colour IndicatorLED::getColourForState(int s) const
{
    const auto it = colours.find(s);
    return it != colours.end() ? it->second : juce::Colours::transparentBlack;
}

void IndicatorLED::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), c = juce::jmin(w, h);
    const auto colour = colours[state]; // an unknown state joins the map in transparent black
    const auto centre = getLocalBounds().getCentre().toFloat();

    g.setColour(colour);
    // Integer division: a shorter side of 20 gives a dot 6 pixels across.
    g.fillEllipse(juce::Rectangle<float>((float) (c / 3), (float) (c / 3)).withCentre(centre));

    g.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.5f), (float) w / 2.0f, (float) h / 2.0f,
                                           juce::Colours::transparentBlack, 0.0f, (float) h / 2.0f, true));
    g.fillRect(juce::Rectangle<float>((float) c, (float) c).withCentre(centre));
}
