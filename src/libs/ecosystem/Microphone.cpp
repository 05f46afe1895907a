/*
 * Ties the four fields to named, typed properties of the set, and converts the type property to
 * and from a decimal number.
 */
#include "ecosystem/Microphone.h"

#include "common/TextConversions.h"

namespace ecosystem
{
Microphone::Microphone(int newId, const juce::String& newName, const juce::String& newAlias, Type newType)
{
    addProperty("id", &id);
    id.setType("Id");
    addProperty("name", &name);
    name.setType("vq::String");
    addProperty("alias", &alias);
    alias.setType("vq::String");
    addProperty("type", &type);
    type.setType("Type");
    id.setValue(newId);
    name.setValue(newName);
    alias.setValue(newAlias);
    type.setValue(newType);
}
} // namespace ecosystem

template <> juce::String common::PropertyImpl<ecosystem::Microphone::Type>::toString() const
{
    return juce::String(value.value);
}

// The Type constructor folds numbers outside 0 to 2 into 3, so "7" reads as 3 and is written back
// as "3".
template <> bool common::PropertyImpl<ecosystem::Microphone::Type>::fromString(const juce::String& text)
{
    bool ok = false;
    const int number = common::fromString<int>(text, &ok);
    if (!ok)
        return false;
    value = ecosystem::Microphone::Type(number);
    setDefined(true);
    return true;
}
