#pragma once

#include "model/Command.h"
#include "panelrig/UnitSession.h"
#include "units/LinkSettings.h"

#include <functional>
#include <memory>
#include <vector>

namespace common
{
class ProgressBarProvider;
}

namespace sim
{
class SimulatedUnit;
class UnitContent;
class PresetStore;

// A simulated unit (type 3) with its stored presets, plugged on the bus at the given pace and
// connected to the editor's unit object, the unit's model and its command runner. A preset
// move queued here runs as the editor runs it, its bars taken from the given provider.
// Message thread only.
class PresetMoveRig
{
public:
    explicit PresetMoveRig(const LinkSettings& link = LinkSettings::fullSpeed(), const std::string& serial = "PMR1");
    ~PresetMoveRig();
    PresetMoveRig(const PresetMoveRig&) = delete;
    PresetMoveRig& operator=(const PresetMoveRig&) = delete;

    bool isReady() const { return session.isStarted(); }
    // The number of stored presets.
    int getPresetCount() const;

    using Ended = std::function<void(model::Command::Status status, const juce::String& errorText)>;

    // Queues a move of every stored preset, in turn, to the end of the list, with the provider
    // as the model's progress provider until it ends; the function hears the outcome.
    void moveAllPresets(common::ProgressBarProvider& provider, Ended ended);
    // Queues a move of the sources just before the target.
    void movePresets(int target, std::vector<int> sources, common::ProgressBarProvider& provider, Ended ended);
    // Takes the unit off the bus, as a cable pulled out.
    void unplug();

    bool isRunning() const { return running; }
    PresetStore& getStore() { return *store; }

private:
    std::shared_ptr<SimulatedUnit> simulated;
    std::shared_ptr<UnitContent> content;
    std::shared_ptr<PresetStore> store;
    UnitSession session;
    struct EndObserver;
    std::unique_ptr<EndObserver> endObserver;
    bool running = false;
};
} // namespace sim
