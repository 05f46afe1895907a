// JSON from outside (the launcher configuration, the instance channel's messages, the partner's
// product feed) as they read it: every integer the reading gives must be one the text holds,
// never one that a number beyond 64 bits wrapped round to.
#include "FuzzInput.h"

#include "common/JsonReading.h"

namespace
{
void checkIntegers(const juce::var& value, const juce::String& text, int depth)
{
    if (depth > common::defaultJsonNesting)
        __builtin_trap(); // deeper than the reading allows
    if (value.isInt() || value.isInt64())
    {
        if (!text.contains(juce::String((juce::int64) value)))
            __builtin_trap();
        return;
    }
    if (auto* array = value.getArray())
        for (const auto& element : *array)
            checkIntegers(element, text, depth + 1);
    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            checkIntegers(property.value, text, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers bound their input well below this.
    if (size > 4096)
        return 0;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) size);
    juce::var parsed;
    if (common::parseJson(text, parsed).wasOk())
        checkIntegers(parsed, text, 0);
    return 0;
}
