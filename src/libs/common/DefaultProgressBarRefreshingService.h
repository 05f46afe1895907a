/*
 * Queues bar updates posted while collecting is on, refuses them with false while it is off, and
 * runs the queued ones outside the lock on refresh or when collecting is set.
 */
#pragma once

#include "common/ProgressBarRefreshingService.h"

#include <mutex>
#include <vector>

namespace common
{
class DefaultProgressBarRefreshingService : public ProgressBarRefreshingService
{
public:
    bool post(const ProgressBar::WeakReference& bar, ProgressBar::Update update) override;
    bool refresh() override;
    void setCollecting(bool on) override;
    bool checkPending() override;

    bool isCollecting() const;
    size_t getNumPending() const;

private:
    struct Entry
    {
        // Weak, so run can skip an update whose bar was deleted while it waited.
        ProgressBar::WeakReference bar;
        ProgressBar::Update update;
    };

    static void run(const std::vector<Entry>& entries);

    mutable std::mutex lock;
    std::vector<Entry> pending;
    bool collecting = false;
};
} // namespace common
