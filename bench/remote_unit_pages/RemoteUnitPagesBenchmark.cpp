// What the unit window's mode pages cost on the message thread: each page (arcade, simulation,
// user IR) built with its front panel on a simulated unit's model, first with the picture cache
// empty (every picture read and decoded) and then warm; and one turn of the room knob while the
// reverb is off, which shows the new room and makes its grey copy at the page's 2412 x 1357.
// Goals: each page under 150 ms warm; a room change under 30 ms.
//
//   remote_unit_pages_bench [RUNS]      default 9 (warm builds and room turns per page)
#include "MedianTiming.h"

#include "ArcadeComponent.h"
#include "SimulationComponent.h"
#include "TabNavigation.h"
#include "UserIRComponent.h"

#include "calvoramodel/Model.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/ResourceLoader.h"
#include "panelrig/PanelRig.h"
#include "remote/UnitSession.h"
#include "remote/panels/RoomComponent.h"
#include "units/BusScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Unit
{
    Unit(const char* serial, int type) : rig(serial, type)
    {
        if (rig.isReady())
        {
            session = std::make_unique<remote::UnitSession>(*rig.getModel());
            session->connectStore();
        }
    }
    sim::PanelRig rig;
    std::unique_ptr<remote::UnitSession> session;
};

struct PageFigures
{
    const char* name;
    double cold = 0.0, warm = 0.0, worst = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    const int runs = juce::jmax(1, argc > 1 ? std::atoi(argv[1]) : 9);
    juce::ScopedJuceInitialiser_GUI juce;
    if (!gui::ResourceLoader::setUpResourceStore("remote"))
    {
        std::fprintf(stderr, "no resources beside the program\n");
        return 1;
    }
    gui::DefaultResourceLoaderFallbackService::registerDefault();

    sim::BusScope bus;
    Unit arvo("UPB00003", 3), vantor("UPB00007", 7);
    if (arvo.session == nullptr || vantor.session == nullptr)
    {
        std::fprintf(stderr, "the simulated units did not start\n");
        return 1;
    }
    // Rooms the pages have pictures for, with the reverbs off: each page also makes its grey
    // copy while it is built.
    const std::pair<Unit*, const char*> settings[] = {
        {&arvo, "arcade/room"}, {&arvo, "simulation/reverb/room"}, {&vantor, "user-ir/reverb/room"}};
    int roomValue = 3;
    for (const auto& [unit, path] : settings)
    {
        auto* p = unit->rig.getRoot()->getParameterAs<model::NumericalParameter<int>>(path);
        if (p == nullptr)
        {
            std::fprintf(stderr, "the unit's model has no %s\n", path);
            return 1;
        }
        p->setValue(roomValue++);
    }
    for (const auto& [unit, path] :
         {std::pair<Unit*, const char*>{&arvo, "simulation/reverb/on-off"}, {&vantor, "user-ir/reverb/on-off"}})
        if (auto* p = unit->rig.getRoot()->getParameterAs<model::NumericalParameter<int>>(path))
            p->setValue(0);

    model::NumericalParameter<int> activeMenu("active-menu", "int", {});
    const std::vector<vq::TabNavigation::Tab> tabs{{0, "Arcade", ""}, {1, "Simulation", ""}, {2, "User IR", ""},
                                                   {3, "Memory", ""}, {4, "Presets", ""},    {5, "IR Manager", ""}};
    const vq::TabNavigation navigation(activeMenu, tabs);

    using Build = std::function<std::unique_ptr<juce::Component>()>;
    const std::pair<const char*, Build> pages[] = {
        {"arcade", [&] { return std::make_unique<vq::ArcadeComponent>(*arvo.session, navigation); }},
        {"simulation", [&] { return std::make_unique<vq::SimulationComponent>(*arvo.session, navigation); }},
        {"user IR", [&] { return std::make_unique<vq::UserIRComponent>(*vantor.session, navigation); }},
    };

    std::vector<PageFigures> figures;
    for (const auto& [name, build] : pages)
    {
        PageFigures f{name};
        gui::ResourceLoader::clearImageCache();
        std::unique_ptr<juce::Component> page;
        f.cold = millisecondsOf([&] { page = build(); });
        page.reset();
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
        {
            times.push_back(millisecondsOf([&] { page = build(); }));
            page.reset();
        }
        std::sort(times.begin(), times.end());
        f.warm = times[times.size() / 2];
        f.worst = times.back();
        figures.push_back(f);
    }

    // The room knob turned while the reverb is off: every turn shows the new room and makes its
    // grey copy. The first pass over the eight rooms reads and decodes each picture.
    auto* reverb = arvo.rig.getRoot()->getParameterAs<model::NumericalParameter<int>>("simulation/reverb/on-off");
    auto* room = arvo.rig.getRoot()->getParameterAs<model::NumericalParameter<int>>("simulation/reverb/room");
    if (reverb == nullptr || room == nullptr)
    {
        std::fprintf(stderr, "the unit's model has no simulation reverb\n");
        return 1;
    }
    gui::ResourceLoader::clearImageCache();
    room->setValue(0);
    reverb->setValue(0);
    vq::SimulationComponent page(*arvo.session, navigation);
    std::vector<double> coldTurns, warmTurns;
    for (int value = 1; value <= remote::RoomComponent::roomCount; ++value)
        coldTurns.push_back(millisecondsOf([&] { room->setValue(value % remote::RoomComponent::roomCount); }));
    for (int i = 0; i < runs * remote::RoomComponent::roomCount; ++i)
        warmTurns.push_back(millisecondsOf([&] { room->setValue((i + 1) % remote::RoomComponent::roomCount); }));
    const bool grey = page.getRoom() != nullptr && page.getRoom()->getOverlay().isVisible() &&
                      page.getRoom()->getOverlay().getImage().getWidth() == 2412;
    std::sort(coldTurns.begin(), coldTurns.end());
    std::sort(warmTurns.begin(), warmTurns.end());

    bool met = grey;
    for (const auto& f : figures)
    {
        std::printf("%-10s page: cold %.1f ms, warm median %.1f ms (worst %.1f) over %d builds (goal 150 ms)\n", f.name,
                    f.cold, f.warm, f.worst, runs);
        met = met && f.warm < 150.0;
    }
    const double turn = warmTurns[warmTurns.size() / 2];
    std::printf("room change with its grey copy at 2412 x 1357: median %.1f ms (worst %.1f) over %zu turns, "
                "first turn to each room %.1f ms median (worst %.1f) (goal 30 ms)%s\n",
                turn, warmTurns.back(), warmTurns.size(), coldTurns[coldTurns.size() / 2], coldTurns.back(),
                grey ? "" : "; the grey copy was not shown");
    met = met && turn < 30.0;
    return met ? 0 : 2;
}
