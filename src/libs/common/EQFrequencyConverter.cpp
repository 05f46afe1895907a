/*
 * Converts a control value from 0 to 127 into a frequency text, from half of base to twice base,
 * and typed text back into a value. The table holds the number toText shows for each value, and
 * fromText returns the index of the nearest entry, so typed input is matched against displayed
 * frequencies. A changed base therefore needs buildTable again, as configure does.
 */
#include "common/EQFrequencyConverter.h"

#include <cmath>

namespace common
{
EQFrequencyConverter::EQFrequencyConverter()
{
    buildTable();
}

void EQFrequencyConverter::configure(const juce::String& xmlText)
{
    auto settings = uiconverter::parseSettings(xmlText);
    base = uiconverter::readIntegerSetting(settings.get(), "base");
    buildTable();
}

void EQFrequencyConverter::buildTable()
{
    for (int i = 0; i < 128; ++i)
        table[static_cast<size_t>(i)] = toText(i).getIntValue();
}

juce::String EQFrequencyConverter::toText(int value) const
{
    float frequency = static_cast<float>(base);
    // The formula's midpoint is 63.5, so 64 would give about 1.0055 times base; the exception
    // makes it exactly base.
    if (value != 64)
        frequency = static_cast<float>(std::pow(2.0, (value / 127.0 - 0.5) * 2.0) * base);

    // Above 1 kHz the display drops digits that the unit cannot resolve anyway.
    double shown = frequency;
    // For example, 12345 is shown as 12300 and 1234 as 1230.
    if (frequency >= 10000.0f)
        shown = std::floor(frequency / 100.0f) * 100.0;
    else if (frequency >= 1000.0f)
        shown = std::floor(frequency / 10.0f) * 10.0;

    if (!std::isfinite(shown))
        shown = 0.0;
    const auto whole =
        static_cast<juce::int64>(juce::jlimit(-1.0e15, 1.0e15, shown)); // toward zero; the limit keeps the cast defined
    return juce::String(static_cast<unsigned int>(static_cast<juce::uint16>(whole)));
}

UIConverter<int>::FromTextResult EQFrequencyConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    result.ok = true;
    result.value = uiconverter::nearestIndex(table, number);
    return result;
}
} // namespace common
