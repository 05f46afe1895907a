#pragma once

#include "ecosystem/CabinetSizeLibrary.h"

#include <map>
#include <memory>

namespace ecosystem
{
// The cabinet-size library the editor ships: owns its sizes, in the order added; the first
// size added with an id keeps it.
class DefaultCabinetSizeLibrary : public CabinetSizeLibrary
{
public:
    std::vector<CabinetSize*> getCabinetSizes() const override;
    CabinetSize* getCabinetSizeById(int id) const override;

    CabinetSize& addCabinetSize(int id, const juce::String& name);
    void clear();
    size_t size() const { return sizes.size(); }

private:
    std::vector<std::unique_ptr<CabinetSize>> sizes;
    std::map<int, CabinetSize*> byId;
};
} // namespace ecosystem
