#pragma once

#include "ecosystem/CabinetLibrary.h"
#include "ecosystemgui/CabinetFiltering.h"
#include "model/ParameterValueChangedEvent.h"

#include "common/Subject.h"

#include <functional>
#include <memory>

namespace model
{
class ParameterSet;
template <typename T> class NumericalParameter;
class StringParameter;
} // namespace model

namespace remote
{
// The cabinet browser's filters of one unit session, kept in step with the session model's
// "cabinet-handler/computer", "cabinet-handler/calvora", "cabinet-handler/store" (1: show the
// cabinets of that place) and "cabinet-handler/search-text": any change of them puts the new
// filters in place and filters the library's whole list again, as does every update of the
// library. A parameter the session model lacks counts as 1 (or as an empty text). Message thread.
class CabinetFilterSettings
{
public:
    // sessionRoot may be null (no session model): every place shown, no search text.
    CabinetFilterSettings(model::ParameterSet* sessionRoot, ecosystem::CabinetLibrary& library);
    ~CabinetFilterSettings();
    CabinetFilterSettings(const CabinetFilterSettings&) = delete;
    CabinetFilterSettings& operator=(const CabinetFilterSettings&) = delete;

    bool accepts(const ecosystem::Cabinet& cabinet) const { return filtering.accepts(cabinet); }
    ecosystemgui::CabinetFiltering::CabinetList getFilteredCabinets(int timeoutMs)
    {
        return filtering.getFilteredCabinets(timeoutMs);
    }

    bool showsUnit() const { return unit; }
    bool showsComputer() const { return computer; }
    bool showsStore() const { return store; }

    // Run when a pass starts (on the message thread, inside apply or an update) and when the
    // latest pass has finished.
    std::function<void()> onStarted;
    std::function<void()> onFinished;

    // Reads the parameters, puts the filters in place and filters the library again.
    void apply();

private:
    bool flag(model::NumericalParameter<int>* parameter) const;

    bool unit = true;
    bool computer = true;
    bool store = true;
    model::NumericalParameter<int>* computerParameter = nullptr;
    model::NumericalParameter<int>* unitParameter = nullptr;
    model::NumericalParameter<int>* storeParameter = nullptr;
    model::StringParameter* searchText = nullptr;
    ecosystem::CabinetLibrary& library;
    ecosystemgui::CabinetFiltering filtering;
    common::ObserverFunction<model::ParameterValueChangedEvent> parameterObserver;
    common::ObserverFunction<ecosystem::CabinetLibrary::LibraryUpdatedEvent> libraryObserver;
};
} // namespace remote
