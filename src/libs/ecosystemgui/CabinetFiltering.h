#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace ecosystem
{
class Cabinet;
}

namespace ecosystemgui
{
// The display filters of a unit's cabinet browser (locations shown, search text) and the
// filtered list of all cabinets, computed on a worker thread so that typing never blocks the
// window.
//
// Every operation and both callbacks belong to the message thread. A pass works on summaries
// taken on the message thread, so it never touches a cabinet. Each pass owns what it reads: a
// shared, immutable copy of the filters and a cancel flag of its own. Replacing the filters or
// starting a pass therefore never changes what a running pass reads, even when a cancelled pass
// has not stopped within the 100 ms it is given; such a pass runs to its end on its own and is
// never heard of again. Only the latest pass, if it was not cancelled, runs onFilteringFinished.
class CabinetFiltering
{
public:
    using CabinetList = std::vector<ecosystem::Cabinet*>;

    // The properties of a cabinet that the filters read.
    struct CabinetSummary
    {
        static CabinetSummary of(const ecosystem::Cabinet& cabinet);

        juce::String name;
        juce::String studio;
        juce::String description;
        int location = 0; // 0 none, 1 on the unit, 2 on the computer, 3 only in the store
        int status = 0;   // 1 downloading, 2 ready, 3 failed
        bool onSale = false;
    };

    // One test a cabinet must pass. Called on the worker thread as well: implementations
    // hold no state that changes after construction.
    class Filter
    {
    public:
        virtual ~Filter() = default;
        virtual bool accepts(const CabinetSummary& summary) const = 0;
    };
    using FilterList = std::vector<std::unique_ptr<const Filter>>;

    CabinetFiltering();
    // Waits for every pass still running; no finishing notice runs afterwards.
    ~CabinetFiltering();

    CabinetFiltering(const CabinetFiltering&) = delete;
    CabinetFiltering& operator=(const CabinetFiltering&) = delete;

    // Cancels the running pass and puts in place the basic, location and text filters. Starts
    // no pass and leaves the last result as it is: the owner follows with filter.
    void setFilters(bool computer, bool unit, bool store, const juce::String& searchText);
    // The same with filters of the caller's own, applied in list order.
    void setFilters(FilterList newFilters);

    // Cancels the running pass and starts one over the cabinets (in this order). The result
    // of the previous pass is dropped.
    void filter(const CabinetList& cabinets);
    void filter(const std::list<ecosystem::Cabinet*>& cabinets);

    // Whether the cabinet passes every filter (all of them with none set), on the caller's thread.
    bool accepts(const ecosystem::Cabinet& cabinet) const;

    // The cabinets of the last pass that passed, in the order given to filter. Waits up to the
    // time-out for a running pass; empty when it has not ended by then (it goes on, and a later
    // call takes its output), when no pass was started or when the pass was cancelled. Two
    // cabinets of one name pass or fail together: the output is matched back by name.
    CabinetList getFilteredCabinets(int timeoutMs);

    // Whether a pass has been started whose output has not been taken yet.
    bool isPassPending() const;

    // Runs after a pass that was not cancelled and is still the latest, on the message thread.
    std::function<void()> onFilteringFinished;
    // Runs when a pass starts, before its worker does.
    std::function<void()> onFilteringStarted;

private:
    using SharedFilters = std::shared_ptr<const FilterList>;
    using Output = std::vector<CabinetSummary>;

    // The output is set before the finishing notice is posted, so a notice always finds it.
    struct Pass
    {
        ~Pass();
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::future<Output> output;
        std::thread worker;
        juce::uint64 generation = 0;
        bool taken = false;
    };

    static void runPass(std::vector<CabinetSummary> summaries, SharedFilters filters,
                        std::shared_ptr<std::atomic<bool>> cancelled, std::promise<Output> output,
                        juce::WeakReference<CabinetFiltering> owner, juce::uint64 generation);
    void finished(juce::uint64 generation);
    void cancelRunningPass();
    void forgetEndedPasses();

    CabinetList cabinets;
    SharedFilters filters;
    std::unique_ptr<Pass> current;
    // Cancelled passes that had not stopped within their grace time; joined once ended.
    std::vector<std::unique_ptr<Pass>> stopping;
    juce::uint64 lastGeneration = 0;
    CabinetList result;

    JUCE_DECLARE_WEAK_REFERENCEABLE(CabinetFiltering)
};
} // namespace ecosystemgui
