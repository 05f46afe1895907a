/*
 * Maps between a stored level and its shown text by an offset from the XML settings, computing in
 * 64 bits so that neither direction overflows.
 */
#include "common/dBConverter.h"

namespace common
{
void dBConverter::configure(const juce::String& xmlText)
{
    auto settings = uiconverter::parseSettings(xmlText);
    offset = uiconverter::readIntegerSetting(settings.get(), "offset");
}

juce::String dBConverter::toText(int value) const
{
    return juce::String(static_cast<juce::int64>(value) - offset);
}

UIConverter<int>::FromTextResult dBConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    const auto value = static_cast<juce::int64>(number) + offset;
    // Offset 10 and typed 5 give 15; a sum that limitToInt changes is refused and value stays 0.
    result.ok = value == uiconverter::limitToInt(value);
    result.value = result.ok ? static_cast<int>(value) : 0;
    return result;
}
} // namespace common
