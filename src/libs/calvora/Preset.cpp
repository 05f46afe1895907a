/*
 * Looks up preset values and fills in the speaker names from the unit's bank caches. The preset
 * mode selects the route: user IR presets take a name per speaker from a folder and slot, others
 * take one cabinet name. Missing or out-of-range values end in empty names, not in failures.
 */
#include "calvora/Preset.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/symbolic/ParameterIndex.h"

#include <optional>

namespace calvora
{
namespace
{
// PARAM_PRESET_MODE of a preset that uses user impulse responses.
constexpr int userIRPresetMode = 2;

// Keeps a missing parameter apart from a stored 0, which is a legal folder or slot.
std::optional<int> valueOf(const std::map<int, int>& parameters, int index)
{
    const auto it = parameters.find(index);
    return it == parameters.end() ? std::nullopt : std::optional<int>(it->second);
}

juce::String userIRName(const Calvora& unit, std::optional<int> folder, std::optional<int> slot)
{
    if (!folder.has_value() || !slot.has_value())
        return {};
    const auto& bank = unit.getUserIRBankManager();
    // Folders count from 0 and banks from 1, while slots index from 0: folder 0 with slot 2 is the
    // third entry of bank 1.
    const int bankNumber = *folder + 1;
    if (!bank.hasBank(bankNumber))
        return {};
    const auto& entries = bank.getBank(bankNumber);
    if (*slot < 0 || *slot >= (int) entries.size())
        return {};
    return entries[(size_t) *slot].name;
}
} // namespace

Preset::Preset(protocol::PresetNameEntry entry, std::map<int, int> values, juce::String firstSpeakerName,
               juce::String secondSpeakerName)
    : kind(entry.kind), name(std::move(entry.name)),
      parameters(std::move(values)), speakerNames{std::move(firstSpeakerName), std::move(secondSpeakerName)}
{
}

int Preset::getParameter(int symbolicIndex, int fallback) const
{
    return valueOf(parameters, symbolicIndex).value_or(fallback);
}

bool Preset::updateSpeakerNames(const Calvora& unit)
{
    // An empty optional never equals a number, so a preset without the mode parameter takes the
    // cabinet route.
    if (valueOf(parameters, symbolic::PARAM_PRESET_MODE) == userIRPresetMode)
        return updateUserIRSpeakerNames(unit);
    return updateCabinetSpeakerNames(unit);
}

bool Preset::updateCabinetSpeakerNames(const Calvora& unit)
{
    const auto slot = valueOf(parameters, symbolic::PARAM_SIMUHP_SPEAKER);
    const auto& cabinets = unit.getCabinetBankManager().getCabinets();
    speakerNames[0] = (slot.has_value() && *slot >= 0 && *slot < (int) cabinets.size()) ? cabinets[(size_t) *slot].name
                                                                                        : juce::String();
    // Cleared so that a second name from an earlier user IR setting does not remain.
    speakerNames[1] = {};
    return true;
}

bool Preset::updateUserIRSpeakerNames(const Calvora& unit)
{
    speakerNames[0] = userIRName(unit, valueOf(parameters, symbolic::PARAM_SIMUHP_FOLDER_IR_0),
                                 valueOf(parameters, symbolic::PARAM_SIMUHP_WAVE0));
    speakerNames[1] = userIRName(unit, valueOf(parameters, symbolic::PARAM_SIMUHP_FOLDER_IR_1),
                                 valueOf(parameters, symbolic::PARAM_SIMUHP_WAVE1));
    return true;
}
} // namespace calvora
