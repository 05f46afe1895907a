/*
 * Checks stepping through a list of cabinets, forward and backward, where a predicate decides
 * which cabinets may be landed on. A small library owns the cabinets and offers the raw pointer
 * list that the stepping function takes. One table covers wrapping, unqualified starts and a
 * current cabinet that is absent or no longer listed; a second test covers lists with one, no or
 * zero candidates.
 */
#include "remote/CabinetStepping.h"

#include "ecosystem/Cabinet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using ecosystem::Cabinet;

struct Library
{
    explicit Library(std::vector<std::pair<const char*, bool>> entries)
    {
        for (auto& [name, qualifies] : entries)
        {
            owned.push_back(std::make_unique<Cabinet>());
            owned.back()->name.setValue(juce::String(name));
            owned.back()->status.setValue(qualifies ? Cabinet::Ready : Cabinet::Pending);
            // The list points at heap objects, so the pointers stay valid when the owning vector
            // grows and moves its unique_ptrs.
            list.push_back(owned.back().get());
        }
    }
    Cabinet* named(const char* name) const
    {
        for (auto* c : list)
            if (c->getName() == name)
                return c;
        // A mistyped name yields null, which the stepping function would take as no current
        // cabinet.
        return nullptr;
    }
    std::vector<std::unique_ptr<Cabinet>> owned;
    std::list<Cabinet*> list;
};

bool ready(const Cabinet& c)
{
    return c.getStatus() == Cabinet::Ready;
}

juce::String nameOf(const Cabinet* c)
{
    return c != nullptr ? c->getName() : juce::String("(none)");
}

TEST(CabinetStepping, WalksTheQualifyingCabinetsBothWaysAndWraps)
{
    const Library library({{"A", true}, {"B", false}, {"C", true}, {"D", true}, {"E", false}});
    const Cabinet* outside = nullptr;
    // Qualifies like a listed cabinet, so only its absence from the list can make it behave as no
    // current one.
    Cabinet dropped; // a cabinet the library no longer lists
    dropped.name.setValue("Gone");
    dropped.status.setValue(Cabinet::Ready);

    struct Case
    {
        const char* current; // null: none; "Gone": not in the list
        bool forward;
        const char* expected;
    } cases[] = {
        {"A", true, "C"},     {"C", true, "D"},      {"D", true, "A"}, // wraps past the unqualified end
        {"A", false, "D"},    {"C", false, "A"},     {"B", true, "C"}, // an unqualified start steps too
        {nullptr, true, "C"}, {nullptr, false, "D"},                   // no current: from the first
        {"Gone", true, "C"},  {"Gone", false, "D"},                    // left the library: as if none
    };
    // For example, C backward passes the pending B and lands on A, while D forward passes E, wraps
    // and lands on A. With no current cabinet the walk starts at A without returning it, so
    // forward gives C and backward gives D.
    for (auto& c : cases)
    {
        const Cabinet* current = c.current == nullptr                ? outside
                                 : juce::String(c.current) == "Gone" ? &dropped
                                                                     : library.named(c.current);
        EXPECT_EQ(nameOf(remote::stepCabinet(library.list, current, c.forward, ready)), c.expected)
            << (c.current != nullptr ? c.current : "none") << (c.forward ? " forward" : " backward");
    }
}

TEST(CabinetStepping, StaysAtTheStartWhenNothingElseQualifiesAndGivesNoneForAnEmptyList)
{
    const Library only({{"A", true}, {"B", false}});
    // B is pending, so the walk comes round to A again in either direction.
    EXPECT_EQ(nameOf(remote::stepCabinet(only.list, only.named("A"), true, ready)), "A");
    EXPECT_EQ(nameOf(remote::stepCabinet(only.list, only.named("A"), false, ready)), "A");

    const Library none({{"A", false}, {"B", false}});
    // The start is returned even though it does not qualify itself: B when it is current, and the
    // first entry, A, when nothing is.
    EXPECT_EQ(nameOf(remote::stepCabinet(none.list, none.named("B"), true, ready)), "B");
    EXPECT_EQ(nameOf(remote::stepCabinet(none.list, nullptr, false, ready)), "A");

    EXPECT_EQ(remote::stepCabinet({}, nullptr, true, ready), nullptr);
}
} // namespace
