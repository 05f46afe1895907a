#pragma once

#include "ecosystem/Instrument.h"

#include <vector>

namespace ecosystem
{
// The instruments cabinets are made for (service "ecosystem::InstrumentLibrary"). Lookups
// never return null: what is not found is the undefined instrument (id -1).
class InstrumentLibrary
{
public:
    virtual ~InstrumentLibrary() = default;
    virtual std::vector<const Instrument*> getInstruments() const = 0;
    virtual const Instrument& getInstrumentById(int id) const = 0;
    // The name compares exactly (case matters).
    virtual const Instrument& getInstrumentByName(const juce::String& name) const = 0;
};
} // namespace ecosystem
