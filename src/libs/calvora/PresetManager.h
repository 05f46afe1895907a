#pragma once

#include "calvora/MessageEvent.h"
#include "calvora/PresetIdToNameConverter.h"
#include "calvora/PresetsChangedEvent.h"
#include "calvora/protocol/PresetNameEntry.h"
#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace calvora
{
class Calvora;

namespace protocol
{
class IncomingMessage;
}

// The editor's copy of the unit's preset names (one entry per stored preset, indexed by
// position) and of the star preset's name (the unit's current, edited preset). Loaded after
// connection, then kept up to date from the unit's preset-name reports; every change raises a
// PresetsChangedEvent. It also reads the star preset's values and saves the star preset into a
// slot. Owned by the unit; used on the message thread.
class PresetManager : public common::Observer<MessageEvent<protocol::IncomingMessage>>,
                      public common::Subject<PresetsChangedEvent>
{
public:
    using Entry = protocol::PresetNameEntry;

    // Attaches itself to the unit's incoming-message subject.
    explicit PresetManager(Calvora& unit);
    ~PresetManager() override;
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // Reads the names from the unit (blocking until the query ends). On failure the error is
    // logged, the list stays as it was and the result is false.
    bool loadPresets(int timeoutMs);
    // Takes the list a preset-name query gave (the star preset last): the star preset's name,
    // then the stored presets, as many as the unit has (missing ones empty). Always true.
    bool setPresets(const std::vector<Entry>& entries);
    // As setPresets, but keeps the label converter as it is.
    bool setPresetsKeepingLabels(const std::vector<Entry>& entries);
    // Changes the entries at the positions (one entry per position); the star preset's
    // position changes its name. Positions the list does not have are ignored. Raises one
    // PresetsChangedEvent.
    void applyPresetNames(const std::vector<int>& positions, const std::vector<Entry>& entries);

    // Follows the unit's preset-name reports.
    void observe(const MessageEvent<protocol::IncomingMessage>& event) override;

    const std::vector<Entry>& getPresets() const { return presets; }
    // Empty for a position outside the list.
    juce::String getPresetName(int position) const;
    const juce::String& getStarPresetName() const { return starPresetName; }
    void setStarPresetName(const juce::String& name);
    // The slot's label: the unit type's own (the partner unit's letters), or the kind's letter
    // (A arcade, S speaker simulation, I user IR) and the position counted from 1 in at least
    // three digits: A001, S010, I128, 005.
    juce::String getPresetDisplayName(int position) const;

    // The positions before and after one, wrapping within the list and stepping over the star
    // preset's position.
    int getPreviousPosition(int position) const;
    int getNextPosition(int position) const;

    // The star preset's values (symbolic index -> value), read from the unit; empty, with the
    // error logged, when that failed.
    std::map<int, int> getStarPresetParameters();
    // Names the star preset and stores it into the slot. False, with the error logged, when the
    // rename or the save failed; no save follows a failed rename.
    bool saveStarPresetToCalvora(int position, const juce::String& name);

    // Notified with the new star preset name each time it is set.
    common::Subject<juce::String>& getStarNameSubject() { return starNameSubject; }

private:
    int stepPosition(int position, int direction) const;
    bool replacePresets(const std::vector<Entry>& entries);
    void notifyChanged();

    Calvora& unit;
    std::vector<Entry> presets;
    juce::String starPresetName;
    std::unique_ptr<PresetIdToNameConverter> labelConverter;
    common::Subject<juce::String> starNameSubject;
};
} // namespace calvora
