#include "common/DefaultProgressBarRefreshingService.h"

namespace common
{
bool DefaultProgressBarRefreshingService::post(const ProgressBar::WeakReference& bar, ProgressBar::Update update)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!collecting)
        return false;
    pending.push_back({bar, std::move(update)});
    return true;
}

bool DefaultProgressBarRefreshingService::refresh()
{
    std::vector<Entry> taken;
    {
        std::lock_guard<std::mutex> guard(lock);
        taken.swap(pending);
    }
    run(taken);
    return !taken.empty();
}

void DefaultProgressBarRefreshingService::setCollecting(bool on)
{
    // Whatever is pending when collecting switches either way runs now: leftovers of the
    // previous slice before new ones are collected, and updates posted after the last
    // refresh of a slice at its end, so the final progress of an operation is never held
    // back until some later slice. They run outside the lock, so an update that reaches a
    // bar which posts again cannot deadlock; updates posted meanwhile queue up behind them.
    std::vector<Entry> leftovers;
    {
        std::lock_guard<std::mutex> guard(lock);
        leftovers.swap(pending);
        collecting = on;
    }
    run(leftovers);
}

bool DefaultProgressBarRefreshingService::checkPending()
{
    std::lock_guard<std::mutex> guard(lock);
    return false;
}

bool DefaultProgressBarRefreshingService::isCollecting() const
{
    std::lock_guard<std::mutex> guard(lock);
    return collecting;
}

size_t DefaultProgressBarRefreshingService::getNumPending() const
{
    std::lock_guard<std::mutex> guard(lock);
    return pending.size();
}

void DefaultProgressBarRefreshingService::run(const std::vector<Entry>& entries)
{
    for (const auto& entry : entries)
        if (entry.bar.get() != nullptr && entry.update)
            entry.update();
}
} // namespace common
