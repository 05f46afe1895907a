#pragma once

#include "calvora/Calvora.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/IncomingMessage.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/OutgoingMessage.h"
#include "common/CommunicationChannel.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace calvoramodeltest
{
using Bytes = std::vector<std::uint8_t>;

// A channel that records what is written and reads nothing.
class RecordingChannel : public common::CommunicationChannel
{
public:
    explicit RecordingChannel(bool highLatencyLink) : highLatency(highLatencyLink) {}

    bool supportsPreview() override { return true; }
    bool isHighLatency() override { return highLatency; }
    juce::String getLastError() override { return "write refused"; }
    bool isDisconnected() override { return false; }
    int getTimeoutFactor() override { return 1; }
    juce::String getPath() override { return "RECORDING"; }
    int waitForReconnection(int) override { return 1; }
    bool write(const std::uint8_t* bytes, std::size_t count) override
    {
        if (writeFails)
            return false;
        written.emplace_back(bytes, bytes + count);
        return true;
    }
    int read(std::uint8_t*, std::size_t, int) override { return 0; }
    int read(std::uint8_t*, std::size_t) override { return 0; }

    // Written reports other than acknowledgements.
    std::vector<Bytes> messages() const
    {
        std::vector<Bytes> result;
        for (const auto& w : written)
            if (!(w.size() == 1 && w[0] == calvora::protocol::OutgoingMessage::acknowledgement))
                result.push_back(w);
        return result;
    }

    std::vector<Bytes> written;
    bool writeFails = false;

private:
    const bool highLatency;
};

// A unit object without a loop: execute runs the message on the calling thread at once, and a
// report handed to deliver is parsed and published on the incoming subject right away, as the
// message thread would see it. Everything stays on the test's thread.
class RecordingCalvora : public calvora::Calvora
{
public:
    explicit RecordingCalvora(int type = 3, int subType = -1, bool highLatency = false)
        : calvora::Calvora(std::make_unique<RecordingChannel>(highLatency)),
          channel(static_cast<RecordingChannel&>(getChannel()))
    {
        auto& d = getMutableHardwareDescription();
        d.type = type;
        d.subType = subType;
        // Below 4.13: speaker names come without continuation reports, which nothing here would send.
        d.firmwareVersion = {4, 12, 0};
        if (type == 3 || type == 4 || type == 7 || (type == 9 && subType == 4))
            d.sections = {calvora::HardwareDescription::arcadeSection, calvora::HardwareDescription::simulationSection,
                          calvora::HardwareDescription::userIRSection};
        calvora::HardwareDescriptionInitializer::chooseIndexTables(d);
    }

    RecordingChannel& channel;
    int executed = 0;

    bool isRunning() const override { return true; }
    void reportStatus(const calvora::StatusInformationEvent&) override {}
    bool isReconnecting() const override { return false; }
    bool isPaused() const override { return false; }
    void deliverPendingEvents() override {}
    bool replaceChannel(std::unique_ptr<common::CommunicationChannel>) override { return false; }
    void setReconnecting(bool) override {}
    void setPaused(bool) override {}
    void enqueue(int timeoutMs, std::unique_ptr<calvora::protocol::OutgoingMessage> command) override
    {
        execute(*command, timeoutMs);
        command->notify({command.get()});
    }
    void execute(calvora::protocol::OutgoingMessage& command, int) override
    {
        ++executed;
        // Nothing is ever read here: a message that waits for an answer gives up.
        for (int steps = 0; steps < 8; ++steps)
            if (command.step(*this, 0) != calvora::protocol::OutgoingMessage::pending)
                return;
        command.setError("Timeout");
    }
    void publishIncoming(std::unique_ptr<calvora::protocol::IncomingMessage> message) override
    {
        getIncomingMessageSubject().notify({message.get()});
    }
    void dispatchIncoming(const std::uint8_t* report, std::size_t size) override
    {
        std::array<std::uint8_t, calvora::protocol::OutgoingMessage::reportSize> bytes{};
        std::memcpy(bytes.data(), report, std::min(size, bytes.size()));
        auto message = calvora::protocol::IncomingMessageFactory::getInstance().create(
            calvora::protocol::IncomingMessageIdentifier::forReport(bytes.data()));
        if (message == nullptr)
            return;
        message->receive(bytes.data(), *this);
        publishIncoming(std::move(message));
    }

    // A report the unit sends of its own accord.
    void deliver(std::initializer_list<int> bytes)
    {
        Bytes report(calvora::protocol::OutgoingMessage::reportSize, 0);
        size_t i = 0;
        for (int b : bytes)
            report[i++] = (std::uint8_t) b;
        dispatchIncoming(report.data(), report.size());
    }
};
} // namespace calvoramodeltest
