#include "UacLib/RequestBudget.h"

#include "UacLib/ControlRequest.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace UacLib
{
namespace
{
// On the high-resolution millisecond counter: the deadline of this thread's innermost budget (0
// when no budget holds), and the end of the rest that follows a pass that spent its whole budget.
thread_local double deadline = 0.0;
thread_local double restUntil = 0.0;

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

ScopedRequestBudget::ScopedRequestBudget(int milliseconds)
    : previousDeadline(deadline), length(juce::jmax(0, milliseconds))
{
    const double start = now();
    // A pass that starts while the thread rests after a spent pass reads nothing: a device that
    // stops answering then costs the thread one budget per rest, whatever number of polls it has.
    const double mine = previousDeadline <= 0.0 && start < restUntil ? start : start + length;
    deadline = previousDeadline > 0.0 ? juce::jmin(previousDeadline, mine) : mine;
}

ScopedRequestBudget::~ScopedRequestBudget()
{
    const double end = now();
    if (previousDeadline <= 0.0 && end >= deadline - 1.0 && end >= restUntil)
        restUntil = end + length;
    deadline = previousDeadline;
}

std::uint32_t ScopedRequestBudget::timeoutForNextGet()
{
    if (deadline <= 0.0)
        return ControlRequest::timeoutMs;
    const double left = deadline - now();
    // Less than a whole millisecond left cannot be given to the driver, which takes milliseconds.
    if (left < 1.0)
        return 0;
    return (std::uint32_t) juce::jmin((double) ControlRequest::timeoutMs, std::floor(left));
}

bool ScopedRequestBudget::isResting()
{
    return now() < restUntil;
}
} // namespace UacLib
