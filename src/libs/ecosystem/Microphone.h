#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"

#include <juce_core/juce_core.h>

namespace ecosystem
{
// A microphone that cabinets refer to by id or by alias. Its values are the properties of
// its set: "id" ("Id"), "name" and "alias" ("vq::String"), "type" ("Type").
class Microphone : public common::PropertySet
{
public:
    // The kind of microphone: 0, 1 or 2, and 3 for every other value.
    struct Type
    {
        Type() = default;
        explicit Type(int number) : value(number >= 0 && number <= 2 ? number : 3) {}
        int value = 0;
        bool operator==(const Type& other) const { return value == other.value; }
    };

    // All four properties defined.
    Microphone(int id, const juce::String& name, const juce::String& alias, Type type);

    int getId() const { return id.getValue(); }
    const juce::String& getName() const { return name.getValue(); }
    const juce::String& getAlias() const { return alias.getValue(); }
    Type getType() const { return type.getValue(); }

    common::PropertyImpl<int> id;
    common::PropertyImpl<juce::String> name;
    common::PropertyImpl<juce::String> alias;
    common::PropertyImpl<Type> type;
};
} // namespace ecosystem

template <> juce::String common::PropertyImpl<ecosystem::Microphone::Type>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Microphone::Type>::fromString(const juce::String& text);
