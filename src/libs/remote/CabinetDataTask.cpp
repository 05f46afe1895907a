#include "remote/CabinetDataTask.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/URIDataCache.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetConversion.h"
#include "ecosystem/VqcabReader.h"

#include <algorithm>
#include <chrono>

namespace remote
{
juce::MemoryBlock impulseSetFromCabinetData(const juce::String& uriPath, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return {};
    // (JUCE's copy assignment of a block copies through a null pointer when it is empty: copies
    // here are constructed.)
    auto set =
        uriPath.endsWithIgnoreCase(".lusk") ? juce::MemoryBlock(bytes) : ecosystem::VqcabReader().extractLusk(bytes);
    if (set.getSize() != ecosystem::CabinetImpulseSet::size)
        return {};
    return set;
}

CabinetDataTask::~CabinetDataTask()
{
    wait();
}

void CabinetDataTask::wait()
{
    if (future.valid())
        future.wait();
    future = {};
}

void CabinetDataTask::clear()
{
    wait();
    data.reset();
    errorKey.clear();
}

CabinetDataTask::Source CabinetDataTask::sourceOf(const ecosystem::Cabinet& cabinet)
{
    Source source;
    source.name = cabinet.getName();
    source.uri = cabinet.luskUri.getValue();
    auto* cache = common::ServiceRegistry::getInstance().getService<common::URIDataCache>("common::URIDataCache");
    if (cache != nullptr && cache->contains(source.uri))
    {
        source.cached = juce::MemoryBlock(cache->get(source.uri));
        source.fromCache = true;
    }
    return source;
}

juce::MemoryBlock CabinetDataTask::obtainImpulseSet(Source& source)
{
    if (source.fromCache)
        return impulseSetFromCabinetData(source.uri.getPath(), source.cached);
    if (!source.uri.isValid() || !source.uri.load() || source.uri.hasError())
        return {};
    return impulseSetFromCabinetData(source.uri.getPath(), source.uri.getData());
}

void CabinetDataTask::startFullSet(const ecosystem::Cabinet& cabinet)
{
    startedAt = std::chrono::steady_clock::now();
    firstPoll = true;
    clear();
    future = std::async(std::launch::async, [this, source = sourceOf(cabinet)]() mutable { runFullSet(source); });
}

void CabinetDataTask::startMicPair(const ecosystem::Cabinet& cabinet, int microphone, int position)
{
    startedAt = std::chrono::steady_clock::now();
    firstPoll = true;
    clear();
    future = std::async(std::launch::async, [this, source = sourceOf(cabinet), microphone, position]() mutable
                        { runMicPair(source, microphone, position); });
}

void CabinetDataTask::runFullSet(Source& source)
{
    try
    {
        convertFullSet(source);
    }
    catch (const std::exception& e)
    {
        data.reset();
        VQ_LOG_ERROR("Cannot prepare the cabinet " + source.name + ": " + e.what());
    }
}

void CabinetDataTask::runMicPair(Source& source, int microphone, int position)
{
    try
    {
        convertMicPair(source, microphone, position);
    }
    catch (const std::exception& e)
    {
        data.reset();
        errorKey = conversionErrorKey;
        VQ_LOG_ERROR("Cannot prepare the cabinet " + source.name + ": " + e.what());
    }
}

void CabinetDataTask::convertFullSet(Source& source)
{
    auto impulseSet = obtainImpulseSet(source);
    if (impulseSet.isEmpty())
    {
        VQ_LOG_ERROR("Cannot obtain the impulse data of the cabinet " + source.name);
        return;
    }
    if (!ecosystem::convertCabinetFullSet(impulseSet, data))
        VQ_LOG_ERROR("Cannot convert the impulse data of the cabinet " + source.name);
}

void CabinetDataTask::convertMicPair(Source& source, int microphone, int position)
{
    auto impulseSet = obtainImpulseSet(source);
    if (impulseSet.isEmpty())
    {
        errorKey = downloadErrorKey;
        return;
    }
    if (!ecosystem::convertCabinetMicPair(impulseSet, data, microphone, position))
    {
        VQ_LOG_ERROR("Cannot convert microphone " + juce::String(microphone) + " position " + juce::String(position) +
                     " of the cabinet " + source.name);
        errorKey = conversionErrorKey;
    }
}

CabinetDataTask::Status CabinetDataTask::poll(model::ASyncCommand& command, Continuation whenEnded)
{
    if (future.valid() && future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    {
        // Whether or not the task ends during this wait, the step has spent its time: the end is
        // taken up by the next poll, a step of its own, so that waiting and what follows the end
        // (a record's send prepared, say) never add up in one step.
        // The first poll usually runs in the step that started the task: the start's own time
        // (waiting for the task before, copying the cabinet's data) counts against the wait.
        auto wait = std::chrono::steady_clock::duration(std::chrono::milliseconds(pollWaitMs));
        if (std::exchange(firstPoll, false))
            wait = std::max(std::chrono::steady_clock::duration::zero(),
                            wait - (std::chrono::steady_clock::now() - startedAt));
        future.wait_for(wait);
        return command.then([this, &command, next = std::move(whenEnded)]() mutable
                            { return poll(command, std::move(next)); });
    }
    if (future.valid())
        future.get();
    return whenEnded();
}
} // namespace remote
