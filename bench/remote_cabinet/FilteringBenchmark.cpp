// A filtering pass over 1,000 and 10,000 cabinets with search texts of 1 to 5 words and with a
// pattern of many stars against long descriptions full of the letters it names. Goals: a pass
// over 10,000 cabinets with 5 words under 50 ms, the starred pattern under 100 ms, and the
// summaries taken on the message thread (the call of filter) under 10 ms.
#include "FilteringBenchmark.h"

#include "MedianTiming.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetFiltering.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench
{
namespace
{
using ecosystem::Cabinet;

const char* const words[] = {"brit",   "tweed",   "silver", "modern",   "vintage", "open", "closed", "green",
                             "alnico", "ceramic", "oxford", "boutique", "studio",  "hall", "stack",  "combo"};
constexpr int wordCount = (int) (sizeof(words) / sizeof(words[0]));

std::vector<std::unique_ptr<Cabinet>> makeCabinets(int count, bool longDescriptions)
{
    juce::Random random(1234);
    std::vector<std::unique_ptr<Cabinet>> cabinets;
    for (int i = 0; i < count; ++i)
    {
        auto c = std::make_unique<Cabinet>();
        c->name.setValue(juce::String(words[random.nextInt(wordCount)]) + " " + words[random.nextInt(wordCount)] + " " +
                         juce::String(i));
        c->studio.setValue(juce::String(words[random.nextInt(wordCount)]) + " Recording Rooms");
        juce::String description;
        if (longDescriptions)
        {
            // 600 characters of mostly "a": the stars of "*a*a*a*a*b" can be placed in very
            // many ways, and no "b" ends the search early.
            for (int k = 0; k < 60; ++k)
                description << "aaaa aaaa ";
        }
        else
        {
            for (int k = 0; k < 24; ++k)
                description << words[random.nextInt(wordCount)] << (k % 6 == 5 ? ". " : " ");
        }
        c->description.setValue(description);
        const Cabinet::Location locations[] = {Cabinet::Unit, Cabinet::Computer, Cabinet::Store};
        c->location.setValue(locations[i % 3]);
        c->status.setValue(Cabinet::Ready);
        c->onSale.setValue(true);
        cabinets.push_back(std::move(c));
    }
    return cabinets;
}

struct Figures
{
    double startMs = 0; // filter(): summaries and the pass's start, on the message thread
    double passMs = 0;  // filter() to the filtered list in hand
    size_t passing = 0;
};

Figures measure(const std::vector<std::unique_ptr<Cabinet>>& owned, const juce::String& searchText)
{
    ecosystemgui::CabinetFiltering::CabinetList list;
    for (auto& c : owned)
        list.push_back(c.get());
    ecosystemgui::CabinetFiltering filtering;
    filtering.setFilters(true, true, true, searchText);

    Figures figures;
    std::vector<double> starts, passes;
    for (int run = 0; run < 9; ++run)
    {
        const auto t0 = std::chrono::steady_clock::now();
        filtering.filter(list);
        const auto t1 = std::chrono::steady_clock::now();
        figures.passing = filtering.getFilteredCabinets(60000).size();
        const auto t2 = std::chrono::steady_clock::now();
        starts.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        passes.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    std::sort(starts.begin(), starts.end());
    std::sort(passes.begin(), passes.end());
    figures.startMs = starts[starts.size() / 2];
    figures.passMs = passes[passes.size() / 2];
    return figures;
}
} // namespace

int benchmarkCabinetFiltering()
{
    int missed = 0;
    std::printf("Cabinet filtering (median of 9 passes)\n");
    std::printf("%8s %-40s %12s %10s %8s\n", "cabinets", "search text", "summaries ms", "pass ms", "passing");
    for (int count : {1000, 10000})
    {
        const auto cabinets = makeCabinets(count, false);
        for (const char* text : {"brit", "brit stack", "brit stack ox?ord", "brit stack ox?ord hall",
                                 "brit stack ox?ord hall \"recording rooms\""})
        {
            const auto f = measure(cabinets, text);
            std::printf("%8d %-40s %12.2f %10.2f %8zu\n", count, text, f.startMs, f.passMs, f.passing);
            const bool fiveWords = juce::String(text).containsChar('"');
            if (count == 10000 && (f.startMs > 10.0 || (fiveWords && f.passMs > 50.0)))
                ++missed;
        }
        const auto worst = makeCabinets(count, true);
        const auto f = measure(worst, "*a*a*a*a*b");
        std::printf("%8d %-40s %12.2f %10.2f %8zu  (600-character descriptions)\n", count, "*a*a*a*a*b", f.startMs,
                    f.passMs, f.passing);
        if (count == 10000 && (f.startMs > 10.0 || f.passMs > 100.0))
            ++missed;
    }
    std::printf(
        "Goals: 10,000 cabinets, 5 words under 50 ms; the starred pattern under 100 ms; summaries under 10 ms: %s\n",
        missed == 0 ? "met" : "missed");
    return missed;
}
} // namespace bench
