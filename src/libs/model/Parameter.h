#pragma once

#include "model/InitializationContext.h"
#include "model/ParameterValue.h"
#include "model/ParameterValueChangedEvent.h"

#include "common/LocalizedText.h"
#include "common/Subject.h"
#include "common/UIConverterDescription.h"

namespace model
{
// A named, typed, observable value of a model. Read from a template's "parameter" element;
// every change of the value raises ParameterValueChangedEvent. Message thread only.
class Parameter : public common::Subject<ParameterValueChangedEvent>
{
public:
    Parameter() = default;
    Parameter(const juce::String& name, const juce::String& type, const juce::String& unit);
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    virtual const ParameterValue& getParameterValue() const = 0;
    virtual ParameterValue& getParameterValue() = 0;
    // Copies the value and announces it when it changed.
    virtual void setValue(const ParameterValue& value);
    virtual void readValueXml(const juce::XmlElement& element, InitializationContext& context) = 0;
    // Copies the value without announcing it; returns whether it changed.
    virtual bool assignValue(const ParameterValue& value) = 0;
    virtual void notifyChanged();

    const juce::String& getName() const { return name; }
    const juce::String& getType() const { return type; }
    const juce::String& getUnit() const { return unit; }
    const common::UIConverterDescription& getConverterDescription() const { return converterDescription; }
    const common::LocalizedText& getLabel() const { return label; }
    const common::LocalizedText& getTooltip() const { return tooltip; }
    const common::LocalizedText& getHelp() const { return help; }

    juce::String toString() const { return getParameterValue().toString(); }
    // Sets the value from its text form; a text the value cannot take leaves it unchanged.
    juce::Result setFromString(const juce::String& text);
    // Reads the template element: name, type, unit, converter, texts, then the value.
    void readXml(const juce::XmlElement& element, InitializationContext& context);

private:
    juce::String name;
    juce::String type;
    juce::String unit;
    common::UIConverterDescription converterDescription;
    common::LocalizedText label;
    common::LocalizedText tooltip;
    common::LocalizedText help;
};

// Reads the first "label", "tooltip" and "help" children of an element into the texts;
// shared by parameters and parameter sets.
void readLocalizedTexts(const juce::XmlElement& element, common::LocalizedText& label, common::LocalizedText& tooltip,
                        common::LocalizedText& help);
} // namespace model
