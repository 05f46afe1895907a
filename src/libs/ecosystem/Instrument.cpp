/*
 * Registers id and name with the property set before any constructor argument is stored, so a
 * default instrument keeps id -1, undefined.
 */
#include "ecosystem/Instrument.h"

namespace ecosystem
{
Instrument::Instrument()
{
    addProperties();
}

Instrument::Instrument(int newId, const juce::String& newName)
{
    addProperties();
    id.setValue(newId);
    name.setValue(newName);
}

void Instrument::addProperties()
{
    id.setValue(-1);
    id.setUndefined();
    addProperty("id", &id);
    id.setType("Id");
    addProperty("name", &name);
    name.setType("vq::String");
}
} // namespace ecosystem
