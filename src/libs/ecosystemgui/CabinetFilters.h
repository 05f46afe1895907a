#pragma once

#include "ecosystemgui/CabinetFiltering.h"
#include "ecosystemgui/CabinetTextPattern.h"

#include <vector>

namespace ecosystemgui
{
// What the browser can show at all: a ready cabinet that lives somewhere, and of the
// store-only cabinets only those on sale.
class BasicFilter : public CabinetFiltering::Filter
{
public:
    bool accepts(const CabinetFiltering::CabinetSummary& summary) const override;
};

// The location switches of the browser: a cabinet passes when the switch of its location is on.
class LocationFilter : public CabinetFiltering::Filter
{
public:
    LocationFilter(bool computer, bool unit, bool store) : computer(computer), unit(unit), store(store) {}

    bool accepts(const CabinetFiltering::CabinetSummary& summary) const override;

private:
    const bool computer;
    const bool unit;
    const bool store;
};

// The search text: a cabinet passes when every pattern of the text (searchTextToPatterns)
// matches its name, its studio or its description; not necessarily the same one.
class TextFilter : public CabinetFiltering::Filter
{
public:
    explicit TextFilter(const juce::String& searchText);

    bool accepts(const CabinetFiltering::CabinetSummary& summary) const override;

    juce::StringArray getPatterns() const;

private:
    std::vector<WildcardPattern> patterns;
};
} // namespace ecosystemgui
