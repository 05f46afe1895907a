#pragma once

#include <cstdint>

namespace UacLib
{
// Bounds the time that the reads of one polling pass may wait for the driver, together. A request
// that the device never answers would otherwise hold the message thread for its whole time-out
// (ControlRequest::timeoutMs) on every pass. Inside a budget a GET request is given at most what
// is left of it as its time-out, and once the budget is spent the remaining GET requests of the
// pass fail at once without reaching the driver: the models keep their stored values and read
// again on the next pass. A pass that spends its whole budget is followed by a rest as long as the
// budget, in which the passes of every poller on the thread read nothing; so a device that stops
// answering holds the thread for at most one budget in two. SET requests keep the full time-out.
// A budget holds for the thread that made it; budgets nest, the tighter one holding.
class ScopedRequestBudget
{
public:
    // The budget of one poll of the meters, lamps and front panel: inside the meters' 40 ms period,
    // and about twice what a device answering each request after 1 ms needs for a whole pass, so
    // that a slow device is read completely.
    static constexpr int pollMs = 30;

    explicit ScopedRequestBudget(int milliseconds);
    ~ScopedRequestBudget();
    ScopedRequestBudget(const ScopedRequestBudget&) = delete;
    ScopedRequestBudget& operator=(const ScopedRequestBudget&) = delete;

    // The time-out in milliseconds for a GET request that starts now on this thread: the full one
    // outside a budget, what is left inside one, 0 when the budget is spent.
    static std::uint32_t timeoutForNextGet();

    // Whether this thread is in the rest that follows a pass that spent its whole budget.
    static bool isResting();

private:
    double previousDeadline;
    int length;
};
} // namespace UacLib
