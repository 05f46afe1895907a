#pragma once

#include <juce_core/juce_core.h>

namespace common
{
class PropertySet;

// One typed, observable value with a defined flag and a text form. A property has no name
// of its own: it is known by the key under which it was added to its PropertySet, which
// then hears its changes. Properties are members of the set's owner.
class Property
{
public:
    Property() = default;
    // A copy takes the value, the type text and the defined flag, but belongs to no set:
    // the original's set does not know it.
    Property(const Property& other);
    Property& operator=(const Property& other);
    // Leaves its set, so that a set outliving it never reaches it.
    virtual ~Property();

    virtual juce::String toString() const = 0;
    // Sets the value from text and marks the property defined; returns whether the text was
    // accepted. Text that does not parse leaves the value and the flag as they were.
    virtual bool fromString(const juce::String& text) = 0;
    // Whether the value has a text form that belongs in the XML.
    virtual bool isSerializable() const { return true; }
    // Copies the defined flag and, when the other property is defined, its value (the
    // value types must match); raises a change event when notify is set.
    virtual void copyFrom(const Property& other, bool notify);

    bool isDefined() const { return defined; }
    void setDefined(bool isNowDefined) { defined = isNowDefined; }
    void setUndefined() { defined = false; }

    const juce::String& getType() const { return type; }
    void setType(const juce::String& newType) { type = newType; }

    PropertySet* getSet() const { return set; }
    void setSet(PropertySet* newSet) { set = newSet; }

    // Raises a PropertyChangeEvent for this property on its set; nothing without a set.
    void notifyChanged();

private:
    PropertySet* set = nullptr;
    juce::String type;
    bool defined = false;
};
} // namespace common
