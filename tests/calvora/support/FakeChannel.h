#pragma once

#include "common/CommunicationChannel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace calvoratest
{
using Bytes = std::vector<std::uint8_t>;

// A 64-byte report beginning with the given bytes.
inline Bytes report(std::initializer_list<int> bytes)
{
    Bytes r(64, 0);
    size_t i = 0;
    for (int b : bytes)
        r[i++] = (std::uint8_t) b;
    return r;
}

// A channel to an imaginary unit, driven by the test: reports queued with push are read in
// order, everything written is recorded, and an optional responder plays the unit by pushing
// answers as the editor writes. Safe to use from the loop thread and the test thread at once.
class FakeChannel : public common::CommunicationChannel
{
public:
    using Responder = std::function<void(FakeChannel& channel, const Bytes& written)>;

    ~FakeChannel() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    // ---- the test's side
    void push(Bytes bytes)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(bytes));
        }
        condition.notify_all();
    }
    void setResponder(Responder r)
    {
        std::lock_guard<std::mutex> lock(mutex);
        responder = std::move(r);
    }
    void setDisconnected(bool value)
    {
        disconnected = value;
        condition.notify_all();
    }
    void setTimeoutFactor(int factor) { timeoutFactor = factor; }
    void setReconnectionResults(std::deque<int> results)
    {
        std::lock_guard<std::mutex> lock(mutex);
        reconnectionResults = std::move(results);
    }
    void setWriteFails(bool value) { writeFails = value; }
    void setDestroyedFlag(std::atomic<bool>* flag) { destroyed = flag; }

    std::vector<Bytes> written() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return writes;
    }
    // Written reports other than acknowledgements.
    std::vector<Bytes> writtenMessages() const
    {
        auto all = written();
        all.erase(std::remove_if(all.begin(), all.end(), isAcknowledgement), all.end());
        return all;
    }
    int acknowledgementCount() const
    {
        auto all = written();
        return (int) std::count_if(all.begin(), all.end(), isAcknowledgement);
    }
    int readsWithData() const { return dataReads.load(); }
    // Waits, without running the message loop, until the editor has acknowledged this many
    // reports; false when the hang guard passed first.
    bool waitForAcknowledgements(int count, int hangGuardMs = 10000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return condition.wait_for(lock, std::chrono::milliseconds(hangGuardMs),
                                  [&]
                                  { return std::count_if(writes.begin(), writes.end(), isAcknowledgement) >= count; });
    }
    size_t pendingCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return incoming.size();
    }

    static bool isAcknowledgement(const Bytes& b) { return b.size() == 1 && b[0] == 0x7E; }

    // ---- the channel
    bool supportsPreview() override { return true; }
    bool isHighLatency() override { return false; }
    juce::String getLastError() override { return disconnected ? "Device not connected" : "write refused"; }
    bool isDisconnected() override { return disconnected.load(); }
    int getTimeoutFactor() override { return timeoutFactor.load(); }
    juce::String getPath() override { return "FAKE-SERIAL"; }
    int waitForReconnection(int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++reconnectionWaits;
        if (reconnectionResults.empty())
            return 1;
        const int r = reconnectionResults.front();
        reconnectionResults.pop_front();
        return r;
    }
    bool write(const std::uint8_t* bytes, std::size_t count) override
    {
        if (writeFails)
            return false;
        Bytes copy(bytes, bytes + count);
        Responder r;
        {
            std::lock_guard<std::mutex> lock(mutex);
            writes.push_back(copy);
            r = responder;
        }
        condition.notify_all();
        if (r)
            r(*this, copy);
        return true;
    }
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                           [this] { return !incoming.empty() || disconnected.load(); });
        if (disconnected || incoming.empty())
            return 0;
        auto next = std::move(incoming.front());
        incoming.pop_front();
        const auto n = std::min(size, next.size());
        std::copy(next.begin(), next.begin() + (long) n, buffer);
        ++dataReads;
        return (int) n;
    }
    int read(std::uint8_t* buffer, std::size_t size) override { return read(buffer, size, 0); }

    int reconnectionWaitCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reconnectionWaits;
    }

private:
    mutable std::mutex mutex;
    std::condition_variable condition;
    std::deque<Bytes> incoming;
    std::vector<Bytes> writes;
    Responder responder;
    std::deque<int> reconnectionResults;
    int reconnectionWaits = 0;
    std::atomic<bool> disconnected{false};
    std::atomic<bool> writeFails{false};
    std::atomic<int> timeoutFactor{1};
    std::atomic<int> dataReads{0};
    std::atomic<bool>* destroyed = nullptr;
};

// Answers the identification query [4, 1] with the given mode-11 report.
inline FakeChannel::Responder answerIdentification(Bytes answer)
{
    return [answer](FakeChannel& channel, const Bytes& written)
    {
        if (written.size() >= 2 && written[0] == 4 && written[1] == 1)
            channel.push(answer);
    };
}

// A mode-11 identification answer: code 2, boot loader 1.2, firmware 4.12, the type and a
// serial of eight characters; bytes 15-18 the sub-type.
inline Bytes identificationAnswer(int type, int subType = 0, int firmwareMajor = 4, int firmwareMinor = 12)
{
    Bytes r = report({11, 2, 1, 2, firmwareMajor, firmwareMinor, type, 'S', 'N', '0', '0', '0', '0', '0', '1'});
    const auto bits = (std::uint32_t) subType;
    for (int i = 0; i < 4; ++i)
        r[15 + (size_t) i] = (std::uint8_t)(bits >> (8 * i));
    r[19] = 121; // 2021
    r[20] = 2;   // March
    r[21] = 15;
    r[22] = 10;
    r[23] = 20;
    r[24] = 30;
    return r;
}
} // namespace calvoratest
