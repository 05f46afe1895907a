#include "common/NetworkRead.h"

#include <atomic>

namespace common
{
namespace
{
// Without a time-out a silent server would hold a load, and with it the background
// loader and its stop at shutdown, for ever.
std::atomic<int> networkTimeoutMs{30000};
std::atomic<juce::uint64> networkSizeLimit{defaultNetworkSizeLimit};
constexpr int maxRedirects = 5;
} // namespace

int getNetworkTimeoutMs()
{
    return networkTimeoutMs.load();
}

void setNetworkTimeoutMs(int milliseconds)
{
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

NetworkReadResult readWholeResource(const juce::String& address, juce::MemoryBlock& data, bool checkHttpStatus,
                                    int timeoutMs)
{
    NetworkReadResult result;
    data.reset();

    int status = 0;
    auto stream = juce::URL(address).createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
            .withConnectionTimeoutMs(timeoutMs > 0 ? timeoutMs : getNetworkTimeoutMs())
            .withNumRedirectsToFollow(maxRedirects)
            .withStatusCode(&status));
    result.statusCode = status > 0 ? status : 0;
    if (stream == nullptr)
        return result;

    if (checkHttpStatus && (status < 200 || status > 299))
    {
        result.outcome = NetworkReadResult::badStatus;
        return result;
    }

    // Read as the bytes arrive: the announced length is not trusted for allocating, and
    // no answer may grow past the limit.
    const auto announced = stream->getTotalLength();
    const auto limit = getNetworkSizeLimit();
    if (announced > 0 && (juce::uint64) announced > limit)
    {
        result.outcome = NetworkReadResult::tooLarge;
        return result;
    }
    juce::MemoryBlock body;
    {
        juce::MemoryOutputStream sink(body, false);
        constexpr int chunk = 65536;
        juce::HeapBlock<char> buffer(chunk);
        for (;;)
        {
            const int n = stream->read(buffer.get(), chunk);
            if (n <= 0)
                break;
            if (sink.getDataSize() + (juce::uint64) n > limit)
            {
                result.outcome = NetworkReadResult::tooLarge;
                return result;
            }
            sink.write(buffer.get(), (size_t) n);
        }
    }

    // A transfer that breaks off ends the stream early without any other sign.
    auto* web = dynamic_cast<juce::WebInputStream*>(stream.get());
    if ((web != nullptr && web->isError()) || (announced >= 0 && (juce::int64) body.getSize() != announced))
    {
        result.outcome = NetworkReadResult::incomplete;
        return result;
    }

    data.swapWith(body);
    result.outcome = NetworkReadResult::complete;
    return result;
}
juce::String describeNetworkFailure(const NetworkReadResult& result, const juce::String& address)
{
    switch (result.outcome)
    {
        case NetworkReadResult::complete:
            return {};
        case NetworkReadResult::badStatus:
            return "Failed to open " + address + " (HTTP status " + juce::String(result.statusCode) + ")";
        case NetworkReadResult::incomplete:
            return "Failed to read " + address;
        case NetworkReadResult::tooLarge:
            return "Failed to read " + address + " (larger than " + juce::String(getNetworkSizeLimit()) + " bytes)";
        case NetworkReadResult::notOpened:
        default:
            return "Failed to open " + address;
    }
}
} // namespace common
