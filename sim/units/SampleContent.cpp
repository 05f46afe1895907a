/*
 * Builds a repeatable set of contents for a simulated unit from nothing but its description.
 * makeContent fills presets, star preset, current parameters and setup; makeBanks lists the
 * cabinets and user IRs. Both ask offeredBy what the unit type has, so the values that name a
 * cabinet or user IR agree with the banks. install puts both on the unit, with the preset store
 * over the same content object and the transfer engine over the same banks object.
 */
#include "units/SampleContent.h"

#include "units/ParameterRanges.h"
#include "units/PresetStore.h"
#include "units/ProtocolCheck.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sim
{
namespace
{
const char* const presetNames[] = {"CLEAN", "CRUNCH", "LEAD", "AMBIENT", "BASS DI", "JAZZ", "METAL", "FUNK"};
const char* const speakerNames[] = {"Ashbourne 4x12", "Corvid Blue 2x12", "Open back 1x12",
                                    "Harrow 30 4x12", "Wrenby 1x10",      "Halvard 2x10"};
const char* const cabinetNames[] = {"British 4x12", "American 2x12", "Open Back 1x12", "Bass 8x10"};
const char* const userIRNames[] = {"My Room", "Studio A Close", "Far Field"};
constexpr int cabinetMicrophones = 3;
constexpr int sampleUserIRBank = 1;
constexpr int sampleUserIRCount = 3;

// What the cabinets and user IRs of the sample content offer, for the values naming them.
struct Offered
{
    // Also the divisor for the speaker slot, so 0 has to be tested before it is used.
    int cabinets = 0;
    bool userIRs = false;
};

// Varied values inside each parameter's range; those that name a cabinet, a microphone or a user
// IR name one the unit holds, and the speaker simulation plays the unit's cabinets.
std::vector<int> sampleValues(std::size_t count, int position, const Offered& offered)
{
    // Entries start at 0 and stay so where the range table has no parameter for the index.
    std::vector<int> values(count);
    for (std::size_t w = 0; w < count; ++w)
    {
        const auto* range = ParameterRanges::at((int) w);
        if (range == nullptr)
            continue; // no such parameter: left 0
        // The maximum is part of the range, hence the + 1: -12 to 12 gives a span of 25. For w = 3
        // and position 2 the next line takes 37 % 25 = 12, which gives the value 0.
        const int span = range->max - range->min + 1;
        values[w] = range->min + (int) ((w * 5 + (std::size_t) position * 11) % (std::size_t) span);
    }
    // Runs after the general fill so that these values win. An index past the end is ignored,
    // which lets a unit with a shorter parameter list use the same calls. The two microphones
    // always differ, as position and position + 1 never agree modulo 3.
    auto set = [&values](int wire, int value)
    {
        if ((std::size_t) wire < values.size())
            values[(std::size_t) wire] = value;
    };
    set(ParameterRanges::speakerMode, 0);
    set(ParameterRanges::speakerSlot, offered.cabinets > 0 ? position % offered.cabinets : 0);
    set(ParameterRanges::microphone0, position % cabinetMicrophones);
    set(ParameterRanges::microphone1, (position + 1) % cabinetMicrophones);
    set(ParameterRanges::userIRBank0, offered.userIRs ? sampleUserIRBank : 0);
    set(ParameterRanges::userIRBank1, offered.userIRs ? sampleUserIRBank : 0);
    set(ParameterRanges::userIR0, offered.userIRs ? position % sampleUserIRCount : 0);
    set(ParameterRanges::userIR1, offered.userIRs ? (position + 1) % sampleUserIRCount : 0);
    return values;
}

Offered offeredBy(const UnitDescription& description)
{
    Offered offered;
    // The cap of 4 is the length of cabinetNames, which makeBanks indexes by slot; raising one
    // needs the other raised too.
    offered.cabinets = std::min(ProtocolCheck::cabinetSlotCountOf(description.type), 4);
    offered.userIRs = ProtocolCheck::hasUserIRBanks(description.type, description.subType);
    return offered;
}
} // namespace

// The presets have to be filled first, since the star preset, the current parameters and the
// speaker paths are all taken from preset 0 afterwards.
std::shared_ptr<UnitContent> SampleContent::makeContent(const UnitDescription& description)
{
    auto content = UnitContent::create(description);
    const auto offered = offeredBy(description);
    const int stored = ProtocolCheck::storedPresetCountOf(description.type);
    // The smaller of the stored presets and the eight names, so neither list is overrun.
    const int named = std::min(stored, (int) (sizeof(presetNames) / sizeof(presetNames[0])));
    // Every preset slot holds values a unit could hold; the first few have names.
    for (int position = 0; position < content->starPosition(); ++position)
    {
        // A local object is changed here and takes effect only through setPreset below.
        auto preset = content->preset(position);
        if (position < named)
        {
            preset.name = presetNames[position];
            // The 6 is the length of speakerNames. Position 5 gets entries 5 and 1, as 7 % 6 = 1,
            // so the two names of a preset are never the same.
            preset.speakerNames = {speakerNames[position % 6], speakerNames[(position + 2) % 6]};
        }
        preset.parameters = sampleValues(preset.parameters.size(), position, offered);
        content->setPreset(position, preset);
    }
    // Star preset and current parameters start out equal to preset 0, which matches the setup
    // values below: first preset chosen, unmodified.
    auto star = content->preset(0);
    content->setPreset(content->starPosition(), star);
    for (std::size_t w = 0; w < star.parameters.size(); ++w)
        content->setParameter((int) w, star.parameters[w]);
    content->setSpeakerPath(0, "/Cabinets/British/" + star.speakerNames[0] + ".wav");
    content->setSpeakerPath(1, "/Cabinets/Vintage/" + star.speakerNames[1] + ".wav");
    // Setup values inside their ranges: switched on, not muted, the first preset chosen and
    // unmodified, the others varied.
    const auto setup = ParameterRanges::setupOf(description.type, description.subType);
    // Bounded by both counts, because the content and the range table may differ in length.
    for (int w = 0; w < content->setupCount() && w < (int) setup.size(); ++w)
    {
        const auto& range = setup[(std::size_t) w];
        // With a range of 0 to 4, w = 2 gives 7 % 5 = 2. The names tested below replace this
        // value.
        int value = range.min + (w * 3 + 1) % (range.max - range.min + 1);
        const std::string name = range.name;
        if (name == "SETUP_LEVEL")
            value = 100;
        else if (name == "SETUP_ON_OFF")
            value = 1;
        else if (name == "SETUP_MUTE" || name == "SETUP_PRESET" || name == "SETUP_PRESET_SOURCE" ||
                 name == "SETUP_FLAG_PRESET_MODIF")
            value = 0;
        content->setSetup(w, value);
    }
    return content;
}

std::shared_ptr<UnitBanks> SampleContent::makeBanks(const UnitDescription& description)
{
    const auto offered = offeredBy(description);
    auto banks = UnitBanks::create();
    std::vector<StoredCabinet> cabinets;
    // Each cabinet gets three microphone names, as many as cabinetMicrophones, so every microphone
    // index from sampleValues has an entry.
    for (int slot = 0; slot < offered.cabinets; ++slot)
        cabinets.push_back({slot, cabinetNames[slot], {"Dynamic", "Ribbon", "Condenser"}});
    banks->setCabinets(cabinets);
    // Without user IR banks none are listed, and sampleValues then leaves the user IR values at 0.
    if (offered.userIRs)
    {
        std::vector<StoredUserIR> irs;
        for (int slot = 0; slot < sampleUserIRCount; ++slot)
            irs.push_back({slot, userIRNames[slot], "48 kHz", 1, false}); // read back as 20 ms
        banks->setUserIRs(sampleUserIRBank, irs);
    }
    return banks;
}

std::shared_ptr<UnitTransfers> SampleContent::install(SimulatedUnit& unit)
{
    const auto description = unit.description();
    auto content = makeContent(description);
    content->install(unit);
    PresetStore::create(content)->install(unit);
    auto banks = makeBanks(description);
    banks->install(unit);
    // The transfer engine on the same banks: every user IR listed reads back.
    auto transfers = UnitTransfers::create(banks);
    transfers->install(unit);
    return transfers;
}
} // namespace sim
