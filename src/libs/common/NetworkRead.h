#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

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
        stopped,    // given up because the thread's network stop was set (see ScopedNetworkStop)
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

// A deadline for every network read of the calling thread while the object lives: a read ends
// by then at the latest, however slowly its server connects, answers or sends, and a read begun
// after it fails at once (not opened). For work that must end in bounded time as a whole,
// such as a check a window waits for. Scopes nest; the inner one holds while it lives.
class ScopedNetworkDeadline
{
public:
    explicit ScopedNetworkDeadline(std::chrono::steady_clock::time_point deadline);
    ~ScopedNetworkDeadline();
    ScopedNetworkDeadline(const ScopedNetworkDeadline&) = delete;
    ScopedNetworkDeadline& operator=(const ScopedNetworkDeadline&) = delete;

    // The calling thread's deadline, if one is set.
    static std::optional<std::chrono::steady_clock::time_point> current();

private:
    std::optional<std::chrono::steady_clock::time_point> previous;
};

// A stop for every network read of the calling thread while the object lives: once the flag is
// set, a read in progress ends within about 50 ms and a read begun afterwards fails at once,
// both as stopped with nothing kept. For background work that must give up at once when its
// owner goes, such as a download at shutdown. Scopes nest; the inner one holds while it lives.
class ScopedNetworkStop
{
public:
    using Flag = std::shared_ptr<const std::atomic<bool>>;

    explicit ScopedNetworkStop(Flag flag);
    ~ScopedNetworkStop();
    ScopedNetworkStop(const ScopedNetworkStop&) = delete;
    ScopedNetworkStop& operator=(const ScopedNetworkStop&) = delete;

    // The calling thread's stop flag, null when none is set.
    static Flag current();
    // Whether the calling thread has a stop flag and it is set.
    static bool isStopped();

private:
    Flag previous;
};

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
