/*
 * Handles copying, leaving the set and change events for a property; the set pointer is never
 * copied, so a copy starts outside any set.
 */
#include "common/Property.h"

#include "common/PropertySet.h"

namespace common
{
Property::Property(const Property& other) : type(other.type), defined(other.defined) {}

Property& Property::operator=(const Property& other)
{
    // The target stays in its own set, which is not notified.
    type = other.type;
    defined = other.defined;
    return *this;
}

Property::~Property()
{
    if (set != nullptr)
        set->forgetProperty(this);
}

void Property::copyFrom(const Property& other, bool notify)
{
    // Copies the flag alone; the value is left to overrides.
    defined = other.defined;
    if (notify)
        notifyChanged();
}

void Property::notifyChanged()
{
    if (set != nullptr)
        set->notify(PropertyChangeEvent{this});
}
} // namespace common
