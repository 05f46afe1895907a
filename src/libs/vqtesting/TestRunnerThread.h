#pragma once

#include "common/ProgressBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace testing
{
// Runs one job on a worker thread behind a progress window titled "Running tests...". As a
// progress bar (driven from the worker), each step moves the window's bar to the current
// step divided by the step count. Made and launched on the message thread.
class TestRunnerThread : public juce::ThreadWithProgressWindow, public common::ProgressBar
{
public:
    using Job = std::function<void()>;

    explicit TestRunnerThread(Job jobToRun, juce::Component* componentToCentreAround = nullptr);
    ~TestRunnerThread() override;

    void run() override;
    // True once the job has ended and the progress window is gone.
    bool hasFinished() const { return finished.load(); }

protected:
    void threadComplete(bool userPressedCancel) override;
    void progressed() override;

private:
    Job job;
    std::atomic<bool> finished{false};
};
} // namespace testing
