#pragma once

#include "calvora/HardwareDescription.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
// A speaker name (the name or path of a speaker file) as a unit sends it: UTF-8 text in parts
// of at most 58 bytes, the first in a speaker-name report and, on newer firmware, the others in
// continuation reports. A unit cuts the parts at whole characters, so a part may end up to three
// bytes short of 58 when the next character did not fit; a part shorter than that ends the name.
//
// The parts are gathered as bytes and decoded once, so that a character whose bytes are split
// between two parts survives and a full part of multi-byte characters still counts as full.
// Device data is untrusted: invalid UTF-8 decodes to U+FFFD, never past the bytes given.
class SpeakerName
{
public:
    static constexpr int partLength = 58;
    // How long one continuation report of an unsolicited name may take to come: the unit's loop
    // reads it inside its pass, so a lost part holds the loop no longer than one step's read.
    static constexpr int partReadTimeoutMs = 100;

    // Appends at most partLength bytes of the available ones, stopping before the first zero.
    void appendPart(const std::uint8_t* bytes, int available);
    // Whether every part so far was full, as far as whole characters fill it (an empty name
    // counts as full): only then does the next continuation part belong to the name.
    bool expectsContinuation() const { return bytes.empty() || lastPartBytes > partLength - maxCharacterBytes; }

    juce::String toString() const { return decode(bytes); }
    const std::string& getBytes() const { return bytes; }

    // The number of continuation reports that follow a first part: none before firmware 4.13,
    // then 3, or 1 on a unit without firmwareAtLeast412 (the partner unit).
    static int continuationCount(const HardwareDescription& description);

    // Whether a report may be a part of a speaker name. Reports of the modes that carry
    // unsolicited reports and answers (1, 2, 3, 5, 6, 8, 9, 11, 12) and pings never are: a unit
    // streams meter and status reports all the time, and one of them must not become a name.
    static bool canBePart(const std::uint8_t* report);

    // Reads reports from the unit's channel until one that can be a part arrives, and leaves it
    // (not acknowledged) in the 64-byte buffer. Other reports are dispatched as usual meanwhile,
    // within the same time-out. Returns the byte count of the part, 0 when none came in time
    // (or the channel is gone), negative when the read failed.
    static int readPart(Calvora& unit, std::uint8_t* buffer, int timeoutMs);

    // UTF-8 to text; each byte of an invalid sequence becomes U+FFFD.
    static juce::String decode(const std::string& utf8);

private:
    // The longest UTF-8 character: a part cut before one may lack up to one byte less.
    static constexpr int maxCharacterBytes = 4;

    std::string bytes;
    int lastPartBytes = 0;
};
} // namespace calvora::protocol
