#pragma once

#include "common/CommunicationChannel.h"

#include <memory>

namespace calvoramodeltest
{
// A link that calls itself slow: every call goes to the channel it wraps, but isHighLatency
// answers true, so the unit's model throttles its parameter changes.
class HighLatencyChannel : public common::CommunicationChannel
{
public:
    explicit HighLatencyChannel(std::unique_ptr<common::CommunicationChannel> wrapped) : inner(std::move(wrapped)) {}

    bool supportsPreview() override { return inner->supportsPreview(); }
    bool isHighLatency() override { return true; }
    juce::String getLastError() override { return inner->getLastError(); }
    bool isDisconnected() override { return inner->isDisconnected(); }
    int getTimeoutFactor() override { return inner->getTimeoutFactor(); }
    juce::String getPath() override { return inner->getPath(); }
    int waitForReconnection(int timeoutMs) override { return inner->waitForReconnection(timeoutMs); }
    bool write(const std::uint8_t* bytes, std::size_t count) override { return inner->write(bytes, count); }
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        return inner->read(buffer, size, timeoutMs);
    }
    int read(std::uint8_t* buffer, std::size_t size) override { return inner->read(buffer, size); }

private:
    std::unique_ptr<common::CommunicationChannel> inner;
};
} // namespace calvoramodeltest
