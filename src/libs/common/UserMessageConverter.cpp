/*
 * Turns a number into the library text for "Item" and that number.
 */
#include "common/UserMessageConverter.h"

namespace common
{
void UserMessageConverter::configure(const juce::String& xmlText)
{
    auto settings = uiconverter::parseSettings(xmlText);
    // Null settings give an empty scope: 3 then reads "Item3".
    scope = UserMessageScope(settings != nullptr ? settings->getStringAttribute("context") : juce::String());
}

juce::String UserMessageConverter::toText(int value) const
{
    return scope.getString("Item" + juce::String(value));
}
} // namespace common
