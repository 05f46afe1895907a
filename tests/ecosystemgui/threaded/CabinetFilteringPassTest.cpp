#include "CabinetFixtures.h"
#include "ecosystemgui/CabinetFiltering.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace ecosystemgui;
using ecosystem::Cabinet;
using fixtures::CabinetSet;
using Summary = CabinetFiltering::CabinetSummary;

namespace
{
// Holds the pass that reaches the cabinet named "gate" until the test opens it, so that a
// test can act while a pass is known to be running. The state outlives the filter, so a test
// can tell when the pass let go of it.
struct GateState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;
    std::atomic<bool> filterDestroyed{false};
    std::atomic<int> callsInside{0};

    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
};

class GateFilter : public CabinetFiltering::Filter
{
public:
    explicit GateFilter(std::shared_ptr<GateState> s) : state(std::move(s)) {}
    ~GateFilter() override { state->filterDestroyed = true; }

    bool accepts(const Summary& summary) const override
    {
        if (summary.name != "gate")
            return true;
        ++state->callsInside;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->changed.wait(lock, [this] { return state->open; });
        }
        --state->callsInside;
        return true;
    }

private:
    std::shared_ptr<GateState> state;
};

CabinetFiltering::FilterList gateFilters(const std::shared_ptr<GateState>& state)
{
    CabinetFiltering::FilterList list;
    list.push_back(std::make_unique<GateFilter>(state));
    return list;
}

juce::StringArray namesOf(const CabinetFiltering::CabinetList& list)
{
    juce::StringArray names;
    for (auto* c : list)
        names.add(c->getName());
    return names;
}

struct Notices
{
    int started = 0;
    int finished = 0;
    void attach(CabinetFiltering& filtering)
    {
        filtering.onFilteringStarted = [this] { ++started; };
        filtering.onFilteringFinished = [this] { ++finished; };
    }
};

TEST(CabinetFilteringPass, FilteredListKeepsTheInputOrderAndMatchesBackByName)
{
    CabinetSet set;
    set.add({"Tweed Open", "", "", Cabinet::Store, Cabinet::Ready, true});
    set.add({"Brit Stack", "North Hall", "", Cabinet::Computer});
    set.add({"Tweed Combo", "", "", Cabinet::Store, Cabinet::Ready, false}); // never shown
    set.add({"Brit Stack", "", "", Cabinet::Computer, Cabinet::Pending});    // same name as a shown one
    set.add({"Modern 2x12", "", "tight brit tone", Cabinet::Unit});
    set.add({"Silver Front", "", "", Cabinet::Unit});

    CabinetFiltering filtering;
    Notices notices;
    notices.attach(filtering);
    filtering.setFilters(true, true, true, "brit");
    filtering.filter(set.pointers());
    EXPECT_EQ(notices.started, 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return notices.finished == 1; }));

    // Both "Brit Stack" entries are listed, the pending one too, because the output is matched
    // back by name.
    EXPECT_EQ(namesOf(filtering.getFilteredCabinets(0)),
              juce::StringArray({"Brit Stack", "Brit Stack", "Modern 2x12"}));
    // Served again from the result.
    EXPECT_EQ(filtering.getFilteredCabinets(0).size(), 3u);
    EXPECT_FALSE(filtering.isPassPending());

    // New filters leave the result as it is until the next pass.
    filtering.setFilters(false, true, false, "");
    EXPECT_EQ(filtering.getFilteredCabinets(0).size(), 3u);
    filtering.filter(set.pointers());
    EXPECT_EQ(namesOf(filtering.getFilteredCabinets(5000)), juce::StringArray({"Modern 2x12", "Silver Front"}));

    // All switches off: nothing passes, and the empty result is served as such.
    filtering.setFilters(false, false, false, "");
    filtering.filter(set.pointers());
    EXPECT_TRUE(filtering.getFilteredCabinets(5000).empty());
    EXPECT_TRUE(filtering.getFilteredCabinets(5000).empty());
    // The second pass ended before its notice was delivered, but the third had started by
    // then: only the third is announced.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return notices.finished == 2; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(notices.finished, 2);
    EXPECT_EQ(notices.started, 3);
}

TEST(CabinetFilteringPass, NothingBeforeAnyPass)
{
    CabinetFiltering filtering;
    EXPECT_TRUE(filtering.getFilteredCabinets(0).empty());
    EXPECT_TRUE(filtering.getFilteredCabinets(50).empty());
    EXPECT_FALSE(filtering.isPassPending());
}

TEST(CabinetFilteringPass, ARunningPassGivesNothingWithinTheTimeOutAndItsListLater)
{
    CabinetSet set;
    set.add({"Brit Stack"});
    set.add({"gate"});
    set.add({"Silver Front"});
    auto gate = std::make_shared<GateState>();

    CabinetFiltering filtering;
    Notices notices;
    notices.attach(filtering);
    filtering.setFilters(gateFilters(gate));
    filtering.filter(set.pointers());
    gate->waitUntilEntered();

    // Right after filter, and a pass outlasting the time-out: empty, and the pass goes on.
    EXPECT_TRUE(filtering.getFilteredCabinets(0).empty());
    EXPECT_TRUE(filtering.getFilteredCabinets(30).empty());
    EXPECT_TRUE(filtering.isPassPending());
    EXPECT_EQ(notices.finished, 0);

    gate->release();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return notices.finished == 1; }));
    EXPECT_EQ(namesOf(filtering.getFilteredCabinets(0)), juce::StringArray({"Brit Stack", "gate", "Silver Front"}));
}

TEST(CabinetFilteringPass, DestructionDuringAPassWaitsForItAndNoNoticeFollows)
{
    CabinetSet set;
    set.add({"Brit Stack"});
    set.add({"gate"});
    auto gate = std::make_shared<GateState>();
    int finished = 0;
    {
        CabinetFiltering filtering;
        filtering.onFilteringFinished = [&finished] { ++finished; };
        filtering.setFilters(gateFilters(gate));
        filtering.filter(set.pointers());
        gate->waitUntilEntered();
        // Opened while the destructor may already be waiting.
        std::thread opener([gate] { gate->release(); });
        opener.detach();
    }
    // The pass had let go of the filter before the destructor returned.
    EXPECT_EQ(gate->callsInside.load(), 0);
    EXPECT_TRUE(gate->filterDestroyed.load());
    testsupport::pumpFor(100);
    EXPECT_EQ(finished, 0);
}

TEST(CabinetFilteringPass, ReplacedFiltersAreKeptForTheRunningPassAndAStalePassNeverNotifies)
{
    CabinetSet slow;
    slow.add({"Brit Stack"});
    slow.add({"gate"});
    CabinetSet quick;
    quick.add({"Silver Front"});
    quick.add({"Tweed Open", "", "", Cabinet::Store, Cabinet::Ready, true});
    auto gate = std::make_shared<GateState>();

    CabinetFiltering filtering;
    Notices notices;
    notices.attach(filtering);
    filtering.setFilters(gateFilters(gate));
    filtering.filter(slow.pointers());
    gate->waitUntilEntered();

    // The running pass does not stop within its grace time: the new filters go in beside it,
    // and the list it reads stays alive.
    filtering.setFilters(true, true, false, "");
    EXPECT_FALSE(gate->filterDestroyed.load());
    EXPECT_FALSE(filtering.isPassPending()); // a cancelled pass's part-way output is no result
    EXPECT_TRUE(filtering.getFilteredCabinets(0).empty());

    filtering.filter(quick.pointers());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return notices.finished == 1; }));
    EXPECT_EQ(namesOf(filtering.getFilteredCabinets(0)), juce::StringArray({"Silver Front"}));

    // The stale pass now runs to its end: it posts nothing and changes nothing.
    gate->release();
    testsupport::pumpFor(100);
    EXPECT_EQ(notices.finished, 1);
    EXPECT_EQ(notices.started, 2);
    EXPECT_EQ(namesOf(filtering.getFilteredCabinets(0)), juce::StringArray({"Silver Front"}));

    // The next pass forgets the ended one, and with it the filters it held.
    filtering.filter(quick.pointers());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return gate->filterDestroyed.load(); }, 5000));
}

TEST(CabinetFilteringPass, RestartingPassesWhileTheyRunLetsOnlyTheLatestNotify)
{
    // Many cabinets so that passes are still running when the next change comes.
    CabinetSet set;
    const char* words[] = {"brit", "tweed", "silver", "modern", "vintage", "open", "closed"};
    const Cabinet::Location locations[] = {Cabinet::Unit, Cabinet::Computer, Cabinet::Store};
    for (int i = 0; i < 3000; ++i)
    {
        auto name = juce::String(words[i % 7]) + " " + words[(i / 7) % 7] + " " + juce::String(i % 400);
        set.add({name.toRawUTF8(), words[(i / 3) % 7], "", locations[i % 3], Cabinet::Ready, i % 2 == 0});
    }
    const auto& cabinets = set.pointers();

    CabinetFiltering filtering;
    int finished = 0;
    int wrongLists = 0;
    filtering.onFilteringFinished = [&]
    {
        ++finished;
        // A notice belongs to the latest pass: its list is ready at once and is the one the
        // current filters give.
        std::set<juce::String> passing;
        for (auto* c : cabinets)
            if (filtering.accepts(*c))
                passing.insert(c->getName());
        CabinetFiltering::CabinetList expected;
        for (auto* c : cabinets)
            if (passing.count(c->getName()) > 0)
                expected.push_back(c);
        if (filtering.getFilteredCabinets(0) != expected)
            ++wrongLists;
    };

    juce::Random random(4711);
    int passes = 0;
    for (int round = 0; round < 150; ++round)
    {
        const juce::String search = random.nextBool() ? juce::String() : juce::String(words[random.nextInt(7)]);
        filtering.setFilters(random.nextBool(), random.nextBool(), random.nextBool(),
                             search + (random.nextBool() ? " *e?" : ""));
        filtering.filter(cabinets);
        ++passes;
        if (random.nextInt(4) == 0)
            filtering.getFilteredCabinets(random.nextInt(3));
        if (random.nextInt(3) == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    filtering.setFilters(true, true, true, "brit");
    filtering.filter(cabinets);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return filtering.getFilteredCabinets(0).size() > 0 && finished > 0; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(wrongLists, 0);
    EXPECT_LE(finished, passes + 1);
    EXPECT_FALSE(filtering.getFilteredCabinets(0).empty());
}
} // namespace
