// Hands a second start's arguments to the running instance. JUCE's own hand-over does nothing on
// this platform, so the launcher keeps one of its own: a lock file decides which process runs,
// and that process listens on a Unix socket in a folder only its user can enter. A message is the
// argument list as a JSON array; one from another user is dropped.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace launcher
{

class InstanceChannel
{
public:
    using Receiver = std::function<void(const juce::StringArray& arguments)>;

    // The channel of the named program, in $XDG_RUNTIME_DIR when that is a private folder of this
    // user, else in a private folder below /tmp.
    explicit InstanceChannel(const juce::String& programName);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes the instance lock and starts listening; false when another process holds the lock (or
    // the channel's folder is not safe to use). The receiver runs on the listening thread.
    bool becomeRunningInstance(Receiver receiver);
    // Sends the arguments to the running instance, waiting up to timeoutMs for it to listen.
    bool sendToRunningInstance(const juce::StringArray& arguments, int timeoutMs = 3000) const;

    juce::String getSocketPath() const { return socketPath; }

private:
    void listen();

    juce::String folder;
    juce::String socketPath;
    juce::String lockPath;
    int lockFd = -1;
    int listenFd = -1;
    Receiver receiver;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace launcher
