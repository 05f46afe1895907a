#include "UacLib/RequestBudget.h"

#include "UacLib/ControlRequest.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace UacLib
{
namespace
{
// The deadline of this thread's innermost budget on the high-resolution millisecond counter; 0 when
// no budget holds.
thread_local double deadline = 0.0;
} // namespace

ScopedRequestBudget::ScopedRequestBudget(int milliseconds) : previousDeadline(deadline)
{
    const double mine = juce::Time::getMillisecondCounterHiRes() + juce::jmax(0, milliseconds);
    deadline = previousDeadline > 0.0 ? juce::jmin(previousDeadline, mine) : mine;
}

ScopedRequestBudget::~ScopedRequestBudget()
{
    deadline = previousDeadline;
}

std::uint32_t ScopedRequestBudget::timeoutForNextGet()
{
    if (deadline <= 0.0)
        return ControlRequest::timeoutMs;
    const double left = deadline - juce::Time::getMillisecondCounterHiRes();
    // Less than a whole millisecond left cannot be given to the driver, which takes milliseconds.
    if (left < 1.0)
        return 0;
    return (std::uint32_t) juce::jmin((double) ControlRequest::timeoutMs, std::floor(left));
}
} // namespace UacLib
