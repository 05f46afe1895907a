#pragma once

#include "model/ParameterSetTemplateLibrary.h"

#include <map>
#include <memory>

namespace model
{
// Templates kept by their "type" attribute, filled from the application's resources.
class DefaultParameterSetTemplateLibrary : public ParameterSetTemplateLibrary
{
public:
    const juce::XmlElement* getTemplate(const juce::String& type) const override;
    bool hasTemplate(const juce::String& type) const override;

    // Adds every resource entry matching the pattern, in the order the store lists them.
    // Stops at the first entry that is not XML and returns false; entries before it stay.
    bool addTemplatesFromFile(const juce::String& resourcePattern);
    // Adds a copy of the element under its "type"; a type already present keeps its template.
    // Returns whether the element was added.
    bool addTemplate(const juce::XmlElement& element);

    size_t size() const { return templates.size(); }

private:
    struct Entry
    {
        juce::String type;
        std::unique_ptr<juce::XmlElement> element;
    };
    std::map<juce::String, Entry> templates;
};
} // namespace model
