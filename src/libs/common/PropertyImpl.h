#pragma once

#include "common/Logger.h"
#include "common/Property.h"

namespace common
{
// A property holding a value of type T. This library gives the text forms of bool ("1" or
// "0"), int (decimal) and juce::String (the text itself); other libraries specialise
// toString and fromString (and isSerializable) for their own value types.
template <typename T> class PropertyImpl : public Property
{
public:
    using ValueType = T;

    PropertyImpl() = default;

    const T& getValue() const { return value; }
    // Stores the value, marks the property defined and tells the set's observers before
    // returning.
    void setValue(const T& newValue)
    {
        value = newValue;
        setDefined(true);
        notifyChanged();
    }

    juce::String toString() const override;
    bool fromString(const juce::String& text) override;

    void copyFrom(const Property& other, bool notify) override
    {
        auto* same = dynamic_cast<const PropertyImpl<T>*>(&other);
        if (same == nullptr)
        {
            VQ_LOG_WARNING("Property of another value type not copied");
            return;
        }
        if (same->isDefined())
            value = same->value;
        Property::copyFrom(other, notify);
    }

private:
    T value{};
};

template <> juce::String PropertyImpl<bool>::toString() const;
template <> bool PropertyImpl<bool>::fromString(const juce::String& text);
template <> juce::String PropertyImpl<int>::toString() const;
template <> bool PropertyImpl<int>::fromString(const juce::String& text);
template <> juce::String PropertyImpl<juce::String>::toString() const;
template <> bool PropertyImpl<juce::String>::fromString(const juce::String& text);
} // namespace common
