// Building the unit's front panels on the model of a simulated unit: each panel alone, then
// every panel of a page together in one window's content, each with a cold image cache (every
// picture read and decoded) and a warm one (the pictures decoded before; each load still
// resolves the picture's real path through the resource store and its fallback folders).
// Goal: every panel of one page together under 100 ms with a warm cache. Finally the cost of
// a warm load alone, for a picture found at its path and one found through the fallbacks.
#include "MedianTiming.h"

#include "common/ServiceRegistry.h"
#include "gui/ArcadePanels.h"
#include "gui/CompositeComponent.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/Equalizer.h"
#include "gui/GuiModule.h"
#include "gui/LevelPanels.h"
#include "gui/ResourceLoader.h"
#include "gui/Reverb.h"
#include "gui/SimulationPowerAmplifier.h"
#include "gui/TubeWindow.h"
#include "panelrig/PanelRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int runs = 15;
const juce::String arcade = "ui/default/arcade-flightcase/";
const juce::String simulation = "ui/default/simulation/";

using Build = std::function<std::unique_ptr<juce::Component>(model::ParameterSet& root)>;

template <typename Panel> Build panel(const juce::String& set, const juce::String& folder)
{
    return [set, folder](model::ParameterSet& root) -> std::unique_ptr<juce::Component>
    { return std::make_unique<Panel>(set.isEmpty() ? &root : root.getParameterSet(set), folder); };
}

struct Entry
{
    const char* name;
    Build build;
};

const std::vector<Entry>& arcadePage()
{
    static const std::vector<Entry> entries = {
        {"arcade::PowerAmplifier", panel<gui::arcade::PowerAmplifier>("arcade", arcade + "power-amp")},
        {"arcade::ToneSelector", panel<gui::arcade::ToneSelector>("arcade", arcade + "tone")},
        {"arcade::DistancePanel", panel<gui::arcade::DistancePanel>("arcade", arcade + "distance")},
        {"arcade::Contour", panel<gui::arcade::Contour>("arcade", arcade + "contour")},
        {"arcade::InputMonitor", panel<gui::arcade::InputMonitor>("arcade/monitors/input", arcade + "input")},
        {"arcade::PresetLevel", panel<gui::arcade::PresetLevel>({}, arcade + "preset-level")},
        {"arcade::MasterLevel", panel<gui::arcade::MasterLevel>({}, arcade + "level")},
    };
    return entries;
}

// The parts of the master level, built alone too.
const std::vector<Entry>& arcadeParts()
{
    static const std::vector<Entry> entries = {
        {"arcade::Background", panel<gui::arcade::Background>({}, arcade + "level")},
        {"arcade::VuMeterMovingParts", panel<gui::arcade::VuMeterMovingParts>({}, arcade + "level")},
    };
    return entries;
}

const std::vector<Entry>& simulationPage()
{
    static const std::vector<Entry> entries = {
        {"simulation::PowerAmplifier",
         panel<gui::simulation::PowerAmplifier>("simulation/power-amp", simulation + "power-amp")},
        {"Equalizer", panel<gui::Equalizer>("simulation/eq", simulation + "eq")},
        {"Reverb", panel<gui::Reverb>("simulation/reverb", simulation + "reverb")},
        {"MasterVolume", panel<gui::MasterVolume>("simulation/monitors/output", simulation + "master")},
        {"PresetLevel", panel<gui::PresetLevel>("simulation", simulation + "preset")},
        {"MonoInputMonitor", panel<gui::MonoInputMonitor>("simulation/monitors/input", simulation + "input")},
    };
    return entries;
}

// The tube window, a part of the simulation power amplifier, built alone.
const std::vector<Entry>& simulationParts()
{
    static const std::vector<Entry> entries = {
        {"TubeWindow", panel<gui::TubeWindow>("simulation/power-amp", "ui/default/common_flightcase/power-amp")},
    };
    return entries;
}

// The median time of building with a cold cache (emptied before each run) and a warm one.
struct Timing
{
    double cold, warm;
};

Timing time(const std::function<void()>& build)
{
    const double cold = bench::medianMilliseconds(runs,
                                                  [&]
                                                  {
                                                      gui::ResourceLoader::clearImageCache();
                                                      build();
                                                  });
    build(); // fills the cache
    return {cold, bench::medianMilliseconds(runs, build)};
}

void timePanels(model::ParameterSet& root, const std::vector<Entry>& entries)
{
    for (const auto& entry : entries)
    {
        const auto t = time([&] { entry.build(root); });
        std::printf("  %-28s cold %7.2f ms   warm %6.2f ms\n", entry.name, t.cold, t.warm);
    }
}

// Every panel of the page as the children of one window's content, then its first drawing.
void timePage(model::ParameterSet& root, const char* name, const std::vector<Entry>& entries)
{
    auto buildAll = [&]
    {
        auto content = std::make_unique<gui::CompositeComponent>();
        int y = 0;
        for (const auto& entry : entries)
        {
            auto* child = content->addOwnedChild(entry.build(root).release());
            child->setTopLeftPosition(0, y);
            y = child->getBottom();
            content->setSize(juce::jmax(content->getWidth(), child->getRight()), y);
        }
        return content;
    };
    const auto t = time([&] { buildAll(); });
    const auto content = buildAll();
    juce::Image frame(juce::Image::ARGB, juce::jmax(1, content->getWidth()), juce::jmax(1, content->getHeight()), true);
    const double paint = bench::medianMilliseconds(runs,
                                                   [&]
                                                   {
                                                       juce::Graphics g(frame);
                                                       content->paintEntireComponent(g, true);
                                                   });
    std::printf("  %-28s cold %7.2f ms   warm %6.2f ms (goal < 100 ms)   %zu panels, %d x %d; first drawing "
                "%.2f ms\n",
                name, t.cold, t.warm, entries.size(), content->getWidth(), content->getHeight(), paint);
}

// A warm load repeated: what resolving the real path costs once the picture is decoded.
void timeWarmLoads()
{
    const struct
    {
        const char* what;
        juce::String path;
    } loads[] = {
        {"found at its path", arcade + "tone/rack_tone_641x111.png"},
        {"found through the fallbacks", arcade + "power-amp/large_knob_105x105.png"},
    };
    constexpr int count = 1000;
    for (const auto& load : loads)
    {
        gui::ResourceLoader::loadImage(load.path);
        const double ms = bench::medianMilliseconds(5,
                                                    [&]
                                                    {
                                                        for (int i = 0; i < count; ++i)
                                                            gui::ResourceLoader::loadImage(load.path);
                                                    });
        std::printf("  warm load, %-28s %7.2f us each\n", load.what, ms * 1000.0 / count);
    }
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    common::ScopedServiceScope services; // the fallback service goes before JUCE shuts down
    gui::initializeModule();
    if (!gui::ResourceLoader::setUpResourceStore("remote"))
        return 1;
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("panel_build_bench (median of %d runs)\n", runs);
    sim::PanelRig rig("BENCH3");
    auto* root = rig.getRoot();
    if (root == nullptr)
    {
        std::printf("  the simulated unit's model was not built\n");
        return 1;
    }
    std::printf("Each panel alone:\n");
    timePanels(*root, arcadePage());
    timePanels(*root, arcadeParts());
    timePanels(*root, simulationPage());
    timePanels(*root, simulationParts());
    std::printf("Every panel of a page in one window:\n");
    timePage(*root, "arcade page", arcadePage());
    timePage(*root, "simulation page", simulationPage());
    std::printf("Image loads:\n");
    timeWarmLoads();
    return 0;
}
