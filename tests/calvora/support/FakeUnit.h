/*
 * Stands in for a running unit so that a test can step a message by hand: isRunning answers true,
 * the loop operations have empty bodies, and incoming bytes are kept raw in a list instead of
 * being parsed. A test steps its message against this object, then reads the recorded lists and
 * what the message wrote to the fake channel.
 */
#pragma once

#include "FakeChannel.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IncomingMessage.h"
#include "calvora/protocol/OutgoingMessage.h"

#include <memory>
#include <vector>

namespace calvoratest
{
// A unit object without a loop, for stepping messages by hand on the test thread: it records
// what is dispatched to it and runs nothing itself.
class FakeUnit : public calvora::Calvora
{
public:
    FakeUnit() : FakeUnit(std::make_unique<FakeChannel>()) {}
    // The base takes ownership first, which empties the pointer, so the reference comes from
    // getChannel(). The cast holds because this constructor accepts no other channel type.
    explicit FakeUnit(std::unique_ptr<FakeChannel> fakeChannel)
        : calvora::Calvora(std::move(fakeChannel)), channel(static_cast<FakeChannel&>(getChannel()))
    {
    }

    FakeChannel& channel;
    std::vector<Bytes> dispatched;
    std::vector<bool> pausedChanges;
    bool reconnecting = false;

    bool isRunning() const override { return true; }
    void reportStatus(const calvora::StatusInformationEvent&) override {}
    bool isReconnecting() const override { return reconnecting; }
    bool isPaused() const override { return paused; }
    void deliverPendingEvents() override {}
    bool replaceChannel(std::unique_ptr<common::CommunicationChannel>) override { return false; }
    void setReconnecting(bool value) override { reconnecting = value; }
    void setPaused(bool value) override
    {
        paused = value;
        // Repeated values are recorded too, so the size counts calls.
        pausedChanges.push_back(value);
    }
    void enqueue(int, std::unique_ptr<calvora::protocol::OutgoingMessage>) override {}
    void execute(calvora::protocol::OutgoingMessage&, int) override {}
    void publishIncoming(std::unique_ptr<calvora::protocol::IncomingMessage>) override {}
    void dispatchIncoming(const std::uint8_t* bytes, std::size_t size) override
    {
        dispatched.emplace_back(bytes, bytes + size);
    }

    calvora::HardwareDescription& description() { return getMutableHardwareDescription(); }

private:
    bool paused = false;
};
} // namespace calvoratest
