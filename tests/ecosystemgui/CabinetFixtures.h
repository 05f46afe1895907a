/*
 * Builds cabinets for tests from short brace lists; makeCabinet copies a spec into a fresh
 * cabinet, and CabinetSet keeps such cabinets alive while listing them as raw pointers in the
 * order they were added.
 */
#pragma once

#include "ecosystem/Cabinet.h"

#include <memory>
#include <vector>

namespace ecosystemgui::fixtures
{
struct CabinetSpec
{
    // The one field without a default: a spec that leaves it out holds a null pointer here.
    const char* name;
    const char* studio = "";
    const char* description = "";
    ecosystem::Cabinet::Location location = ecosystem::Cabinet::Computer;
    ecosystem::Cabinet::Status status = ecosystem::Cabinet::Ready;
    bool onSale = false;
};

inline std::unique_ptr<ecosystem::Cabinet> makeCabinet(const CabinetSpec& spec)
{
    auto cabinet = std::make_unique<ecosystem::Cabinet>();
    cabinet->name.setValue(spec.name);
    cabinet->studio.setValue(spec.studio);
    cabinet->description.setValue(spec.description);
    cabinet->location.setValue(spec.location);
    cabinet->status.setValue(spec.status);
    cabinet->onSale.setValue(spec.onSale);
    return cabinet;
}

// Owns cabinets and hands out the list of pointers the filtering takes.
class CabinetSet
{
public:
    ecosystem::Cabinet* add(const CabinetSpec& spec)
    {
        owned.push_back(makeCabinet(spec));
        list.push_back(owned.back().get());
        return list.back();
    }
    const std::vector<ecosystem::Cabinet*>& pointers() const { return list; }

private:
    std::vector<std::unique_ptr<ecosystem::Cabinet>> owned;
    // These pointers survive growth of the owning vector, since moving a unique_ptr leaves its
    // cabinet in place.
    std::vector<ecosystem::Cabinet*> list;
};
} // namespace ecosystemgui::fixtures
