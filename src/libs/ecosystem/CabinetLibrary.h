#pragma once

#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <list>

namespace ecosystem
{
class Cabinet;

// The cabinets the editor knows for one unit: those on the computer, in the unit and in the
// store, as one set sorted by name. Observers of the update subject hear when the set or a
// cabinet's downloads have changed; message thread.
class CabinetLibrary
{
public:
    struct LibraryUpdatedEvent
    {
        CabinetLibrary* library = nullptr;
    };

    virtual const std::list<Cabinet*>& getCabinets() const = 0;
    virtual Cabinet* getCabinetByName(const juce::String& name) const = 0;
    virtual Cabinet* getCabinetById(int id) const = 0;
    virtual common::Subject<LibraryUpdatedEvent>& getUpdateSubject() = 0;
    virtual ~CabinetLibrary() = default;
};
} // namespace ecosystem
