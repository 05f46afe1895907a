/*
 * Runs the three ways of making the unit play a cabinet as commands on the unit model. The shared
 * start writes the kind to "speaker_mode" and then calls the kind's selection step. A cabinet
 * stored on the unit is finished there by writing parameters, while a computer cabinet first has
 * its data prepared and then sent. A store cabinet reverses the order: its own start gets the
 * data, and only with data in hand does it enter the shared start, whose selection step sends it.
 */
#include "remote/CabinetSelectionCommands.h"

#include "calvora/CabinetBankManager.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "ecosystem/Cabinet.h"
#include "model/Model.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

namespace remote
{
namespace
{
// The positions (bank, slot) a previewed pair is sent to.
constexpr int computerPreviewBank = 6;
constexpr int storePreviewBank = 7;
constexpr int cabinetPreviewSlot = 0;
} // namespace

SelectCabinetBaseCommand::SelectCabinetBaseCommand(ecosystem::Cabinet& c, Kind k) : cabinet(c), kind(k) {}

bool SelectCabinetBaseCommand::supersedes(const model::Command& queued) const
{
    // The cast is to the base class, so the kinds replace each other too: a unit selection also
    // supersedes a waiting preview.
    return dynamic_cast<const SelectCabinetBaseCommand*>(&queued) != nullptr;
}

model::Command::Status SelectCabinetBaseCommand::start()
{
    // The result is not checked: when the parameter is missing, the error is logged and the
    // selection step still runs.
    setUnitParameter("speaker_mode", (int) kind);
    return selectionStep();
}

bool SelectCabinetBaseCommand::setUnitParameter(const juce::String& path, int value)
{
    // A missing model, parameter set or parameter all end in the same log entry and false, without
    // a null being dereferenced.
    auto* root = getModel() != nullptr ? getModel()->getParameterSet() : nullptr;
    auto* parameter = root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>(path) : nullptr;
    if (parameter == nullptr)
    {
        VQ_LOG_ERROR("the unit model has no parameter " + path);
        return false;
    }
    parameter->setValue(value);
    return true;
}

//==============================================================================
SelectCalvoraCabinetCommand::SelectCalvoraCabinetCommand(ecosystem::Cabinet& cabinet, int mic0, int mic1)
    : SelectCabinetBaseCommand(cabinet, unitCabinet), microphone0(mic0), microphone1(mic1)
{
}

model::Command::Status SelectCalvoraCabinetCommand::selectionStep()
{
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to select the cabinet on");
    // Cabinets are matched by name, and the first match ends the search. The value written is the
    // entry's own slot number, not its place in the list.
    for (const auto& entry : unit->getCabinetBankManager().getCabinets())
    {
        if (entry.name == getCabinet().getName())
        {
            setUnitParameter("cabinet-handler/speaker", entry.slot);
            setUnitParameter("cabinet-handler/mic-0", microphone0);
            setUnitParameter("cabinet-handler/mic-1", microphone1);
            return done();
        }
    }
    // The shared start has already written 0 to "speaker_mode" by now, so that change stays even
    // though speaker and microphones are untouched.
    VQ_LOG_WARNING("cabinet " + getCabinet().getName() + " is not in the unit's cabinet list; nothing selected");
    return done();
}

//==============================================================================
SelectComputerCabinetCommand::SelectComputerCabinetCommand(ecosystem::Cabinet& cabinet, int mic, int pos,
                                                           ScopedFlag lockGuard, common::ProgressBar* bar)
    : SelectCabinetBaseCommand(cabinet, computerCabinet), microphone(mic), position(pos), lock(std::move(lockGuard)),
      progressBar(bar)
{
}

bool SelectComputerCabinetCommand::awaitsMessageLoop() const
{
    return task.isRunning() || SelectCabinetBaseCommand::awaitsMessageLoop();
}

model::Command::Status SelectComputerCabinetCommand::selectionStep()
{
    // Unlike the store preview, this runs after "speaker_mode" has been written, so the mode is
    // already 1 while the data is being prepared.
    task.startMicPair(getCabinet(), microphone, position);
    return task.poll(*this, [this] { return dataReady(); });
}

model::Command::Status SelectComputerCabinetCommand::dataReady()
{
    if (task.getData().isEmpty())
        return failed("Failed to extract cabinet data");
    // The time limit covers the transfer alone, not the preparation before it. The command is done
    // only in the continuation, after the transfer.
    return postAudioData(transferTimeoutMs, task.getData(), computerPreviewBank, cabinetPreviewSlot,
                         calvora::protocol::SendAudioDataCommand::cabinet, progressBar)
        .then([this](const auto&) { return done(); });
}

//==============================================================================
SelectStoreCabinetCommand::SelectStoreCabinetCommand(const common::UserMessageScope& messageScope,
                                                     ecosystem::Cabinet& cabinet, int mic, int pos,
                                                     ScopedFlag lockGuard, common::ProgressBar* bar)
    : SelectCabinetBaseCommand(cabinet, storeCabinet), scope(messageScope), microphone(mic), position(pos),
      lock(std::move(lockGuard)), progressBar(bar)
{
}

bool SelectStoreCabinetCommand::awaitsMessageLoop() const
{
    return task.isRunning() || SelectCabinetBaseCommand::awaitsMessageLoop();
}

model::Command::Status SelectStoreCabinetCommand::start()
{
    task.startMicPair(getCabinet(), microphone, position);
    return task.poll(*this, [this] { return dataReady(); });
}

model::Command::Status SelectStoreCabinetCommand::dataReady()
{
    if (task.getData().isEmpty())
    {
        // The task's own error key is the more precise one; the general download key stands in
        // when the task left none.
        const auto key =
            task.getErrorKey().isNotEmpty() ? task.getErrorKey() : juce::String(CabinetDataTask::downloadErrorKey);
        return failed(scope.getString(key));
    }
    // The qualified call matters: a plain start() would dispatch to this class's override and
    // begin the data task again. The base version writes 2 to "speaker_mode" and comes back
    // through selectionStep(), which sends the data.
    return SelectCabinetBaseCommand::start();
}

model::Command::Status SelectStoreCabinetCommand::selectionStep()
{
    // The progress bar is optional, so it is tested before its message changes from fetching to
    // sending.
    if (progressBar != nullptr)
        progressBar->setMessage(scope.getString("Sending"));
    return postAudioData(transferTimeoutMs, task.getData(), storePreviewBank, cabinetPreviewSlot,
                         calvora::protocol::SendAudioDataCommand::cabinet, progressBar)
        .then([this](const auto&) { return done(); });
}
} // namespace remote
