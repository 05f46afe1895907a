/*
 * Keeps the sizes in a vector that owns them and finds them by id through a map of raw pointers,
 * which stays valid as the vector grows because each size lives in its own heap block.
 */
#include "ecosystem/DefaultCabinetSizeLibrary.h"

namespace ecosystem
{
std::vector<CabinetSize*> DefaultCabinetSizeLibrary::getCabinetSizes() const
{
    std::vector<CabinetSize*> list;
    for (const auto& size : sizes)
        list.push_back(size.get());
    return list;
}

CabinetSize* DefaultCabinetSizeLibrary::getCabinetSizeById(int id) const
{
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

CabinetSize& DefaultCabinetSizeLibrary::addCabinetSize(int id, const juce::String& name)
{
    sizes.push_back(std::make_unique<CabinetSize>(id, name));
    // A repeated id still adds an entry to the list, but emplace leaves the index on the earlier
    // one.
    byId.emplace(id, sizes.back().get());
    return *sizes.back();
}

void DefaultCabinetSizeLibrary::clear()
{
    byId.clear();
    sizes.clear();
}
} // namespace ecosystem
