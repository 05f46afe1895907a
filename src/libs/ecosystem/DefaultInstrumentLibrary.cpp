/*
 * Builds two fixed instruments in the constructor and answers lookups by a linear search over
 * them. A failed lookup returns the undefined member by reference, so callers get an object in
 * either case and need no null check.
 */
#include "ecosystem/DefaultInstrumentLibrary.h"

namespace ecosystem
{
DefaultInstrumentLibrary& DefaultInstrumentLibrary::getInstance()
{
    static DefaultInstrumentLibrary library;
    return library;
}

DefaultInstrumentLibrary::DefaultInstrumentLibrary()
{
    instruments.push_back(std::make_unique<Instrument>(0, "Guitar"));
    instruments.push_back(std::make_unique<Instrument>(1, "Bass"));
}

DefaultInstrumentLibrary::~DefaultInstrumentLibrary() = default;

std::vector<const Instrument*> DefaultInstrumentLibrary::getInstruments() const
{
    std::vector<const Instrument*> list;
    for (const auto& instrument : instruments)
        list.push_back(instrument.get());
    return list;
}

const Instrument& DefaultInstrumentLibrary::getInstrumentById(int id) const
{
    for (const auto& instrument : instruments)
        if (instrument->getId() == id)
            return *instrument;
    // This is a member, not a temporary, so the returned reference stays good as long as the
    // library does.
    return undefined;
}

const Instrument& DefaultInstrumentLibrary::getInstrumentByName(const juce::String& name) const
{
    for (const auto& instrument : instruments)
        if (instrument->getName() == name)
            return *instrument;
    return undefined;
}
} // namespace ecosystem
