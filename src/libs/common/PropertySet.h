#pragma once

#include "common/Property.h"
#include "common/PropertyChangeEvent.h"
#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace common
{
// The named properties of one owner (a cabinet record, the preferences, the directory
// settings). Observers of the set hear every change of its properties. The set does not
// own its properties; whichever of the two goes first, the other forgets it.
//
// Text form, one "property" element per property in ascending order of the names:
//   <properties>
//   <property name="rememberMe" defined="1" type="bool">1</property>
//   <property name="userIRsFolder" defined="0" type="vq::String"/></properties>
// A value holding "<", or only white space, is written in a CDATA section; names, type
// texts and other values are XML-escaped. Files from before the escaping still read.
class PropertySet : public Subject<PropertyChangeEvent>
{
public:
    PropertySet() = default;
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;
    ~PropertySet();

    // Adds the property under the name and makes this its set; a name already present keeps
    // its first property. Returns whether the property was added.
    bool addProperty(const juce::String& name, Property* property);
    // The property under the name, or null.
    Property* getProperty(const juce::String& name) const;
    const std::map<juce::String, Property*>& getProperties() const { return properties; }

    juce::String toXmlText() const;
    // Reads values into the properties already added: a "property" element with defined="1"
    // sets its property from its text, any other value of "defined" makes the property
    // undefined (keeping its value). Unknown names and other elements are skipped. False
    // for an empty or malformed text, or when a property rejects its text (the properties
    // read before keep their new values). Raises no change events.
    bool fromXmlText(const juce::String& text);
    // The text form as an element; an element named "empty" if it does not parse.
    std::unique_ptr<juce::XmlElement> toXmlElement() const;
    bool fromXmlElement(const juce::XmlElement& element);

    // Escapes text for an XML attribute value or element content.
    static juce::String escapeXml(const juce::String& text);
    // Older writers left "&" unescaped; outside CDATA sections, every "&" that does not
    // begin a character or entity reference is made "&amp;" so such text parses as meant.
    static juce::String repairStrayAmpersands(const juce::String& text);

private:
    friend class Property;
    void forgetProperty(Property* property);

    std::map<juce::String, Property*> properties;
};
} // namespace common
