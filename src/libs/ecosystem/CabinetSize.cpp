/*
 * Registers both properties under their names and types, then gives them the values passed to the
 * constructor.
 */
#include "ecosystem/CabinetSize.h"

namespace ecosystem
{
CabinetSize::CabinetSize(int newId, const juce::String& newName)
{
    id.setValue(-1);
    id.setUndefined();
    addProperty("id", &id);
    id.setType("Id");
    addProperty("name", &name);
    name.setType("vq::String");
    id.setValue(newId);
    name.setValue(newName);
}
} // namespace ecosystem
