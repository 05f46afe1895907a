/*
 * Holds the process-wide enabler in an atomic pointer, so threads can set and read it without a
 * lock; replacing it deletes nothing.
 */
#include "vqtesting/TestEnabler.h"

#include <atomic>

namespace testing
{
namespace
{
std::atomic<TestEnabler*>& currentEnabler()
{
    static std::atomic<TestEnabler*> current{nullptr};
    return current;
}
} // namespace

TestEnabler* TestEnabler::getCurrent()
{
    return currentEnabler().load();
}

void TestEnabler::setCurrent(TestEnabler* enabler)
{
    currentEnabler() = enabler;
}
} // namespace testing
