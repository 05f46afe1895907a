/*
 * Turns slider travel into table levels and back by handing both conversions to LevelScale with
 * the fader's own copy of the table.
 */
#include "views/CustomScaledFader.h"

#include "KivoModel/LevelScale.h"

CustomScaledFader::CustomScaledFader(const juce::String& componentName) : juce::Slider(componentName) {}

void CustomScaledFader::setScale(const juce::Array<double>& table)
{
    scale = table;
    // The velocity offset shrinks as the table grows: 100 entries give 0.05. An empty table counts
    // as one entry, which avoids dividing by zero.
    setVelocityModeParameters(1.0, 1, 5.0 / juce::jmax(1, scale.size()), true,
                              juce::ModifierKeys::ctrlAltCommandModifiers);
}

double CustomScaledFader::proportionOfLengthToValue(double proportion)
{
    return LevelScale::levelAtProportion(scale, proportion);
}

double CustomScaledFader::valueToProportionOfLength(double value)
{
    return LevelScale::proportionOfLevel(scale, value);
}
