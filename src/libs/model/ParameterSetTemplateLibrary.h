#pragma once

#include <juce_core/juce_core.h>

namespace model
{
// Reusable parameter-set templates by type name, instantiated by "parameter-set" elements
// that carry a "template" attribute.
class ParameterSetTemplateLibrary
{
public:
    virtual ~ParameterSetTemplateLibrary() = default;
    // The template element, null when none has that type.
    virtual const juce::XmlElement* getTemplate(const juce::String& type) const = 0;
    virtual bool hasTemplate(const juce::String& type) const = 0;
};
} // namespace model
