/*
 * Makes a unit play a user impulse response, either from a file on the computer or from a slot in
 * its banks. Both commands share a start step that sets the preview parameter, 1 for a file and 0
 * for a slot, and then calls their own sendSelection(). The file command converts first and posts
 * the finished record to the preview bank. The slot command sets the bank and wave parameters in
 * turn and then brings the model into line.
 */
#include "remote/UserIRSelectionCommands.h"

#include "remote/UserIRHandlerKeys.h"

#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "model/ParameterSet.h"

namespace remote
{
namespace
{
// Where a previewed record goes.
constexpr int previewBank = 5;
constexpr int userIRPreviewSlot = 0;
} // namespace

SelectUserIRBaseCommand::SelectUserIRBaseCommand(const ecosystemgui::UserIRSelection& s, int flag)
    : selection(s), previewFlag(flag)
{
}

// Tests for the shared base, so a file selection supersedes a queued slot selection and the other
// way round.
bool SelectUserIRBaseCommand::supersedes(const model::Command& queued) const
{
    return dynamic_cast<const SelectUserIRBaseCommand*>(&queued) != nullptr;
}

model::Command::Status SelectUserIRBaseCommand::start()
{
    return sendSetParameter(parameterTimeoutMs, calvora::symbolic::PARAM_SIMUHP_PREVIEW, previewFlag)
        .then([this](const auto&) { return sendSelection(); });
}

//==============================================================================
SelectComputerUserIRCommand::SelectComputerUserIRCommand(const ecosystemgui::UserIRSelection& selection, int choice,
                                                         common::ProgressBar* bar)
    : SelectUserIRBaseCommand(selection, 1), latency(choice), progressBar(bar)
{
}

bool SelectComputerUserIRCommand::awaitsMessageLoop() const
{
    // The base class knows nothing of the conversion thread, so the running task is added to its
    // answer.
    return task.isRunning() || SelectUserIRBaseCommand::awaitsMessageLoop();
}

model::Command::Status SelectComputerUserIRCommand::start()
{
    // Nothing is sent to the unit yet; the base class's start step follows from converted().
    task.start(juce::File(getSelection().path), previewLayout, latency);
    return task.poll(*this, [this] { return converted(); });
}

model::Command::Status SelectComputerUserIRCommand::converted()
{
    const auto& path = getSelection().path;
    switch (task.getOutcome())
    {
        case UserIRFileTask::Outcome::converted:
            // The preview parameter is first sent here, so a file that cannot be converted leaves
            // it alone.
            return SelectUserIRBaseCommand::start();
        case UserIRFileTask::Outcome::unreadable:
            VQ_LOG_ERROR("cannot preview " + path + ": " + task.getReason());
            return failed("Failed to read " + path);
        case UserIRFileTask::Outcome::noImpulseData:
            break;
    }
    VQ_LOG_ERROR("cannot preview " + path + ": " + task.getReason());
    return failed("Failed to extract " + path);
}

model::Command::Status SelectComputerUserIRCommand::sendSelection()
{
    return postAudioData(dataTimeoutMs, task.getRecord(), previewBank, userIRPreviewSlot,
                         calvora::protocol::SendAudioDataCommand::userIR, progressBar)
        .then([this](const auto&) { return done(); });
}

//==============================================================================
SelectClavoraUserIRCommand::SelectClavoraUserIRCommand(int slot, const ecosystemgui::UserIRSelection& selection)
    : SelectUserIRBaseCommand(selection, 0), speakerSlot(slot)
{
}

model::Command::Status SelectClavoraUserIRCommand::start()
{
    // Checked before anything is sent, and sendSelection() relies on it. The message quotes at
    // most 64 characters of the path.
    if (!ecosystemgui::BankSlot::parse(getSelection().path).has_value() || speakerSlot < 0 || speakerSlot > 1)
        return failed("No bank slot to select: " + getSelection().path.substring(0, 64));
    return SelectUserIRBaseCommand::start();
}

model::Command::Status SelectClavoraUserIRCommand::sendSelection()
{
    using namespace calvora::symbolic;
    // Dereferenced without a test because start() has already refused a path that does not parse.
    const auto bankSlot = *ecosystemgui::BankSlot::parse(getSelection().path);
    // start() lets only 0 and 1 through, so anything but 0 means speaker 1 here.
    const int bankParameter = speakerSlot == 0 ? PARAM_SIMUHP_FOLDER_IR_0 : PARAM_SIMUHP_FOLDER_IR_1;
    const int waveParameter = speakerSlot == 0 ? PARAM_SIMUHP_WAVE0 : PARAM_SIMUHP_WAVE1;
    // The wave parameter goes out from the bank's continuation, since a slot index has meaning
    // only within a bank. The model is changed in the innermost step, after both parameters.
    return sendSetParameter(parameterTimeoutMs, bankParameter, bankSlot.bankPosition)
        .then(
            [this, waveParameter, bankSlot](const auto&)
            {
                return sendSetParameter(parameterTimeoutMs, waveParameter, bankSlot.slot)
                    .then(
                        [this, bankSlot](const auto&)
                        {
                            applyToModel(bankSlot.bankPosition, bankSlot.slot);
                            return done();
                        });
            });
}

void SelectClavoraUserIRCommand::applyToModel(int bankPosition, int slot)
{
    // The unit plays the slot now; the model shows it without sending it again.
    auto* unitModel = dynamic_cast<calvoramodel::Model*>(getModel());
    // Without a model of this class or its parameter set there is nothing to update, and the
    // command still ends as done.
    auto* root = unitModel != nullptr ? unitModel->getParameterSet() : nullptr;
    if (root == nullptr)
        return;
    auto& manager = unitModel->getChangeManager();
    // The earlier state is put back afterwards, so a caller that was already ignoring changes
    // stays that way.
    const bool wasIgnoring = manager.isIgnoring();
    manager.setIgnoring(true);
    // The pairs hold references to the keys, which is sound because the key functions return
    // statics. The bank position is stored as the selector: 2 reads back through
    // bankNumberOfSelector() as bank 3.
    const std::pair<const juce::String&, int> values[] = {{userirhandler::waveBankKey(speakerSlot), bankPosition},
                                                          {userirhandler::waveKey(speakerSlot), slot}};
    for (const auto& [key, value] : values)
        if (auto* parameter = root->getParameter(userirhandler::path(key)))
            parameter->setFromString(juce::String(value));
    manager.setIgnoring(wasIgnoring);
}
} // namespace remote
