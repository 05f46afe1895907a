/*
 * Converts between MIDI values and percent through two tables filled once in the constructor, so
 * each conversion is a lookup. As 128 values share 101 percents, a round trip can shift a value: 2
 * shows as 2, which reads back as 3.
 */
#include "common/MidiPercentConverter.h"

namespace common
{
namespace
{
// numerator / denominator to the nearest integer, halves upward (non-negative operands).
int roundedQuotient(int numerator, int denominator)
{
    // Adding half the denominator before the truncating division rounds: 50 percent gives 6350 /
    // 100, computed as 12800 / 200 = 64.
    return (2 * numerator + denominator) / (2 * denominator);
}
} // namespace

MidiPercentConverter::MidiPercentConverter()
{
    for (int v = 0; v < 128; ++v)
        valueToPercent[static_cast<size_t>(v)] = roundedQuotient(v * 100, 127);
    for (int p = 0; p <= 100; ++p)
        percentToValue[static_cast<size_t>(p)] = roundedQuotient(p * 127, 100);
}

juce::String MidiPercentConverter::toText(int value) const
{
    return juce::String(valueToPercent[uiconverter::tableIndex<128>(value)]);
}

UIConverter<int>::FromTextResult MidiPercentConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    result.ok = true;
    result.value = percentToValue[uiconverter::tableIndex<101>(number)];
    return result;
}
} // namespace common
