#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"

namespace ecosystem
{
// The instrument a cabinet is made for: "id" ("Id") and "name" ("vq::String").
class Instrument : public common::PropertySet
{
public:
    // The undefined instrument: id -1, empty name.
    Instrument();
    // Both properties defined.
    Instrument(int id, const juce::String& name);

    int getId() const { return id.getValue(); }
    const juce::String& getName() const { return name.getValue(); }

    common::PropertyImpl<int> id;
    common::PropertyImpl<juce::String> name;

private:
    void addProperties();
};
} // namespace ecosystem
