// Property-set XML as stored in preferences and configuration entries.
#include "FuzzInput.h"

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "common/TextConversions.h"

namespace
{
struct Properties
{
    Properties()
    {
        set.addProperty("flag", &flag);
        set.addProperty("count", &count);
        set.addProperty("text", &text);
        set.addProperty("other", &other);
    }
    common::PropertyImpl<bool> flag;
    common::PropertyImpl<int> count;
    common::PropertyImpl<juce::String> text;
    common::PropertyImpl<juce::String> other;
    common::PropertySet set;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Properties read;
    read.set.fromXmlText(common::fromUtf8Bytes(data, size));

    // Every value written must read back as it was.
    Properties written;
    written.text.setValue(common::fromUtf8Bytes(data, size));
    // Any code point, surrogates and values beyond Unicode included, from the first three bytes.
    if (size >= 3)
    {
        const auto c =
            (juce::juce_wchar)(((std::uint32_t) data[0] << 16 | (std::uint32_t) data[1] << 8 | data[2]) % 0x110010u);
        written.other.setValue("v" + juce::String::charToString(c == 0 ? 0x20 : c));
    }
    Properties back;
    if (!back.set.fromXmlText(written.set.toXmlText()))
        __builtin_trap();
    const auto expected = written.set.toXmlText();
    if (back.set.toXmlText() != expected)
        __builtin_trap();
    return 0;
}
