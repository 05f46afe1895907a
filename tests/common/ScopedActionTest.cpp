/*
 * Checks that a ScopedAction runs its exit callable when the enclosing block ends, normally or by
 * an exception, and that with two callables the first runs during construction. Each test keeps
 * its counter or trace string outside the block, so the record outlives the action and can be read
 * afterwards.
 */
#include "common/ScopedAction.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScopedAction, RunsTheExitActionOnceWhenLeavingTheScope)
{
    int runs = 0;
    {
        common::ScopedAction action([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
}

TEST(ScopedAction, RunsTheEntryActionAtOnce)
{
    std::string trace;
    {
        common::ScopedAction action([&] { trace += "enter "; }, [&] { trace += "leave"; });
        trace += "body ";
    }
    EXPECT_EQ(trace, "enter body leave");
}

TEST(ScopedAction, EmptyActionsAreSkipped)
{
    int runs = 0;
    {
        common::ScopedAction nothing(nullptr);
        common::ScopedAction onlyExit(nullptr, [&] { ++runs; });
        common::ScopedAction onlyEntry([&] { ++runs; }, nullptr);
    }
    // One count comes from onlyEntry at its construction, the other from onlyExit at the closing
    // brace.
    EXPECT_EQ(runs, 2);
}

TEST(ScopedAction, RunsWhenTheScopeIsLeftByAnException)
{
    int runs = 0;
    try
    {
        common::ScopedAction action([&] { ++runs; });
        throw std::runtime_error("leaving");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(runs, 1);
}

TEST(ScopedAction, NestedActionsRunInReverseOrder)
{
    std::string trace;
    {
        common::ScopedAction outer([&] { trace += "outer"; });
        // Locals are destroyed in reverse order of declaration, so inner writes first.
        common::ScopedAction inner([&] { trace += "inner,"; });
    }
    EXPECT_EQ(trace, "inner,outer");
}
