#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"

namespace ecosystem
{
// A cabinet size that cabinets refer to by id: "id" ("Id") and "name" ("vq::String").
class CabinetSize : public common::PropertySet
{
public:
    // Both properties defined.
    CabinetSize(int id, const juce::String& name);

    int getId() const { return id.getValue(); }
    const juce::String& getName() const { return name.getValue(); }

    common::PropertyImpl<int> id;
    common::PropertyImpl<juce::String> name;
};
} // namespace ecosystem
