/*
 * Connects model commands to messages that the unit answers later. queue puts a dispatcher in a
 * single slot and posts the message with its observer; while the slot is filled, execute runs that
 * dispatcher instead of the command sequence. The dispatcher may in turn queue another message,
 * start a child or set a continuation, and execute uses these signs to decide whether to keep it.
 * A message that cannot be sent fails through the same observer.
 */
#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "calvoramodel/Model.h"

#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/ClearBankCommand.h"
#include "calvora/protocol/ClearPresetsCommand.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/MovePresetsCommand.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/UpdateFirmwareCommand.h"
#include "calvora/protocol/UpdatePresetCommand.h"
#include "calvora/protocol/UpdateStarPresetCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "common/Logger.h"

#include <cxxabi.h>

#include <cstdlib>

namespace calvoramodel
{
CalvoraBasedModelCommand::CalvoraBasedModelCommand(calvora::Calvora* calvora) : unit(calvora) {}

CalvoraBasedModelCommand::~CalvoraBasedModelCommand()
{
    // Dropped in the body, while the command's members and base are still whole, in case the
    // dispatcher's destruction reaches back to them.
    currentDispatcher.reset();
}

model::Command::Status CalvoraBasedModelCommand::execute(model::Model* m, common::ProgressBarProvider* progress)
{
    ExecutionScope scope(*this, m, progress);
    // With no dispatcher held, the command runs as a plain sequence.
    if (currentDispatcher == nullptr)
        return CommandSequenceCommand::execute(m, progress);

    // Out of the slot while it runs: a continuation that sends installs its own dispatcher, and
    // this one must not be deleted under its own call.
    auto dispatcher = std::move(currentDispatcher);
    // Remembered by address, so that a child started during the call can be told from one that was
    // already there.
    const auto* childBefore = getCurrentChild();
    const auto status = (*dispatcher)();
    // Kept only when it answered pending without arranging anything else: its message is still
    // on its way, or its continuation polls. A continuation that started a child has handed the
    // next steps to that child; kept, it would run again and start another child in its place.
    if (status == Status::pending && currentDispatcher == nullptr && !hasContinuation() &&
        getCurrentChild() == childBefore)
        currentDispatcher = std::move(dispatcher);
    // A dispatcher that was not put back is destroyed on return. After done or failed the slot
    // therefore holds only what the call itself installed, if anything.
    return status;
}

bool CalvoraBasedModelCommand::awaitsMessageLoop() const
{
    // A held dispatcher alone decides, matching execute, which would run it and not the sequence.
    if (currentDispatcher != nullptr)
        return currentDispatcher->awaitsAnswer();
    return CommandSequenceCommand::awaitsMessageLoop();
}

void CalvoraBasedModelCommand::answerArrived()
{
    // Passes the news on to the model; without one, nothing happens.
    if (auto* owner = getModel())
        owner->answerArrived();
}

calvora::Calvora* CalvoraBasedModelCommand::getCalvora() const
{
    // A unit given to the constructor takes precedence over the model's. The cast gives null both
    // for no model and for a model of another type, so callers must be ready for a null unit.
    if (unit != nullptr)
        return unit;
    if (auto* unitModel = dynamic_cast<Model*>(getModel()))
        return &unitModel->getCalvora();
    return nullptr;
}

void CalvoraBasedModelCommand::queue(std::unique_ptr<Dispatcher> dispatcher, common::Observer<OutgoingEvent>* observer,
                                     std::unique_ptr<calvora::protocol::OutgoingMessage> message, int timeoutMs)
{
    // The dispatcher held before goes now, and with it its observer.
    currentDispatcher = std::move(dispatcher);
    // Comes after the dispatcher is installed, because post notifies the observer at once when
    // there is no unit. The observer is dereferenced here, so it must not be null, nor belong to
    // the dispatcher just replaced.
    post(*observer, std::move(message), timeoutMs);
}

void CalvoraBasedModelCommand::post(common::Observer<OutgoingEvent>& observer,
                                    std::unique_ptr<calvora::protocol::OutgoingMessage> message, int timeoutMs)
{
    // Attached before the message is handed over: enqueue takes ownership, and this command keeps
    // no pointer to it.
    message->addObserver(&observer);
    auto* target = getCalvora();
    if (target == nullptr)
    {
        // Reports the missing unit as a failed message, so callers have one failure path and no
        // return value to check. The message is destroyed when this function returns, so observers
        // may use the event's pointer only during notify.
        message->setError("No unit to send the message to");
        message->notify({message.get()});
        return;
    }
    target->enqueue(timeoutMs, std::move(message));
}

void CalvoraBasedModelCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    // Makes the message's error text the command's own failure.
    failed(message.getErrorMessage());
}

void CalvoraBasedModelCommand::reportMessageFailure(const juce::String& function,
                                                    const calvora::protocol::OutgoingMessage& message)
{
    // Logged before messageFailed runs, so the entry names the function, message and command type
    // however the failure is then handled.
    common::Logger::getInstance().write(common::Logger::error, function + ": " + message.getName() +
                                                                   " failed:" + message.getErrorMessage() + " [in " +
                                                                   getTypeName() + "]");
    messageFailed(message);
}

model::Command::Status CalvoraBasedModelCommand::reportCommandFailure(const juce::String& function)
{
    // Logs the error text the command already holds, so that text has to be set beforehand. Unlike
    // reportMessageFailure, this does not call failed; it only returns the status for the caller
    // to pass on.
    common::Logger::getInstance().write(common::Logger::error,
                                        function + ": " + getTypeName() + " failed:" + getErrorText());
    return Status::failed;
}

juce::String CalvoraBasedModelCommand::typeName(const std::type_info& type)
{
    int outcome = 0;
    // The demangler allocates the text with malloc, so it is released with free and not delete; on
    // failure the pointer is null, which free accepts.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &outcome);
    // Copies the text before the buffer goes. The prefix is fixed, so a struct a::B also gives
    // "class a::B"; if demangling fails, the raw name follows it.
    juce::String name = "class " + juce::String(outcome == 0 && demangled != nullptr ? demangled : type.name());
    std::free(demangled);
    return name;
}
} // namespace calvoramodel

// The messages the unit commands and operations observe, instantiated here so that each one is
// known to fit the observers.
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::PresetNamesQuery>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::PresetQuery>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::UpdatePresetCommand>;
// UpdateStarPresetCommand declares no getResult, whereas UpdatePresetCommand has one that returns
// null. Explicit instantiation compiles the template's members, so a message type that does not
// fit stops the build here.
template class calvoramodel::CalvoraBasedModelCommand::ObserverNoResult<calvora::protocol::UpdateStarPresetCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::MovePresetsCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::ClearPresetsCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::EndOfBatchCommand>;
// This message is instantiated with both observer forms, so a command can use either.
template class calvoramodel::CalvoraBasedModelCommand::ObserverNoResult<calvora::protocol::EndOfBatchCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::SpeakerFilenameQuery>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::CabinetBankQuery>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::UserIRBankQuery>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::ClearBankCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::SetParameterCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::SendAudioDataCommand>;
template class calvoramodel::CalvoraBasedModelCommand::Observer<calvora::protocol::UploadAudioDataCommand>;
template class calvoramodel::CalvoraBasedModelCommand::ObserverNoResult<calvora::protocol::UpdateFirmwareCommand>;
