/*
 * Sends each line to the debugger output and then to the registered listeners, all under one
 * mutex.
 */
#include "UacLib/Diagnostics.h"

#include <mutex>
#include <vector>

namespace UacLib::diagnostics
{
namespace
{
struct Listeners
{
    std::mutex mutex;
    std::vector<std::function<void(const juce::String&)>*> receivers;
};

Listeners& listeners()
{
    static Listeners instance;
    return instance;
}
} // namespace

void write(const juce::String& line)
{
    juce::Logger::outputDebugString(line);
    auto& all = listeners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    // Receivers run with the mutex held, so a receiver must not call write or create or destroy a
    // ScopedListener: the mutex is not recursive.
    for (auto* receiver : all.receivers)
        (*receiver)(line);
}

ScopedListener::ScopedListener(std::function<void(const juce::String&)> r) : receiver(std::move(r))
{
    auto& all = listeners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    // The list stores the member's address, which is why the class cannot be copied.
    all.receivers.push_back(&receiver);
}

ScopedListener::~ScopedListener()
{
    auto& all = listeners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.receivers.erase(std::remove(all.receivers.begin(), all.receivers.end(), &receiver), all.receivers.end());
}
} // namespace UacLib::diagnostics
