/*
 * Converts between an int and its text moved by a configured shift, computing in 64 bits so that
 * neither direction overflows.
 */
#include "common/ShiftedValueConverter.h"

namespace common
{
void ShiftedValueConverter::configure(const juce::String& xmlText)
{
    auto settings = uiconverter::parseSettings(xmlText);
    shift = uiconverter::readIntegerSetting(settings.get(), "shift");
}

juce::String ShiftedValueConverter::toText(int value) const
{
    return juce::String(static_cast<juce::int64>(value) + shift);
}

UIConverter<int>::FromTextResult ShiftedValueConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    const auto value = static_cast<juce::int64>(number) - shift;
    // Rejects results outside int: with shift 1, typing 1 gives 0, but -2147483648 would need
    // -2147483649.
    result.ok = value == uiconverter::limitToInt(value);
    result.value = result.ok ? static_cast<int>(value) : 0;
    return result;
}
} // namespace common
