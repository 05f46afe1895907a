/*
 * Turns four session parameters into the settings of a cabinet filter and runs it over the
 * library's list. A parameter change goes through apply, which reads all four again, while a
 * library update only repeats the pass with the settings already in place.
 */
#include "remote/CabinetFilterSettings.h"

#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"

namespace remote
{
CabinetFilterSettings::CabinetFilterSettings(model::ParameterSet* sessionRoot,
                                             ecosystem::CabinetLibrary& cabinetLibrary)
    : library(cabinetLibrary), parameterObserver([this](const auto&) { apply(); }),
      libraryObserver([this](const auto&) { filtering.filter(library.getCabinets()); })
{
    if (sessionRoot != nullptr)
    {
        computerParameter = sessionRoot->getParameterAs<model::NumericalParameter<int>>("cabinet-handler/computer");
        unitParameter = sessionRoot->getParameterAs<model::NumericalParameter<int>>("cabinet-handler/calvora");
        storeParameter = sessionRoot->getParameterAs<model::NumericalParameter<int>>("cabinet-handler/store");
        searchText = sessionRoot->getParameterAs<model::StringParameter>("cabinet-handler/search-text");
    }
    for (model::Parameter* p : {(model::Parameter*) computerParameter, (model::Parameter*) unitParameter,
                                (model::Parameter*) storeParameter, (model::Parameter*) searchText})
        if (p != nullptr)
            p->addObserver(&parameterObserver);
    library.getUpdateSubject().addObserver(&libraryObserver);

    // The owner can set onStarted and onFinished only after construction, so they are tested at
    // each call. The pass that apply starts below therefore begins without an onStarted.
    filtering.onFilteringStarted = [this]
    {
        if (onStarted)
            onStarted();
    };
    filtering.onFilteringFinished = [this]
    {
        if (onFinished)
            onFinished();
    };
    apply();
}

CabinetFilterSettings::~CabinetFilterSettings() = default;

bool CabinetFilterSettings::flag(model::NumericalParameter<int>* parameter) const
{
    // Only 1 switches a place on: 0 or 2 hides it, a missing parameter shows it.
    return parameter == nullptr || parameter->getValue() == 1;
}

void CabinetFilterSettings::apply()
{
    unit = flag(unitParameter);
    computer = flag(computerParameter);
    store = flag(storeParameter);
    filtering.setFilters(computer, unit, store, searchText != nullptr ? searchText->getValue() : juce::String());
    filtering.filter(library.getCabinets());
}
} // namespace remote
