#pragma once

#include "common/CommunicationChannelProbe.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace common
{
// The feature that switches traffic logging on; its value names the dump file.
extern const char* const communicationTrafficLogFeature;

// The byte channel between the editor and one connected unit: one packet written, one packet
// read with or without a time-out, the state of the link and the wait for a unit that reboots.
// A channel is used by one thread at a time and takes no lock.
//
// When the feature "CommunicationTrafficLog" is on at construction, the channel owns a traffic
// probe that dumps every packet going through writePacket and readPacket.
class CommunicationChannel
{
public:
    CommunicationChannel();
    virtual ~CommunicationChannel();
    CommunicationChannel(const CommunicationChannel&) = delete;
    CommunicationChannel& operator=(const CommunicationChannel&) = delete;

    // Whether the link can carry the preview of a cabinet that the user does not own.
    virtual bool supportsPreview() = 0;
    // A slow link: parameter changes are then throttled instead of sent at once.
    virtual bool isHighLatency() = 0;
    virtual juce::String getLastError() = 0;
    // The unit is gone or the link failed, and no reconnection wait is running.
    virtual bool isDisconnected() = 0;
    // Every command time-out of the unit is multiplied by this.
    virtual int getTimeoutFactor() = 0;
    // Identifies the device behind the channel.
    virtual juce::String getPath() = 0;
    // Waits at most the time-out for a rebooting unit to leave and come back, and reopens the
    // link: 1 back and usable, 2 not back yet (call again), anything else failed.
    virtual int waitForReconnection(int timeoutMs) = 0;
    // Writes one packet; true when it was written.
    virtual bool write(const std::uint8_t* bytes, std::size_t count) = 0;
    // Reads one packet, waiting at most the time-out: the number of bytes read, 0 when nothing
    // came, negative when the link failed.
    virtual int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) = 0;
    // As above with the channel's own default wait.
    virtual int read(std::uint8_t* buffer, std::size_t size) = 0;

    // The traffic probe, null when traffic logging is off.
    CommunicationChannelProbe* getProbe() const { return probe.get(); }

    // write, then tells the probe what happened. Every outgoing message goes through here.
    bool writePacket(const std::uint8_t* bytes, std::size_t count);
    // read with the time-out, then tells the probe what happened.
    int readPacket(std::uint8_t* buffer, std::size_t size, int timeoutMs);

    // Tells a probe about the result of a read made with read() directly, by the same rule as
    // readPacket (for loops that read without going through readPacket).
    static void reportRead(CommunicationChannelProbe* probe, const std::uint8_t* buffer, std::size_t size, int result);

private:
    std::unique_ptr<CommunicationChannelProbe> probe;
};
} // namespace common
