#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/LockedSubject.h"
#include "calvora/MessageEvent.h"
#include "calvora/StatusInformationEvent.h"
#include "common/CommunicationChannel.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace calvora
{
namespace protocol
{
class OutgoingMessage;
class IncomingMessage;
class IdentificationQuery;
class ParametersQuery;
class SetupParametersQuery;
class PresetNamesQuery;
class SpeakerFilenameQuery;
class CabinetBankQuery;
class UserIRBankQuery;
class SetPresetNameCommand;
class SavePresetCommand;
} // namespace protocol

class PresetManager;
class CabinetBankManager;
class UserIRBankManager;

// A connected unit as the editor sees it: it owns the unit's channel and hardware description,
// runs protocol messages against the unit and tells observers what happened through four
// subjects, on the message thread.
class Calvora
{
public:
    // The unit has been identified again after a reconnection (also when that failed).
    struct ReconnectedEvent
    {
        Calvora* unit = nullptr;
    };

    using OutgoingMessageSubject = LockedSubject<MessageEvent<protocol::OutgoingMessage>>;
    using IncomingMessageSubject = LockedSubject<MessageEvent<protocol::IncomingMessage>>;
    using StatusSubject = LockedSubject<StatusInformationEvent>;
    using ReconnectedSubject = LockedSubject<ReconnectedEvent>;

    explicit Calvora(std::unique_ptr<common::CommunicationChannel> channel);
    virtual ~Calvora();
    Calvora(const Calvora&) = delete;
    Calvora& operator=(const Calvora&) = delete;

    virtual bool isRunning() const = 0;
    // Queues a status record for the status subject.
    virtual void reportStatus(const StatusInformationEvent& status) = 0;
    virtual bool isReconnecting() const = 0;
    virtual bool isPaused() const = 0;
    // Delivers the events waiting for the message thread now.
    virtual void deliverPendingEvents() = 0;
    virtual bool replaceChannel(std::unique_ptr<common::CommunicationChannel> channel) = 0;
    virtual void setReconnecting(bool reconnecting) = 0;
    virtual void setPaused(bool paused) = 0;
    // Hands a command over to the unit; its end is announced on its own subject and on the
    // outgoing subject, on the message thread, after which the unit destroys it.
    virtual void enqueue(int timeoutMs, std::unique_ptr<protocol::OutgoingMessage> command) = 0;
    // Runs a command that the caller keeps and returns when it has ended (done or failed).
    virtual void execute(protocol::OutgoingMessage& command, int timeoutMs) = 0;
    // Hands a parsed unsolicited report to the incoming subject.
    virtual void publishIncoming(std::unique_ptr<protocol::IncomingMessage> message) = 0;
    // Builds, acknowledges and publishes a report that no waiting message accepted, when it is
    // one the incoming-message factory knows; drops it otherwise.
    virtual void dispatchIncoming(const std::uint8_t* report, std::size_t size) = 0;

    // Request helpers: each builds one message, runs it with execute (the message's time-out
    // bounds the run) and hands it to the caller, who reads its failed flag, error text and
    // result. Called where execute may be: on the message thread, on a running unit.
    std::unique_ptr<protocol::IdentificationQuery> queryIdentification(int timeoutMs);
    std::unique_ptr<protocol::ParametersQuery> queryParameters(int timeoutMs);
    std::unique_ptr<protocol::SetupParametersQuery> querySetupParameters(int timeoutMs);
    // Without progress bar.
    std::unique_ptr<protocol::PresetNamesQuery> queryPresetNames(int timeoutMs);
    // The path of speaker 0 or 1 of the current preset.
    std::unique_ptr<protocol::SpeakerFilenameQuery> querySpeakerFilename(int speaker, int timeoutMs);
    // Bank 0, without progress bar.
    std::unique_ptr<protocol::CabinetBankQuery> queryCabinetBank(int timeoutMs);
    // One of the banks 1 to 4, without progress bar.
    std::unique_ptr<protocol::UserIRBankQuery> queryUserIRBank(int timeoutMs, int bank);
    // Renames the preset at the position (upper-cased on the unit); 1000 ms.
    std::unique_ptr<protocol::SetPresetNameCommand> setPresetName(const juce::String& name, int position);
    // Stores the star preset into the slot; 1000 ms.
    std::unique_ptr<protocol::SavePresetCommand> savePreset(int position);
    // Queues the end-of-batch command that closes a series of preset or bank changes; the
    // observer (may be null) hears of its end on the message thread.
    void postEndOfBatch(int timeoutMs, common::Observer<MessageEvent<protocol::OutgoingMessage>>* observer);

    // The editor's copies of the unit's preset names and memory banks.
    PresetManager& getPresetManager() const { return *presetManager; }
    CabinetBankManager& getCabinetBankManager() const { return *cabinetBankManager; }
    UserIRBankManager& getUserIRBankManager() const { return *userIRBankManager; }

    common::CommunicationChannel& getChannel() const { return *channel; }
    const HardwareDescription& getHardwareDescription() const { return hardwareDescription; }

    OutgoingMessageSubject& getOutgoingMessageSubject() { return outgoingMessageSubject; }
    IncomingMessageSubject& getIncomingMessageSubject() { return incomingMessageSubject; }
    StatusSubject& getStatusSubject() { return statusSubject; }
    ReconnectedSubject& getReconnectedSubject() { return reconnectedSubject; }

    // True while an identification runs: reports read meanwhile are parsed but not published.
    bool isIdentifying() const { return identifying.load(); }

    // A speaker-path query that timed out before its answer [4, 15, speaker, ...] came: the answer
    // may still come and then looks like the unit's own speaker-name report. It is owed one
    // acknowledgement, not the two of that report, and is no news of a changed name. Remembered
    // for lateAnswerWindowMs; an answer later than that is taken for the unit's own report.
    static constexpr int lateAnswerWindowMs = 10000;
    void noteLateSpeakerPathAnswer(int speaker);
    // True, and forgotten, when an answer for this speaker is owed.
    bool takeLateSpeakerPathAnswer(int speaker);

protected:
    HardwareDescription& getMutableHardwareDescription() { return hardwareDescription; }
    void setIdentifying(bool value) { identifying = value; }
    // Destroys the channel; for a derived destructor that must release it before its own
    // members (after the loop using it has ended).
    void releaseChannel() { channel.reset(); }

private:
    OutgoingMessageSubject outgoingMessageSubject;
    IncomingMessageSubject incomingMessageSubject;
    StatusSubject statusSubject;
    ReconnectedSubject reconnectedSubject;
    std::unique_ptr<common::CommunicationChannel> channel;
    HardwareDescription hardwareDescription;
    std::atomic<bool> identifying{false};
    struct LateAnswer
    {
        int speaker;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex lateAnswersLock;
    std::vector<LateAnswer> lateSpeakerPathAnswers;
    // After the subjects, which the preset manager observes, so that it goes first.
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<CabinetBankManager> cabinetBankManager;
    std::unique_ptr<UserIRBankManager> userIRBankManager;
};
} // namespace calvora
