#pragma once

#include "common/Subject.h"
#include "common/URIInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ecosystem
{
class Cabinet;
class Microphone;
} // namespace ecosystem

namespace ecosystemgui
{
// The cabinet views' access to the cabinet a unit plays and its two microphones: read and
// change them, step through the cabinets the user's filters let through, and hear of changes.
// Implemented once per connected unit. Cabinets and microphones are the libraries' objects,
// never owned by the caller. Message thread only, events included.
//
// Observers attach to the subjects and then read the current cabinet and microphones; lists
// of cabinets are read after a CabinetFilterChanged of 1. Stepping asks for the next or
// previous cabinet (or microphone) and selects it.
class CabinetHandler
{
public:
    // The current cabinet changed (also to none), or a failed preview was undone.
    struct CabinetChangedEvent
    {
        CabinetHandler* handler = nullptr;
    };

    struct MicrophoneChangedEvent
    {
        CabinetHandler* handler = nullptr;
        int index = 0; // the microphone index that changed, 0 or 1
    };

    // A filtering pass over the cabinet list started (Started) or finished (Finished); the
    // filtered list can be read after Finished.
    struct CabinetFilterChanged
    {
        enum
        {
            Started = 0,
            Finished = 1
        };
        int state = Started;
    };

    using CabinetList = std::vector<ecosystem::Cabinet*>;

    // Where a cabinet lives (the cabinet's "location").
    enum Location
    {
        NoLocation = 0,
        OnUnit = 1,
        OnComputer = 2,
        InStore = 3
    };

    virtual ~CabinetHandler() = default;

    // The cabinet the unit plays or previews now; null when there is none.
    virtual ecosystem::Cabinet* getCurrentCabinet() = 0;
    // The next cabinet after the current one (after the first when there is none) in the
    // library's order, wrapping around, among those that are ready, located and pass the
    // filters; the starting cabinet when none does; null for an empty library. Selects nothing.
    virtual ecosystem::Cabinet* getNextCabinet() = 0;
    virtual ecosystem::Cabinet* getPreviousCabinet() = 0;
    virtual ecosystem::Cabinet* getCabinetByName(const juce::String& name) = 0;
    virtual void selectCabinetById(int id) = 0;
    // Makes the cabinet current: one on the unit is selected there, one on the computer or in
    // the store is previewed on the unit; the microphones follow. The current one again does
    // nothing.
    virtual void selectCabinet(ecosystem::Cabinet* cabinet) = 0;
    virtual bool hasCurrentCabinet() = 0;
    // Only a move from the computer to the unit: with OnUnit and a current cabinet on the
    // computer, sends it to the unit and returns true; false, sending nothing, otherwise.
    virtual bool moveCurrentCabinetTo(int location) = 0;
    virtual common::URIInfo getImageURI(const ecosystem::Cabinet& cabinet, int imageKind) = 0;
    // The cabinets passing the user's filters, in the library's order; waits up to 5000 ms for
    // a running filtering pass, empty when it has not ended by then.
    virtual CabinetList getFilteredCabinets() = 0;
    // Always 2.
    virtual int getMicrophoneCount() = 0;
    // The current microphone of the index (0 or 1); null before the first cabinet.
    virtual const ecosystem::Microphone* getMicrophone(int index) = 0;
    // The one after the current one in the current cabinet's list, wrapping; selects nothing.
    virtual const ecosystem::Microphone* getNextMicrophone(int index) = 0;
    virtual const ecosystem::Microphone* getPreviousMicrophone(int index) = 0;
    // Makes the microphone current for the index and has the unit play it.
    virtual void setMicrophone(const ecosystem::Microphone* microphone, int index) = 0;
    // The names of the current cabinet's microphones in list order; empty without a cabinet.
    virtual juce::StringArray getMicrophoneNames() = 0;
    virtual common::Subject<CabinetChangedEvent>& getCabinetChangedSubject() = 0;
    virtual common::Subject<MicrophoneChangedEvent>& getMicrophoneChangedSubject() = 0;
    virtual common::Subject<CabinetFilterChanged>& getCabinetFilterChangedSubject() = 0;

    // "Ready" and "located" as the stepping reads them.
    static bool isReady(const ecosystem::Cabinet& cabinet);
    static bool isLocated(const ecosystem::Cabinet& cabinet);
};
} // namespace ecosystemgui
