#include "common/PercentConverter.h"

#include <cmath>

namespace common
{
namespace
{
// Nearest integer of a float, an exact half going to the even neighbour; quotients beyond
// the 32-bit range are limited to it.
int roundHalfToEven(float value)
{
    const double limited =
        juce::jlimit(static_cast<double>(std::numeric_limits<int>::min()),
                     static_cast<double>(std::numeric_limits<int>::max()), static_cast<double>(value));
    return uiconverter::limitToInt(static_cast<juce::int64>(std::nearbyint(limited)));
}
} // namespace

void PercentConverter::configure(const juce::String& xmlText)
{
    auto settings = uiconverter::parseSettings(xmlText);
    value0 = uiconverter::readIntegerSetting(settings.get(), "value0");
    value100 = uiconverter::readIntegerSetting(settings.get(), "value100");
}

juce::String PercentConverter::toText(int value) const
{
    // An empty range has no percentages: everything shows as 0 rather than dividing by zero.
    const auto range = static_cast<juce::int64>(value100) - value0;
    if (range == 0)
        return "0";
    const auto scaled = (static_cast<juce::int64>(value) - value0) * 100;
    return juce::String(roundHalfToEven(static_cast<float>(scaled) / static_cast<float>(range)));
}

UIConverter<int>::FromTextResult PercentConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    const auto range = static_cast<juce::int64>(value100) - value0;
    const auto value = static_cast<juce::int64>(value0) +
                       roundHalfToEven(static_cast<float>(static_cast<juce::int64>(number) * range) / 100.0f);
    result.ok = true;
    result.value = uiconverter::limitToInt(value);
    return result;
}
} // namespace common
