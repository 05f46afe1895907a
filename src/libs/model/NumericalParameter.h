#pragma once

#include "model/NumericalParameterValue.h"
#include "model/Parameter.h"

#include <type_traits>

namespace model
{
// A number with the range and default its template gives. The range is a description for
// widgets and the unit binding: the parameter stores whatever it is set to, because a unit
// may report any value and the model must show what the unit holds. Input from files is
// limited to the range by its reader (ParameterSetReader).
template <typename T> class NumericalParameter : public Parameter
{
public:
    NumericalParameter() = default;
    NumericalParameter(const juce::String& name, const juce::String& type, const juce::String& unit)
        : Parameter(name, type, unit)
    {
    }

    const ParameterValue& getParameterValue() const override { return value; }
    ParameterValue& getParameterValue() override { return value; }

    using Parameter::setValue;
    virtual void setValue(T newValue)
    {
        if (value.set(newValue))
            notifyChanged();
    }

    bool assignValue(const ParameterValue& other) override
    {
        if (auto* numerical = dynamic_cast<const NumericalParameterValue<T>*>(&other))
            return value.set(numerical->get());
        return false;
    }

    // "min", "max", "default" and "value"; an attribute that is absent or not a number reads
    // as the largest value. Without "default" the default is (max - min) / 2.
    void readValueXml(const juce::XmlElement& element, InitializationContext&) override
    {
        bool minOk = false, maxOk = false;
        minimum = readAttribute(element, "min", &minOk);
        maximum = readAttribute(element, "max", &maxOk);
        rangeKnown = minOk && maxOk;
        if (element.hasAttribute("default"))
            defaultValue = readAttribute(element, "default", nullptr);
        else
            defaultValue = halfRange(minimum, maximum);
        setValue(element.hasAttribute("value") ? readAttribute(element, "value", nullptr) : defaultValue);
    }

    T getValue() const { return value.get(); }
    T getMin() const { return minimum; }
    T getMax() const { return maximum; }
    T getDefault() const { return defaultValue; }
    // Whether both ends of the range were given (by the template or setRange).
    bool hasRange() const { return rangeKnown && minimum <= maximum; }

    void setRange(T min, T max)
    {
        minimum = min;
        maximum = max;
        rangeKnown = true;
    }
    void setDefault(T v) { defaultValue = v; }

    // The value limited to the range; unchanged when no range is known.
    T limitToRange(T v) const { return hasRange() ? juce::jlimit(minimum, maximum, v) : v; }

private:
    static T readAttribute(const juce::XmlElement& element, const char* attribute, bool* ok)
    {
        bool parsed = false;
        T result = std::numeric_limits<T>::max();
        if (element.hasAttribute(attribute))
            result = common::fromString<T>(element.getStringAttribute(attribute), &parsed);
        if (!parsed)
            result = std::numeric_limits<T>::max();
        if (ok != nullptr)
            *ok = parsed;
        return result;
    }

    // Half the width of the range (not the midpoint), computed wide so that no range overflows.
    static T halfRange(T min, T max)
    {
        if constexpr (std::is_integral_v<T>)
        {
            const auto whole = (static_cast<juce::int64>(max) - static_cast<juce::int64>(min)) / 2;
            return static_cast<T>(
                juce::jlimit<juce::int64>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), whole));
        }
        else
        {
            return static_cast<T>((static_cast<double>(max) - static_cast<double>(min)) / 2);
        }
    }

    NumericalParameterValue<T> value;
    T minimum{};
    T maximum{};
    T defaultValue{};
    bool rangeKnown = false;
};
} // namespace model
