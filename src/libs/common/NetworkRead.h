#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// How a whole-resource network read ended.
struct NetworkReadResult
{
    enum Outcome
    {
        complete,   // the whole body arrived (and, for HTTP, with a 2xx status)
        notOpened,  // no connection, no answer, or the transfer failed before the body
        badStatus,  // an HTTP answer whose status is not 2xx; nothing is kept
        incomplete, // the transfer broke off or the body is shorter than announced
        tooLarge,   // the body is (or is announced as) larger than the size limit
    };

    Outcome outcome = notOpened;
    int statusCode = 0; // the HTTP status, 0 when none was received
};

// Reads the whole body of a GET request on the address into data (replacing it) through
// JUCE's URL streams, following redirects. With checkHttpStatus, an answer whose status is
// not 2xx is a failure: an error page is never taken for the resource. Data is left empty
// unless the read is complete. A time-out above 0 replaces the process-wide one for this read.
NetworkReadResult readWholeResource(const juce::String& address, juce::MemoryBlock& data, bool checkHttpStatus,
                                    int timeoutMs = 0);

// The error text of a read that did not complete ("Failed to open ...", "Failed to read ...");
// empty for a complete read.
juce::String describeNetworkFailure(const NetworkReadResult& result, const juce::String& address);

// The time-out of network reads: connecting, and any stretch of this length in which the
// transfer stalls. Process-wide, for every network handler; 30 s unless set otherwise.
int getNetworkTimeoutMs();
void setNetworkTimeoutMs(int milliseconds);

// The largest body a network read accepts: every load is held whole in memory, so an
// endless or forged answer must not exhaust it. Process-wide; 512 MiB unless set otherwise.
constexpr juce::uint64 defaultNetworkSizeLimit = 512ull * 1024 * 1024;
juce::uint64 getNetworkSizeLimit();
void setNetworkSizeLimit(juce::uint64 bytes);
} // namespace common
