/*
 * Reads a whole resource over http, https or ftp with libcurl and sorts the way it ended into one
 * outcome. Process-wide settings give the time-out, size limit and extra authorities, while
 * thread-local scopes add a deadline and a stop flag that readWholeResource picks up by itself.
 * The body gathers in a Transfer through the receive callback and reaches the caller's block after
 * every check has passed. describeNetworkFailure turns the outcome into text for the log.
 */
#include "common/NetworkRead.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace common
{
namespace
{
// Without a time-out a silent server would hold a load, and with it the background
// loader and its stop at shutdown, for ever.
std::atomic<int> networkTimeoutMs{30000};
std::atomic<juce::uint64> networkSizeLimit{defaultNetworkSizeLimit};
std::mutex authoritiesLock;
// Callers hold authoritiesLock while they use the returned reference, as the string itself has no
// protection against concurrent change.
juce::String& trustedAuthorities()
{
    static juce::String path;
    return path;
}
constexpr int maxRedirects = 5;
// Each thread has its own deadline and stop flag, so a scope opened on one thread does not affect
// reads on another.
thread_local std::optional<std::chrono::steady_clock::time_point> threadDeadline;
thread_local ScopedNetworkStop::Flag threadStop;
// How long a stoppable read waits for its connection at most before it looks at its flag.
constexpr int stopPollMs = 50;
} // namespace

// The outer flag is saved before the body replaces it, and the destructor puts it back. Scopes
// therefore have to end on the thread that opened them, in reverse order.
ScopedNetworkStop::ScopedNetworkStop(Flag flag) : previous(threadStop)
{
    threadStop = std::move(flag);
}

ScopedNetworkStop::~ScopedNetworkStop()
{
    threadStop = std::move(previous);
}

ScopedNetworkStop::Flag ScopedNetworkStop::current()
{
    return threadStop;
}

bool ScopedNetworkStop::isStopped()
{
    return threadStop != nullptr && threadStop->load();
}

ScopedNetworkDeadline::ScopedNetworkDeadline(std::chrono::steady_clock::time_point deadline) : previous(threadDeadline)
{
    threadDeadline = deadline;
}

ScopedNetworkDeadline::~ScopedNetworkDeadline()
{
    threadDeadline = previous;
}

std::optional<std::chrono::steady_clock::time_point> ScopedNetworkDeadline::current()
{
    return threadDeadline;
}

int getNetworkTimeoutMs()
{
    return networkTimeoutMs.load();
}

void setNetworkTimeoutMs(int milliseconds)
{
    // Zero or a negative number restores the default of 30 seconds.
    networkTimeoutMs = milliseconds > 0 ? milliseconds : 30000;
}

juce::uint64 getNetworkSizeLimit()
{
    return networkSizeLimit.load();
}

void setNetworkSizeLimit(juce::uint64 bytes)
{
    networkSizeLimit = bytes > 0 ? bytes : defaultNetworkSizeLimit;
}

namespace
{
// State shared between one read and its receive callback. The block is declared before the stream
// because the stream is constructed on it and writes into it.
struct Transfer
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream body{block, false};
    juce::uint64 limit = 0;
    bool checkHttpStatus = true;
    CURL* curl = nullptr;
    bool tooLarge = false;
    bool badStatus = false;
};

// Takes the body as it arrives: an error page is not kept, and no answer may grow past the
// limit (the announced length is not trusted for allocating).
size_t receive(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto bytes = size * count;
    // The status is known by the time body bytes arrive, so an error page is refused at its first
    // piece.
    if (transfer.checkHttpStatus)
    {
        long status = 0;
        curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
        {
            transfer.badStatus = true;
            // Returning fewer bytes than were offered makes libcurl abort with a write error; the
            // flag set above keeps the real reason for readWholeResource.
            return 0;
        }
    }
    // With a limit of 100 and 90 bytes held, 10 more are accepted and 11 end the transfer.
    if (transfer.body.getDataSize() + bytes > transfer.limit)
    {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.write(data, bytes);
    return bytes;
}

void initialiseCurlOnce()
{
    // A local static is initialised once even when several threads arrive together, so the global
    // set-up does not run twice.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    juce::ignoreUnused(initialised);
}

// Runs the transfer as curl_easy_perform would, but looks at the stop flag between short waits
// for the connection, so a set flag ends it within about stopPollMs however the server
// behaves. CURLE_ABORTED_BY_CALLBACK when stopped.
CURLcode performStoppable(CURL* curl, const std::atomic<bool>& stop)
{
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (multi == nullptr || curl_multi_add_handle(multi.get(), curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // This value survives when the loop ends because the flag was set; every other exit replaces
    // it.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    while (!stop.load())
    {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
        {
            code = CURLE_RECV_ERROR;
            break;
        }
        // Nothing is running any more, so the transfer's own result is waiting in the message
        // queue. The receive error stands if no matching message is found.
        if (running == 0)
        {
            code = CURLE_RECV_ERROR;
            int left = 0;
            while (auto* message = curl_multi_info_read(multi.get(), &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                    code = message->data.result;
            break;
        }
        // The poll returns early when the connection has activity, so the 50 ms delay the check of
        // the flag without slowing a busy transfer.
        if (curl_multi_poll(multi.get(), nullptr, 0, stopPollMs, nullptr) != CURLM_OK)
        {
            code = CURLE_RECV_ERROR;
            break;
        }
    }
    // The easy handle is detached before the multi handle is cleaned up, and the caller can still
    // query it for the status.
    curl_multi_remove_handle(multi.get(), curl);
    return code;
}

// The time-out in whole seconds (rounded up), as the stall check counts it.
long timeoutSeconds(int timeoutMs)
{
    // 1500 ms become 2499 / 1000 = 2 seconds. The minimum of 1 matters because a low-speed time of
    // 0 would switch the stall check off.
    return std::max(1L, ((long) timeoutMs + 999) / 1000);
}
} // namespace

juce::String getTrustedAuthoritiesFile()
{
    std::lock_guard<std::mutex> guard(authoritiesLock);
    return trustedAuthorities();
}

void setTrustedAuthoritiesFile(const juce::String& path)
{
    std::lock_guard<std::mutex> guard(authoritiesLock);
    trustedAuthorities() = path;
}

NetworkReadResult readWholeResource(const juce::String& address, juce::MemoryBlock& data, bool checkHttpStatus,
                                    int timeoutMs)
{
    NetworkReadResult result;
    data.reset();
    // Holding a shared pointer keeps the flag alive for the whole read, even if its owner lets go
    // of it meanwhile.
    const auto stop = ScopedNetworkStop::current();
    if (stop != nullptr && stop->load())
    {
        result.outcome = NetworkReadResult::stopped;
        return result;
    }

    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    // A fresh result says notOpened, so the bare returns from here to the transfer report that
    // outcome.
    if (curl == nullptr)
        return result;

    Transfer transfer;
    transfer.limit = getNetworkSizeLimit();
    transfer.checkHttpStatus = checkHttpStatus;
    transfer.curl = curl.get();
    int timeout = timeoutMs > 0 ? timeoutMs : getNetworkTimeoutMs();
    // What is left before the thread's deadline bounds the whole read, not only its stalls.
    long totalLimitMs = 0;
    if (const auto deadline = ScopedNetworkDeadline::current())
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
        // A remainder of 0 must not go on as the total limit, since libcurl takes 0 as no limit at
        // all.
        if (left <= 0)
            return result;
        totalLimitMs = (long) left;
        // With 5000 ms left and a time-out of 30000, both the stall time-out and the total limit
        // become 5000.
        timeout = (int) std::min<long>(timeout, totalLimitMs);
    }
    const auto authorities = getTrustedAuthoritiesFile();
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    // The chain stops at the first option libcurl refuses, and the read is then not attempted.
    // NOSIGNAL keeps time-outs from using signals, which matters with reads on several threads.
    // Redirects may lead to http or https but not to ftp. The file size option refuses an
    // announced length over the limit, while receive catches a body that grows past it
    // unannounced.
    bool ok = curl_easy_setopt(c, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_MAXREDIRS, (long) maxRedirects) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) transfer.limit) == CURLE_OK &&
              // Connecting, and any stall as long as the time-out, end the read.
              curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, (long) timeout) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeoutSeconds(timeout)) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalLimitMs) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (ok && authorities.isNotEmpty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, authorities.toRawUTF8()) == CURLE_OK;
    if (!ok)
        return result;

    // Without a stop flag there is nothing to watch, so the plain blocking call is enough.
    const auto code = stop != nullptr ? performStoppable(c, *stop) : curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The prefix matches https as well. An ftp reply code also lands in status, and is kept out of
    // statusCode because that field is for HTTP.
    const bool isHttp = address.startsWithIgnoreCase("http");
    result.statusCode = isHttp && status > 0 ? (int) status : 0;

    // Tested before the other failures, so an error that coincides with a set flag counts as
    // stopped. A transfer that finished just before the flag was set still counts by its own
    // result.
    if (stop != nullptr && stop->load() && code != CURLE_OK)
    {
        result.outcome = NetworkReadResult::stopped;
        return result;
    }

    if (code == CURLE_PEER_FAILED_VERIFICATION)
    {
        result.outcome = NetworkReadResult::untrusted;
        result.detail = juce::String::fromUTF8(error);
        return result;
    }
    if (code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CONNECT_ERROR || code == CURLE_SSL_CERTPROBLEM)
    {
        result.outcome = NetworkReadResult::insecure;
        result.detail = juce::String::fromUTF8(error);
        // The path is more useful here than libcurl's own message, so it replaces the text set
        // above.
        if (code == CURLE_SSL_CACERT_BADFILE)
            result.detail = "cannot read the trusted authorities in " + authorities;
        return result;
    }
    // Refusals made by receive come back as a plain write error, so the transfer's flags have to
    // be examined before the general test of the code below.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    {
        result.outcome = NetworkReadResult::tooLarge;
        return result;
    }
    // An error answer without a body does not reach receive and ends with CURLE_OK, so the status
    // is tested here again.
    if (checkHttpStatus && (transfer.badStatus || (code == CURLE_OK && (status < 200 || status > 299))))
    {
        result.outcome = NetworkReadResult::badStatus;
        return result;
    }
    if (code != CURLE_OK)
    {
        // Broken off after the answer began (a cut body, a stall): the resource was opened but
        // not read; before that, nothing was opened.
        result.outcome = status > 0 ? NetworkReadResult::incomplete : NetworkReadResult::notOpened;
        return result;
    }

    // The stream's block can be larger than what was written; flushing trims it to the real size
    // before the swap hands it over without copying.
    transfer.body.flush();
    data.swapWith(transfer.block);
    result.outcome = NetworkReadResult::complete;
    return result;
}

juce::String describeNetworkFailure(const NetworkReadResult& result, const juce::String& address)
{
    switch (result.outcome)
    {
        case NetworkReadResult::complete:
            // NetworkHandler::open takes an empty text as success, so each failure needs a
            // non-empty one.
            return {};
        case NetworkReadResult::badStatus:
            return "Failed to open " + address + " (HTTP status " + juce::String(result.statusCode) + ")";
        case NetworkReadResult::incomplete:
            return "Failed to read " + address;
        case NetworkReadResult::tooLarge:
            return "Failed to read " + address + " (larger than " + juce::String(getNetworkSizeLimit()) + " bytes)";
        case NetworkReadResult::untrusted:
            return "Failed to open " + address + ": the server's certificate was refused (" + result.detail + ")";
        case NetworkReadResult::insecure:
            return "Failed to open " + address + ": no secure connection (" + result.detail + ")";
        case NetworkReadResult::stopped:
            return "Stopped reading " + address;
        case NetworkReadResult::notOpened:
        default:
            return "Failed to open " + address;
    }
}
} // namespace common
