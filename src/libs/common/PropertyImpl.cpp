#include "common/PropertyImpl.h"

#include <locale>
#include <sstream>

namespace common
{
namespace
{
// Reads the whole leading number as a standard stream does (leading blanks skipped, text
// after the number ignored); false when there is no number or it is out of range.
template <typename T> bool extract(const juce::String& text, T& result)
{
    std::istringstream in(text.toStdString());
    in.imbue(std::locale::classic());
    T parsed{};
    in >> parsed;
    if (in.fail())
        return false;
    result = parsed;
    return true;
}
} // namespace

template <> juce::String PropertyImpl<bool>::toString() const
{
    return value ? "1" : "0";
}

template <> bool PropertyImpl<bool>::fromString(const juce::String& text)
{
    // Booleans are stored as 1 or 0; words such as "true" are not accepted.
    if (!extract(text, value))
        return false;
    setDefined(true);
    return true;
}

template <> juce::String PropertyImpl<int>::toString() const
{
    return juce::String(value);
}

template <> bool PropertyImpl<int>::fromString(const juce::String& text)
{
    if (!extract(text, value))
        return false;
    setDefined(true);
    return true;
}

template <> juce::String PropertyImpl<juce::String>::toString() const
{
    return value;
}

template <> bool PropertyImpl<juce::String>::fromString(const juce::String& text)
{
    value = text;
    setDefined(true);
    return true;
}
} // namespace common
