#include "units/SampleContent.h"

#include "units/PresetStore.h"
#include "units/ProtocolCheck.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <string>

namespace sim
{
namespace
{
const char* const presetNames[] = {"CLEAN", "CRUNCH", "LEAD", "AMBIENT", "BASS DI", "JAZZ", "METAL", "FUNK"};
const char* const speakerNames[] = {"Ashbourne 4x12", "Corvid Blue 2x12", "Open back 1x12",
                                    "Harrow 30 4x12", "Wrenby 1x10",      "Halvard 2x10"};
const char* const cabinetNames[] = {"British 4x12", "American 2x12", "Open Back 1x12", "Bass 8x10"};
const char* const userIRNames[] = {"My Room", "Studio A Close", "Far Field"};
} // namespace

std::shared_ptr<UnitTransfers> SampleContent::install(SimulatedUnit& unit)
{
    const auto description = unit.description();
    auto content = UnitContent::create(description);
    const int stored = ProtocolCheck::storedPresetCountOf(description.type);
    const int named = std::min(stored, (int) (sizeof(presetNames) / sizeof(presetNames[0])));
    for (int position = 0; position < named; ++position)
    {
        auto preset = content->preset(position);
        preset.name = presetNames[position];
        preset.speakerNames = {speakerNames[position % 6], speakerNames[(position + 2) % 6]};
        for (std::size_t w = 0; w < preset.parameters.size(); ++w)
            preset.parameters[w] = (int) ((w * 5 + (std::size_t) position * 11) & 0x7F);
        content->setPreset(position, preset);
    }
    auto star = content->preset(0);
    content->setPreset(content->starPosition(), star);
    for (std::size_t w = 0; w < star.parameters.size(); ++w)
        content->setParameter((int) w, star.parameters[w]);
    content->setSpeakerPath(0, "/Cabinets/British/" + star.speakerNames[0] + ".wav");
    content->setSpeakerPath(1, "/Cabinets/Vintage/" + star.speakerNames[1] + ".wav");
    content->install(unit);
    PresetStore::create(content)->install(unit);

    auto banks = UnitBanks::create();
    std::vector<StoredCabinet> cabinets;
    const int cabinetCount = std::min(ProtocolCheck::cabinetSlotCountOf(description.type), 4);
    for (int slot = 0; slot < cabinetCount; ++slot)
        cabinets.push_back({slot, cabinetNames[slot], {"Dynamic", "Ribbon", "Condenser"}});
    banks->setCabinets(cabinets);
    if (ProtocolCheck::hasUserIRBanks(description.type, description.subType))
    {
        std::vector<StoredUserIR> irs;
        for (int slot = 0; slot < 3; ++slot)
            irs.push_back({slot, userIRNames[slot], "48 kHz", 0, false});
        banks->setUserIRs(1, irs);
    }
    banks->install(unit);
    // The transfer engine on the same banks: every user IR listed reads back.
    auto transfers = UnitTransfers::create(banks);
    transfers->install(unit);
    return transfers;
}
} // namespace sim
