#pragma once

#include "IRTestFiles.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "common/ResourceStore.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "support/TestSupport.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace userirtest
{
using Status = model::Command::Status;

// The samples a simulated bank slot holds: a short decaying ramp, distinct per seed.
inline std::vector<int> samplesOf(int seed, int count = 896)
{
    std::vector<int> samples((size_t) count);
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = ((seed + 1) * 40000 - i * 37) * (i % 2 == 0 ? 1 : -1);
    return samples;
}

// A strict simulated unit of type 7 with user-IR banks, its transfers (records taken and bank
// slots read back through [4, 21]) and the editor's unit object and model over it, with the
// model's runner. Bank slots get samples through putIR, which lists them in the bank too.
struct UserIRUnit
{
    explicit UserIRUnit(const std::string& serial, sim::FaultProfile faults = {})
    {
        calvoramodel::initializeModule();
        auto description = sim::UnitDescription::forType(7, serial);
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        simulated->setFaults(faults);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        unit = sim::connectToBusUnit(serial);
        if (!unit->isRunning())
            return;
        unitModel = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        runner->enable();
    }

    ~UserIRUnit()
    {
        runner.reset();
        unitModel.reset();
        unit.reset();
        if (simulated != nullptr)
            sim::UnitBus::instance().unplug(simulated->description().serialNumber);
    }

    bool ready() const { return runner != nullptr; }

    void putIR(int bank, int slot, const std::string& name, const std::vector<int>& samples)
    {
        transfers->storeUserIR(bank, slot, name, samples);
    }

    struct Outcome
    {
        bool ended = false;
        Status status = Status::notRun;
        juce::String error;
    };

    // Runs the command on the unit's model to its end; `inspect` sees it as it ends (the model
    // deletes it afterwards).
    template <typename C>
    Outcome run(std::unique_ptr<C> command, std::function<void(const C&)> inspect = {}, int timeoutMs = 30000)
    {
        Outcome outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
                if (const auto* typed = dynamic_cast<const C*>(event.command); typed != nullptr && inspect)
                    inspect(*typed);
            });
        unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    // The reports the unit took whose first bytes are the prefix, in order.
    std::vector<std::vector<int>> writes(std::initializer_list<int> prefix, size_t length = 3) const
    {
        std::vector<std::vector<int>> found;
        for (const auto& report : simulated->receivedMessages())
        {
            bool match = report.size() >= prefix.size() && report.size() >= length;
            size_t i = 0;
            for (int byte : prefix)
                match = match && report[i++] == (std::uint8_t) byte;
            if (match)
                found.emplace_back(report.begin(), report.begin() + (long) length);
        }
        return found;
    }
    // How many reports of the mode the unit took.
    size_t count(int mode) const { return writes({mode}, 1).size(); }

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
};

// Impulse-response files of the computer in a temporary folder, converted with the editor's
// reference kernel from its resources.
class IRFiles
{
public:
    IRFiles() { EXPECT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR))); }
    ~IRFiles() { common::ResourceStore::getInstance().clearSource(); }

    juce::File wav(const juce::String& name, int frames = 4000)
    {
        return write(name, remotetest::decayingStereoWav(frames));
    }
    juce::File kvu(const juce::String& name) { return write(name, remotetest::kvuFile(remotetest::flatMagnitudes())); }
    // A ".kvu" file of converted WAV data (kind 2), which holds no impulse data.
    juce::File convertedKvu(const juce::String& name)
    {
        auto bytes = remotetest::kvuFile(remotetest::flatMagnitudes());
        static_cast<std::uint8_t*>(bytes.getData())[12] = 1;
        return write(name, bytes);
    }
    juce::File text(const juce::String& name) { return write(name, juce::MemoryBlock("not audio at all", 16)); }

    juce::File write(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.file(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    }

    testsupport::TempFolder folder;
};
} // namespace userirtest
