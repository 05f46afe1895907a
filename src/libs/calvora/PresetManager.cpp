/*
 * Mirrors the unit's preset names and turns positions into labels and neighbours. Full lists end
 * in replacePresets, while single reports pass from observe into applyPresetNames. Both routes
 * keep the star preset's name apart from the list and then raise one change event. Type, preset
 * count and star position are read from the unit's hardware description at each use, so
 * identification must come before a list is set.
 */
#include "calvora/PresetManager.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/protocol/PresetNameChangedMessage.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/SavePresetCommand.h"
#include "calvora/protocol/SetPresetNameCommand.h"
#include "common/Logger.h"

namespace calvora
{
namespace
{
constexpr int parametersTimeoutMs = 1000;
} // namespace

PresetManager::PresetManager(Calvora& owner) : unit(owner)
{
    // The subject must already exist when the manager is made and still exist when it is
    // destroyed, because both ends call into it.
    unit.getIncomingMessageSubject().addObserver(this);
}

PresetManager::~PresetManager()
{
    // Under the subject's lock, before the observer base leaves it without one.
    unit.getIncomingMessageSubject().removeObserver(this);
}

bool PresetManager::loadPresets(int timeoutMs)
{
    const auto query = unit.queryPresetNames(timeoutMs);
    if (query->isFailed() || query->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Fail to get presets: " + query->getErrorMessage());
        return false;
    }
    return setPresets(*query->getResult());
}

bool PresetManager::setPresets(const std::vector<Entry>& entries)
{
    const auto type = juce::String(unit.getHardwareDescription().type);
    if (auto converter = PresetIdToNameConverterFactory::getInstance().create(type))
        labelConverter = std::move(converter);
    return replacePresets(entries);
}

bool PresetManager::setPresetsKeepingLabels(const std::vector<Entry>& entries)
{
    return replacePresets(entries);
}

// Order matters: the star name is read from the last entry before the resize cuts it off. With
// presetCount 99 and 100 entries received, entry 99 gives the star name and entries 0 to 98 stay.
// A negative count becomes 0, as the cast to size_t would otherwise make it huge.
bool PresetManager::replacePresets(const std::vector<Entry>& entries)
{
    presets = entries;
    // The list ends with the star preset's entry.
    setStarPresetName(presets.empty() ? juce::String() : presets.back().name);
    presets.resize((size_t) std::max(0, unit.getHardwareDescription().presetCount));
    notifyChanged();
    return true;
}

void PresetManager::applyPresetNames(const std::vector<int>& positions, const std::vector<Entry>& entries)
{
    const int starPosition = unit.getHardwareDescription().starPresetPosition;
    for (size_t i = 0; i < positions.size() && i < entries.size(); ++i)
    {
        // The star position is tested first because it can lie outside the list. With type 7 (99
        // presets, star at 128), 128 renames the star preset, 98 changes the last entry and 100 is
        // ignored.
        const int position = positions[i];
        if (position == starPosition)
            setStarPresetName(entries[i].name);
        else if (position >= 0 && position < (int) presets.size())
            presets[(size_t) position] = entries[i];
    }
    notifyChanged();
}

void PresetManager::observe(const MessageEvent<protocol::IncomingMessage>& event)
{
    // The cast picks out name changes from the other incoming messages and also gives null for an
    // event without a message.
    const auto* message = dynamic_cast<const protocol::PresetNameChangedMessage*>(event.getMessage());
    if (message == nullptr || message->getResult() == nullptr)
        return;
    const auto& result = *message->getResult();
    applyPresetNames({result.position}, {Entry{result.kind, result.name}});
}

juce::String PresetManager::getPresetName(int position) const
{
    if (position < 0 || position >= (int) presets.size())
        return {};
    return presets[(size_t) position].name;
}

void PresetManager::setStarPresetName(const juce::String& name)
{
    starPresetName = name;
    starNameSubject.notify(starPresetName);
}

juce::String PresetManager::getPresetDisplayName(int position) const
{
    // A converter takes over completely and receives the position unchecked, even one outside the
    // list.
    if (labelConverter != nullptr)
        return labelConverter->toName(position);

    juce::String prefix;
    if (position >= 0 && position < (int) presets.size())
    {
        switch (presets[(size_t) position].kind)
        {
            case protocol::PresetKind::arcade:
                prefix = "A";
                break;
            case protocol::PresetKind::speakerSimulation:
                prefix = "S";
                break;
            case protocol::PresetKind::userIR:
                prefix = "I";
                break;
            default:
                break;
        }
    }
    return prefix + juce::String(position + 1).paddedLeft('0', 3);
}

int PresetManager::getPreviousPosition(int position) const
{
    return stepPosition(position, -1);
}

int PresetManager::getNextPosition(int position) const
{
    return stepPosition(position, 1);
}

// One rule for both directions: step by one, wrap into 0 to count - 1 (a position outside the
// list, negative ones too, wraps the same way), and step over the star preset's position.
int PresetManager::stepPosition(int position, int direction) const
{
    const int count = (int) presets.size();
    if (count == 0)
        return position;
    const int star = unit.getHardwareDescription().starPresetPosition;
    int p = position;
    for (int tries = 0; tries < count + 1; ++tries)
    {
        // The second modulo handles negative remainders: with 128 presets, position 0 stepping
        // back gives -1, then 127, and 127 stepping forward gives 0.
        p = ((p + direction) % count + count) % count;
        if (p != star)
            return p;
    }
    // Reached only when the list's single position is the star's own, as then no step leads
    // elsewhere.
    return position;
}

std::map<int, int> PresetManager::getStarPresetParameters()
{
    const auto query = unit.queryParameters(parametersTimeoutMs);
    if (query->isFailed() || query->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Fail to query preset parameters" + query->getErrorMessage());
        return {};
    }
    return *query->getResult();
}

bool PresetManager::saveStarPresetToCalvora(int position, const juce::String& name)
{
    // The name goes to the star preset first, because savePreset is given only a position. This
    // method does not change the cached list itself.
    const auto rename = unit.setPresetName(name, unit.getHardwareDescription().starPresetPosition);
    if (rename->isFailed())
    {
        VQ_LOG_ERROR("Fail to rename preset" + rename->getErrorMessage());
        return false;
    }
    const auto save = unit.savePreset(position);
    if (save->isFailed())
    {
        VQ_LOG_ERROR("Fail to save preset" + save->getErrorMessage());
        return false;
    }
    return true;
}

void PresetManager::notifyChanged()
{
    notify({this});
}
} // namespace calvora
