/*
 * Runs a test's own step inside a real unit command against a simulated unit and reports how the
 * command ended. MessageUnit plugs the unit into the simulated bus, connects the editor's unit
 * object and builds the model and runner on top; ready() has to be true before anything else is
 * used. Its run() pushes a ProbeCommand into the model's queue and pumps messages until the end
 * event has copied the results into an Outcome.
 */
#pragma once

#include "remote/ReconnectingScope.h"
#include "remote/UnitOperationCommand.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <functional>
#include <memory>

namespace operationstest
{
using Status = model::Command::Status;

// A unit command that runs the step the test gives it, with the operations public.
class ProbeCommand : public remote::UnitOperationCommand
{
public:
    using Step = std::function<Status(ProbeCommand&)>;

    // Without a unit the command talks to the unit of its model. The counter behind deletions is
    // raised in the destructor, so it must outlive the command, which the test no longer owns once
    // it is pushed.
    explicit ProbeCommand(Step first, calvora::Calvora* unit = nullptr, int* deletions = nullptr)
        : UnitOperationCommand(unit), firstStep(std::move(first)), deleted(deletions)
    {
    }
    ~ProbeCommand() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    bool supersedes(const model::Command&) const override { return false; }

    using UnitOperationCommand::postAudioData;
    using UnitOperationCommand::postCabinetList;
    using UnitOperationCommand::postPresetNames;
    using UnitOperationCommand::postUserIRBank;
    using UnitOperationCommand::rebootUnit;
    using UnitOperationCommand::sendCabinetBankQuery;
    using UnitOperationCommand::sendClearBank;
    using UnitOperationCommand::sendEndOfBatch;
    using UnitOperationCommand::sendFirmwarePart;
    using UnitOperationCommand::sendSetParameter;
    using UnitOperationCommand::sendSpeakerFilenameQuery;
    using UnitOperationCommand::sendUploadAudioData;
    using UnitOperationCommand::sendUserIRBankQuery;

    juce::StringArray failedMessages;
    juce::StringArray failedChildren;
    std::unique_ptr<remote::ReconnectingScope> reconnecting;

protected:
    // Continuations given to then() can run after this has returned, so what a step captures by
    // reference must live until the command ends, not just until the step returns.
    Status start() override { return firstStep(*this); }
    void messageFailed(const calvora::protocol::OutgoingMessage& message) override
    {
        // Recorded before the base class handles the failure, as that can end the command and the
        // end event copies this list.
        failedMessages.add(message.getName());
        UnitOperationCommand::messageFailed(message);
    }
    Status onSubCommandFailed(const model::Command& child) override
    {
        failedChildren.add(child.getErrorText());
        return UnitOperationCommand::onSubCommandFailed(child);
    }

private:
    Step firstStep;
    int* deleted;
};

inline sim::StoredCabinet cabinet(int slot, const std::string& name)
{
    sim::StoredCabinet entry;
    entry.slot = slot;
    entry.name = name;
    return entry;
}

inline sim::StoredUserIR userIR(int slot, const std::string& name)
{
    sim::StoredUserIR entry;
    entry.slot = slot;
    entry.name = name;
    return entry;
}

inline juce::MemoryBlock blockOf(const std::vector<std::uint8_t>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// A simulated unit with its content, banks and transfers, connected to the editor's unit
// object, and the unit's model with its runner.
struct MessageUnit
{
    // Each early return leaves runner null, which is what ready() reports. The faults and the
    // handlers are set before the connection is made, so they are already in place for the
    // exchanges that open it.
    explicit MessageUnit(const std::string& serial, sim::FaultProfile faults = {})
    {
        calvoramodel::initializeModule();
        auto description = sim::UnitDescription::forType(3, serial);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        simulated->setFaults(faults);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        // Built on the banks, so a user IR stored through the transfers also appears in its bank's
        // listing.
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        unit = sim::connectToBusUnit(serial);
        if (!unit->isRunning())
            return;
        unitModel = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        runner->enable();
    }

    bool ready() const { return runner != nullptr; }

    // The defaults are what a timed-out run returns: ended false, status notRun and an empty
    // error; only seconds is filled in.
    struct Outcome
    {
        bool ended = false;
        Status status = Status::notRun;
        juce::String error;
        juce::StringArray failedMessages;
        double seconds = 0;
    };

    Outcome run(std::unique_ptr<ProbeCommand> command, int timeoutMs = 20000)
    {
        Outcome outcome;
        // Everything is copied out during the event, so nothing here reads the command once its
        // owner may have deleted it.
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
                if (auto* probe = dynamic_cast<ProbeCommand*>(event.command))
                    outcome.failedMessages = probe->failedMessages;
            });
        const auto started = juce::Time::getMillisecondCounterHiRes();
        unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        outcome.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        return outcome;
    }

    // Whether the unit took a request that begins with the bytes.
    bool received(std::initializer_list<int> prefix) const
    {
        for (const auto& report : simulated->receivedMessages())
        {
            size_t i = 0;
            for (int byte : prefix)
            {
                // The length is checked first, so a short report is never read past its end: for
                // {4, 8, 0} a report of just 4, 8 stops at i = 2 and does not match.
                if (i >= report.size() || report[i] != (std::uint8_t) byte)
                    break;
                ++i;
            }
            if (i == prefix.size())
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order: the runner and the model go before the unit object
    // they use, and that goes before the simulated unit is released.
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
};

} // namespace operationstest
