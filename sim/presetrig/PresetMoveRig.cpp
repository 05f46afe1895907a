/*
 * Plugs a simulated unit, installs its content and preset store before the session connects, and
 * then passes preset moves to the model as commands in a transaction. One move runs at a time: a
 * flag is set when a move is queued and cleared by the end observer, which also takes the progress
 * provider off the model before it calls the caller's function.
 */
#include "presetrig/PresetMoveRig.h"

#include "calvora/ASyncCalvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/MovePresetsCommand.h"
#include "common/ProgressBarProvider.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "units/PresetStore.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

namespace sim
{
struct PresetMoveRig::EndObserver : common::Observer<model::CommandExecutionEvent>
{
    PresetMoveRig* rig = nullptr;
    Ended ended;
    void observe(const model::CommandExecutionEvent& event) override
    {
        rig->running = false;
        rig->session.getModel()->clearCurrentProgressProvider();
        // The function is moved out first, so it may queue another move, which stores a new one in
        // the same member.
        if (auto done = std::move(ended))
            done(event.command->getStatus(), event.command->getErrorText());
    }
};

PresetMoveRig::PresetMoveRig(const LinkSettings& link, const std::string& serial)
    : endObserver(std::make_unique<EndObserver>())
{
    calvoramodel::initializeModule();
    endObserver->rig = this;
    auto description = UnitDescription::forType(3, serial);
    description.firmware = {4, 13};
    simulated = UnitBus::instance().plug(description);
    // A null unit leaves content and store null too, and the rig not ready.
    if (simulated == nullptr)
        return;
    simulated->setLinkSettings(link);
    content = UnitContent::create(description);
    content->install(*simulated);
    store = PresetStore::create(content);
    store->install(*simulated);

    if (session.connect(serial))
        session.start(std::make_unique<calvoramodel::Model>(*session.getUnit(), 0));
}

PresetMoveRig::~PresetMoveRig()
{
    // Closed here because endObserver is declared after session and would otherwise be destroyed
    // first, while the runner still exists.
    session.close();
    if (simulated != nullptr)
        UnitBus::instance().unplug(simulated);
}

int PresetMoveRig::getPresetCount() const
{
    return content != nullptr ? content->starPosition() : 0;
}

void PresetMoveRig::moveAllPresets(common::ProgressBarProvider& provider, Ended ended)
{
    std::vector<int> sources;
    for (int p = 0; p < getPresetCount(); ++p)
        sources.push_back(p);
    // With 3 presets this moves 0, 1 and 2 to target 3, one past the last.
    movePresets(getPresetCount(), std::move(sources), provider, std::move(ended));
}

void PresetMoveRig::movePresets(int target, std::vector<int> sources, common::ProgressBarProvider& provider,
                                Ended ended)
{
    // A refused move drops its function uncalled.
    if (!isReady() || running)
        return;
    running = true;
    endObserver->ended = std::move(ended);
    auto& unitModel = *session.getModel();
    unitModel.setCurrentProgressProvider(&provider);
    unitModel.beginTransaction()->push(std::make_unique<calvoramodel::MovePresetsCommand>(target, std::move(sources)),
                                       endObserver.get());
}

void PresetMoveRig::unplug()
{
    if (simulated != nullptr)
        UnitBus::instance().unplug(simulated);
}
} // namespace sim
