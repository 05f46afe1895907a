#pragma once

#include "common/ProgressBar.h"

namespace common
{
// Service "common::ProgressBarRefreshingService". While the command runner executes a slice
// on the message thread, the message queue does not run; this service holds the progress
// updates that other threads post meanwhile, and the runner applies them between steps.
class ProgressBarRefreshingService
{
public:
    virtual ~ProgressBarRefreshingService() = default;
    // Takes the update when collecting is on (any thread); false sends it the usual way.
    virtual bool post(const ProgressBar::WeakReference& bar, ProgressBar::Update update) = 0;
    // Runs the collected updates of bars that still exist, in posting order (message
    // thread). Returns whether any update was collected.
    virtual bool refresh() = 0;
    // Runs what is still pending, then stores the flag (message thread).
    virtual void setCollecting(bool on) = 0;
    virtual bool checkPending() = 0;
};
} // namespace common
