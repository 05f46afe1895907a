/*
 * Filters a cabinet list on a worker thread and turns the outcome back into cabinet pointers on
 * request. filter cancels the running pass, copies the cabinets into summaries and starts a
 * thread, which hands over its matches through a promise and then posts a notice to the message
 * thread. getFilteredCabinets takes that output once, matches it by name against the stored list
 * and keeps a non-empty result for later calls. A generation number ties each notice to its pass.
 */
#include "ecosystemgui/CabinetFiltering.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetFilters.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace ecosystemgui
{
namespace
{
// How long a cancelled pass is given to stop before the next step goes on without it.
constexpr auto cancelGrace = std::chrono::milliseconds(100);

// A future without a state counts as ended, because get() in getFilteredCabinets leaves it that
// way. The zero wait only polls.
bool hasEnded(const std::future<std::vector<CabinetFiltering::CabinetSummary>>& output)
{
    return !output.valid() || output.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool passesAll(const CabinetFiltering::FilterList& filters, const CabinetFiltering::CabinetSummary& summary)
{
    return std::all_of(filters.begin(), filters.end(), [&](auto& f) { return f->accepts(summary); });
}
} // namespace

CabinetFiltering::CabinetSummary CabinetFiltering::CabinetSummary::of(const ecosystem::Cabinet& cabinet)
{
    CabinetSummary s;
    s.name = cabinet.name.getValue();
    s.studio = cabinet.studio.getValue();
    s.description = cabinet.description.getValue();
    s.location = (int) cabinet.location.getValue();
    s.status = (int) cabinet.status.getValue();
    s.onSale = cabinet.onSale.getValue();
    return s;
}

// Destroying a std::thread that is still joinable terminates the program, so this blocks until
// runPass has returned.
CabinetFiltering::Pass::~Pass()
{
    if (worker.joinable())
        worker.join();
}

CabinetFiltering::CabinetFiltering() : filters(std::make_shared<const FilterList>()) {}

CabinetFiltering::~CabinetFiltering()
{
    // All flags are raised before the first join, so the passes wind down side by side instead of
    // one after another.
    if (current != nullptr)
        current->cancelled->store(true);
    for (auto& pass : stopping)
        pass->cancelled->store(true);
    // Destroying a pass joins its worker.
    current.reset();
    stopping.clear();
    result.clear();
    filters.reset();
    cabinets.clear();
    // Notices still queued hold a weak reference, which gives null from here on, so they do
    // nothing.
    masterReference.clear();
    onFilteringFinished = nullptr;
    onFilteringStarted = nullptr;
}

void CabinetFiltering::setFilters(bool computer, bool unit, bool store, const juce::String& searchText)
{
    FilterList list;
    // passesAll stops at the first refusal, so the text is only folded and matched for cabinets
    // that passed the two cheaper tests.
    list.push_back(std::make_unique<BasicFilter>());
    list.push_back(std::make_unique<LocationFilter>(computer, unit, store));
    list.push_back(std::make_unique<TextFilter>(searchText));
    setFilters(std::move(list));
}

void CabinetFiltering::setFilters(FilterList newFilters)
{
    cancelRunningPass();
    // A running pass keeps the list it started with.
    filters = std::make_shared<const FilterList>(std::move(newFilters));
}

void CabinetFiltering::filter(const std::list<ecosystem::Cabinet*>& list)
{
    filter(CabinetList(list.begin(), list.end()));
}

void CabinetFiltering::filter(const CabinetList& list)
{
    cancelRunningPass();

    result.clear();
    if (&list != &cabinets)
        cabinets = list;

    std::vector<CabinetSummary> summaries;
    summaries.reserve(cabinets.size());
    // A null entry gets an empty summary; its status 0 is not ready, so BasicFilter refuses it.
    for (auto* cabinet : cabinets)
        summaries.push_back(cabinet != nullptr ? CabinetSummary::of(*cabinet) : CabinetSummary());

    // At this point current is still the old, cancelled pass or null, so isPassPending is false
    // inside the callback.
    if (onFilteringStarted)
        onFilteringStarted();

    if (current != nullptr)
        stopping.push_back(std::move(current));
    // Follows the move above, so a pass that stopped within its grace time is joined and dropped
    // at once; only one still running stays in the list.
    forgetEndedPasses();
    auto pass = std::make_unique<Pass>();
    pass->cancelled = std::make_shared<std::atomic<bool>>(false);
    pass->generation = ++lastGeneration;
    std::promise<Output> promise;
    pass->output = promise.get_future();
    // The worker gets its own share of the filters and no bare pointer to this object. The weak
    // reference is made here, on the message thread, because JUCE sets up its shared state on
    // first use without locking.
    pass->worker = std::thread(&CabinetFiltering::runPass, std::move(summaries), filters, pass->cancelled,
                               std::move(promise), juce::WeakReference<CabinetFiltering>(this), pass->generation);
    current = std::move(pass);
}

void CabinetFiltering::runPass(std::vector<CabinetSummary> summaries, SharedFilters passFilters,
                               std::shared_ptr<std::atomic<bool>> cancelled, std::promise<Output> promise,
                               juce::WeakReference<CabinetFiltering> owner, juce::uint64 generation)
{
    Output output;
    try
    {
        for (auto& summary : summaries)
        {
            // Looked at between cabinets only: a filter call under way is always completed first.
            if (cancelled->load())
                break;
            if (passesAll(*passFilters, summary))
                output.push_back(summary);
        }
    }
    catch (...)
    {
        // A filter that throws ends the pass with what it has; the pass counts as cancelled.
        cancelled->store(true);
    }
    // Set for a cancelled pass too, with the matches so far, because cancelRunningPass may be
    // waiting for it.
    promise.set_value(std::move(output));
    if (!cancelled->load())
    {
        juce::MessageManager::callAsync(
            [owner, generation]
            {
                if (auto* self = owner.get())
                    self->finished(generation);
            });
    }
}

// With pass 4's notice queued when filter starts pass 5, the generations 4 and 5 differ and the
// notice is dropped.
void CabinetFiltering::finished(juce::uint64 generation)
{
    // A pass replaced or cancelled after posting its notice is not announced.
    if (current == nullptr || current->generation != generation || current->cancelled->load())
        return;
    if (onFilteringFinished)
        onFilteringFinished();
}

// Leaves the pass in current with its flag set, which is how isPassPending and finished recognise
// it as void. Waiting on a future whose output was taken is undefined, hence the valid() test.
void CabinetFiltering::cancelRunningPass()
{
    if (current == nullptr)
        return;
    current->cancelled->store(true);
    if (current->output.valid())
        current->output.wait_for(cancelGrace);
}

void CabinetFiltering::forgetEndedPasses()
{
    stopping.erase(std::remove_if(stopping.begin(), stopping.end(), [](auto& pass) { return hasEnded(pass->output); }),
                   stopping.end());
}

bool CabinetFiltering::accepts(const ecosystem::Cabinet& cabinet) const
{
    return passesAll(*filters, CabinetSummary::of(cabinet));
}

bool CabinetFiltering::isPassPending() const
{
    return current != nullptr && !current->taken && !current->cancelled->load();
}

// After a pass that matched nothing, result stays empty but taken is set, so later calls return an
// empty list without waiting.
CabinetFiltering::CabinetList CabinetFiltering::getFilteredCabinets(int timeoutMs)
{
    if (!result.empty())
        return result;
    // A cancelled pass stopped part-way: its output is not the filtered list.
    if (!isPassPending() || !current->output.valid())
        return {};
    if (current->output.wait_for(std::chrono::milliseconds(std::max(0, timeoutMs))) != std::future_status::ready)
        return {};

    // get() works once per future, so taken records that the output is gone.
    const auto output = current->output.get();
    current->taken = true;

    std::set<juce::String> names;
    for (auto& summary : output)
        names.insert(summary.name);
    // Walking the stored list keeps its order and skips null entries. The pointers are
    // dereferenced here, so the cabinets must still be alive after the pass.
    for (auto* cabinet : cabinets)
        if (cabinet != nullptr && names.count(cabinet->getName()) > 0)
            result.push_back(cabinet);
    return result;
}
} // namespace ecosystemgui
