/*
 * Builds protocol messages and passes them to the derived unit's execute or enqueue, creates the
 * three managers, and remembers speaker-path answers that are still owed. The request helpers
 * share one template that returns the message whether it succeeded or failed, so the caller has to
 * check the message itself. Owed answers are noted by one method and used up by another, both
 * under the same mutex.
 */
#include "calvora/Calvora.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/SavePresetCommand.h"
#include "calvora/protocol/SetPresetNameCommand.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/UserIRBankQuery.h"

#include <algorithm>

namespace calvora
{
Calvora::Calvora(std::unique_ptr<common::CommunicationChannel> unitChannel) : channel(std::move(unitChannel))
{
    jassert(channel != nullptr);
    // The managers receive a reference to this object before its derived part exists, so their
    // constructors must not call the pure virtual methods. The channel, the subjects and the
    // hardware description are already there.
    presetManager = std::make_unique<PresetManager>(*this);
    cabinetBankManager = std::make_unique<CabinetBankManager>(*this);
    userIRBankManager = std::make_unique<UserIRBankManager>(*this);
}

// Defined here because destroying the managers needs their complete types, which the header only
// forward-declares.
Calvora::~Calvora() = default;

void Calvora::noteLateSpeakerPathAnswer(int speaker)
{
    const std::lock_guard<std::mutex> lock(lateAnswersLock);
    // Each time-out adds a record of its own, so two time-outs for speaker 0 leave two answers
    // owed. The steady clock keeps the deadline independent of changes to the system time.
    lateSpeakerPathAnswers.push_back(
        {speaker, std::chrono::steady_clock::now() + std::chrono::milliseconds(lateAnswerWindowMs)});
}

bool Calvora::takeLateSpeakerPathAnswer(int speaker)
{
    const std::lock_guard<std::mutex> lock(lateAnswersLock);
    const auto now = std::chrono::steady_clock::now();
    // Expired records of both speakers go first, so the search below meets only answers still
    // within their window.
    lateSpeakerPathAnswers.erase(std::remove_if(lateSpeakerPathAnswers.begin(), lateSpeakerPathAnswers.end(),
                                                [&](const LateAnswer& a) { return a.until < now; }),
                                 lateSpeakerPathAnswers.end());
    for (auto it = lateSpeakerPathAnswers.begin(); it != lateSpeakerPathAnswers.end(); ++it)
        if (it->speaker == speaker)
        {
            // Only the oldest record of this speaker is used up, so one note covers one answer.
            // The return must follow directly, as the erase invalidates the iterator.
            lateSpeakerPathAnswers.erase(it);
            return true;
        }
    return false;
}

namespace
{
constexpr int presetSetterTimeoutMs = 1000;

template <typename Message> std::unique_ptr<Message> run(Calvora& unit, std::unique_ptr<Message> message, int timeoutMs)
{
    // The message stays owned here while it runs, so it outlives execute and can then be handed to
    // the caller with its outcome.
    unit.execute(*message, timeoutMs);
    return message;
}
} // namespace

std::unique_ptr<protocol::IdentificationQuery> Calvora::queryIdentification(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::IdentificationQuery>(), timeoutMs);
}

std::unique_ptr<protocol::ParametersQuery> Calvora::queryParameters(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::ParametersQuery>(), timeoutMs);
}

std::unique_ptr<protocol::SetupParametersQuery> Calvora::querySetupParameters(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::SetupParametersQuery>(), timeoutMs);
}

std::unique_ptr<protocol::PresetNamesQuery> Calvora::queryPresetNames(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::PresetNamesQuery>(), timeoutMs);
}

std::unique_ptr<protocol::SpeakerFilenameQuery> Calvora::querySpeakerFilename(int speaker, int timeoutMs)
{
    return run(*this, std::make_unique<protocol::SpeakerFilenameQuery>(speaker), timeoutMs);
}

std::unique_ptr<protocol::CabinetBankQuery> Calvora::queryCabinetBank(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::CabinetBankQuery>(), timeoutMs);
}

std::unique_ptr<protocol::UserIRBankQuery> Calvora::queryUserIRBank(int timeoutMs, int bank)
{
    return run(*this, std::make_unique<protocol::UserIRBankQuery>(bank), timeoutMs);
}

std::unique_ptr<protocol::SetPresetNameCommand> Calvora::setPresetName(const juce::String& name, int position)
{
    return run(*this, std::make_unique<protocol::SetPresetNameCommand>(name, position), presetSetterTimeoutMs);
}

std::unique_ptr<protocol::SavePresetCommand> Calvora::savePreset(int position)
{
    return run(*this, std::make_unique<protocol::SavePresetCommand>(position), presetSetterTimeoutMs);
}

void Calvora::postEndOfBatch(int timeoutMs, common::Observer<MessageEvent<protocol::OutgoingMessage>>* observer)
{
    auto command = std::make_unique<protocol::EndOfBatchCommand>();
    // The observer is attached before the command is handed over, because the pointer is empty
    // after the move and the unit decides when the command dies.
    command->addObserver(observer);
    enqueue(timeoutMs, std::move(command));
}
} // namespace calvora
