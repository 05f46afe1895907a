#pragma once

#include "common/ConfigurationNeedUpdateEvent.h"
#include "common/ConfigurationResetEvent.h"
#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace common
{
// The program's settings in memory as named sections (service "common::Configuration").
// A section is an element <section name="..."> whose children are entries
// <value name="...">, each holding one element with the stored value (a property set, a
// window's bounds...). Every user owns one section. Observers hear a
// ConfigurationResetEvent after the settings were loaded and a ConfigurationNeedUpdateEvent
// before they are copied out for saving. Lives on the message thread.
class Configuration : public Subject<ConfigurationResetEvent>, public Subject<ConfigurationNeedUpdateEvent>
{
public:
    explicit Configuration(const juce::String& name);
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    virtual ~Configuration();

    // Writes the settings to their store; false when that fails.
    virtual bool save() = 0;

    using Subject<ConfigurationResetEvent>::addObserver;
    using Subject<ConfigurationNeedUpdateEvent>::addObserver;
    using Subject<ConfigurationResetEvent>::removeObserver;
    using Subject<ConfigurationNeedUpdateEvent>::removeObserver;
    Subject<ConfigurationResetEvent>& getResetSubject() { return *this; }
    Subject<ConfigurationNeedUpdateEvent>& getNeedUpdateSubject() { return *this; }

    // The tag name of the XML root.
    const juce::String& getName() const { return name; }

    bool hasSection(const juce::String& sectionName) const;
    // The section, or null when there is none.
    juce::XmlElement* getSection(const juce::String& sectionName) const;
    // The section, created empty when missing.
    juce::XmlElement& getOrCreateSection(const juce::String& sectionName);
    juce::StringArray getSectionNames() const;

    // Text-valued entries: the text content of the section's <value name="key"> element.
    // The default when the section, the entry or its text is missing or empty.
    juce::String getSectionEntry(const juce::String& sectionName, const juce::String& key,
                                 const juce::String& defaultText) const;
    // Makes the text the entry's only content (the section and the entry are created when
    // missing).
    void setSectionEntry(const juce::String& sectionName, const juce::String& key, const juce::String& text);

    // Replaces all sections with copies of the element's "section" children (the first of
    // two with the same name wins) and raises the reset event. False, changing nothing and
    // raising nothing, when the element's tag is not this configuration's name.
    bool fromXml(const juce::XmlElement& element);
    // Raises the need-update event, then returns a copy of everything, sections in
    // ascending order of their names.
    std::unique_ptr<juce::XmlElement> toXml();
    void clear();

private:
    juce::String name;
    std::map<juce::String, std::unique_ptr<juce::XmlElement>> sections;
};

// Entry helpers for a section element.
// The entry of that name (any child whose "name" attribute matches); a new "value" entry is
// appended when there is none.
juce::XmlElement& getOrCreateEntry(juce::XmlElement& section, const juce::String& entryName);
// Replaces the entry's content with a copy of the element; the entry keeps its place.
void setEntryElement(juce::XmlElement& section, const juce::String& entryName, const juce::XmlElement& element);
// A copy of the entry's first child element; the default when the entry is missing or empty.
std::unique_ptr<juce::XmlElement> getEntryElement(const juce::XmlElement& section, const juce::String& entryName,
                                                  std::unique_ptr<juce::XmlElement> defaultElement);
bool hasEntry(const juce::XmlElement& section, const juce::String& entryName);
// The entry, or null.
juce::XmlElement* findEntry(const juce::XmlElement& section, const juce::String& entryName);
// The section's "name" attribute, empty when missing.
juce::String getSectionName(const juce::XmlElement& section);
// A new section as a deep copy of the element.
std::unique_ptr<juce::XmlElement> copySection(const juce::XmlElement& section);
} // namespace common
