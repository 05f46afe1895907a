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
        untrusted,  // the server's certificate was refused (unknown issuer, expired, another host)
        insecure,   // no secure connection: the handshake failed, or the trusted authorities cannot be read
    };

    Outcome outcome = notOpened;
    int statusCode = 0;  // the HTTP status, 0 when none was received
    juce::String detail; // for untrusted and insecure: what the secure connection found wrong
};

// Reads the whole body of a GET request on the address (http, https or ftp) into data
// (replacing it) with libcurl, following redirects. An https server must present a certificate
// for the address's host, valid now and issued by an authority the system trusts or one of
// the trusted authorities set below. With checkHttpStatus, an answer whose status is
// not 2xx is a failure: an error page is never taken for the resource. Data is left empty
// unless the read is complete. A time-out above 0 replaces the process-wide one for this read.
NetworkReadResult readWholeResource(const juce::String& address, juce::MemoryBlock& data, bool checkHttpStatus,
                                    int timeoutMs = 0);

// The error text of a read that did not complete ("Failed to open ...", "Failed to read ...",
// with the reason a server's certificate was refused); empty for a complete read.
juce::String describeNetworkFailure(const NetworkReadResult& result, const juce::String& address);

// The time-out of network reads: connecting, and any stretch of this length in which the
// transfer stalls. Process-wide, for every network handler; 30 s unless set otherwise.
int getNetworkTimeoutMs();
void setNetworkTimeoutMs(int milliseconds);

// A PEM file of certificate authorities that https reads trust besides the system's, e.g. a
// private service's own authority. Process-wide; empty (the default) for none. A file that
// cannot be read makes every https read fail as insecure.
juce::String getTrustedAuthoritiesFile();
void setTrustedAuthoritiesFile(const juce::String& path);

// The largest body a network read accepts: every load is held whole in memory, so an
// endless or forged answer must not exhaust it. Process-wide; 512 MiB unless set otherwise.
constexpr juce::uint64 defaultNetworkSizeLimit = 512ull * 1024 * 1024;
juce::uint64 getNetworkSizeLimit();
void setNetworkSizeLimit(juce::uint64 bytes);
} // namespace common
