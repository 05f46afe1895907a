#include "vqtesting/TestRunnerThread.h"

namespace testing
{
TestRunnerThread::TestRunnerThread(Job jobToRun, juce::Component* componentToCentreAround)
    : juce::ThreadWithProgressWindow("Running tests...", true, false, 10000, {}, componentToCentreAround),
      job(std::move(jobToRun))
{
}

TestRunnerThread::~TestRunnerThread()
{
    // A test cannot be interrupted: wait for the one that runs.
    stopThread(-1);
}

void TestRunnerThread::run()
{
    if (job)
        job();
}

void TestRunnerThread::threadComplete(bool)
{
    finished = true;
}

void TestRunnerThread::progressed()
{
    const auto steps = getStepCount();
    setProgress(steps > 0 ? static_cast<double>(getCurrentStep()) / steps : 0.0);
}
} // namespace testing
