/*
 * Checks which cabinets pass the filters, first each filter alone on hand-made summaries and then
 * all of them together through CabinetFiltering on cabinet objects. The basic filter looks at
 * status, location and sale, the location filter at three switches, and the text filter at
 * patterns searched for in name, studio and description. A cabinet has to pass all of them, so the
 * last test picks cabinets that fail for different reasons.
 */
#include "ecosystemgui/CabinetFilters.h"
#include "CabinetFixtures.h"
#include "ecosystemgui/CabinetFiltering.h"

#include <gtest/gtest.h>

using namespace ecosystemgui;
using ecosystem::Cabinet;
using Summary = CabinetFiltering::CabinetSummary;

namespace
{
// The default texts are what the search cases below are written against; changing a word here
// changes their results.
Summary summary(int location, int status, bool onSale, const char* name = "Brit Stack",
                const char* studio = "North Hall", const char* description = "A closed back 4x12 with old speakers")
{
    Summary s;
    s.name = name;
    s.studio = studio;
    s.description = description;
    s.location = location;
    s.status = status;
    s.onSale = onSale;
    return s;
}

TEST(CabinetFilters, BasicFilterShowsReadyLocatedCabinetsAndOnlyStoreCabinetsOnSale)
{
    // Status must be Ready and the location a known one. Being on sale counts for the store alone:
    // a ready cabinet on the unit passes without it, while one with an undefined location fails in
    // spite of it.
    struct Case
    {
        int location, status;
        bool onSale, accepted;
    } cases[] = {
        {Cabinet::Unit, Cabinet::Ready, false, true},
        {Cabinet::Computer, Cabinet::Ready, false, true},
        {Cabinet::Store, Cabinet::Ready, true, true},
        {Cabinet::Store, Cabinet::Ready, false, false}, // store-only, not on sale
        {Cabinet::UndefinedLocation, Cabinet::Ready, true, false},
        {Cabinet::Computer, Cabinet::Pending, false, false}, // not ready
        {Cabinet::Computer, Cabinet::Unavailable, true, false},
        {Cabinet::Unit, Cabinet::Undefined, false, false},
    };
    BasicFilter filter;
    for (auto& c : cases)
        EXPECT_EQ(filter.accepts(summary(c.location, c.status, c.onSale)), c.accepted)
            << "location " << c.location << ", status " << c.status << ", on sale " << c.onSale;
}

TEST(CabinetFilters, LocationFilterFollowsItsThreeSwitches)
{
    struct Case
    {
        // The switches are in the order of the filter's constructor, computer first, but the
        // expected results below start with the unit. So the row with only the first switch on
        // expects true in the middle column.
        bool computer, unit, store;
        bool onUnit, onComputer, inStore;
    } cases[] = {
        {false, false, false, false, false, false}, // all switches off: nothing passes
        {true, false, false, false, true, false},   {false, true, false, true, false, false},
        {false, false, true, false, false, true},   {true, true, true, true, true, true},
    };
    for (auto& c : cases)
    {
        LocationFilter filter(c.computer, c.unit, c.store);
        SCOPED_TRACE(::testing::Message() << "switches " << c.computer << c.unit << c.store);
        EXPECT_EQ(filter.accepts(summary(Cabinet::Unit, Cabinet::Ready, true)), c.onUnit);
        EXPECT_EQ(filter.accepts(summary(Cabinet::Computer, Cabinet::Ready, true)), c.onComputer);
        EXPECT_EQ(filter.accepts(summary(Cabinet::Store, Cabinet::Ready, true)), c.inStore);
        // No switch covers an undefined location, so it fails even with all three on.
        EXPECT_FALSE(filter.accepts(summary(Cabinet::UndefinedLocation, Cabinet::Ready, true)));
    }
}

TEST(CabinetFilters, TextFilterNeedsEveryPatternInNameStudioOrDescription)
{
    struct Case
    {
        const char* searchText;
        bool accepted;
    } cases[] = {
        {"", true},
        {"brit", true},
        {"NORTH", true},
        {"speakers", true},
        {"brit  hall", true},       // words found in different texts, a lone star between them
        {"brit speakers", true},    // name and description
        {"brit tweed", false},      // one word nowhere
        {"\"old speakers\"", true}, // the pair together
        {"\"speakers old\"", false},
        {"4?12", true},
        {"4??12", false},
        {"brit***stack", true},
        {"*", true},
    };
    const auto s = summary(Cabinet::Computer, Cabinet::Ready, false);
    for (auto& c : cases)
        EXPECT_EQ(TextFilter(c.searchText).accepts(s), c.accepted) << "search text \"" << c.searchText << "\"";

    // The two spaces enclose an empty word, which turns into a lone star. That matches anything,
    // so an extra space does not narrow the search.
    EXPECT_EQ(TextFilter("green  box").getPatterns(), juce::StringArray({"*green*", "*", "*box*"}));
}

TEST(CabinetFilters, AcceptsAsksEveryFilterOnTheCallersThread)
{
    // Three of the four would fail or pass for different reasons: not on sale, on sale and not
    // ready, next to one plain ready cabinet.
    fixtures::CabinetSet set;
    auto* ready = set.add({"Brit Stack", "North Hall", "", Cabinet::Computer});
    auto* storeOnly = set.add({"Tweed Combo", "", "", Cabinet::Store, Cabinet::Ready, false});
    auto* onSale = set.add({"Tweed Open", "", "", Cabinet::Store, Cabinet::Ready, true});
    auto* pending = set.add({"Brit Pending", "", "", Cabinet::Computer, Cabinet::Pending});

    CabinetFiltering filtering;
    // No filters: everything passes.
    for (auto* c : set.pointers())
        EXPECT_TRUE(filtering.accepts(*c)) << c->getName();

    // With all switches on and no search text, only the basic filter can refuse, so the two
    // refusals come from the missing sale and the pending status.
    filtering.setFilters(true, true, true, "");
    EXPECT_TRUE(filtering.accepts(*ready));
    EXPECT_FALSE(filtering.accepts(*storeOnly));
    EXPECT_TRUE(filtering.accepts(*onSale));
    EXPECT_FALSE(filtering.accepts(*pending));

    // Replaces the earlier filters. The cabinet on sale now fails twice, as the store is switched
    // off and "brit" is in none of its texts.
    filtering.setFilters(true, false, false, "brit");
    EXPECT_TRUE(filtering.accepts(*ready));
    EXPECT_FALSE(filtering.accepts(*onSale));

    // Not the same as having no filters: all switches off lets nothing through, even with an empty
    // search text.
    filtering.setFilters(false, false, false, "");
    for (auto* c : set.pointers())
        EXPECT_FALSE(filtering.accepts(*c)) << c->getName();
}
} // namespace
