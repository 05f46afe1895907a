// The cabinet views of the simulation page on a stand-in cabinet handler whose cabinets have
// full-size pictures (682 x 720, twice the pictures' canvas), in a window on screen:
//   remote_cabinet_view_bench [RUNS]
// - a cabinet change: the handler announces another current cabinet, every view follows, and
//   the window paints; cold (each picture read, decoded and rescaled for the first time) and
//   warm (the cabinets visited again, their pictures shared from the cache). Goal: under 30 ms.
// - one drag move of a microphone stand: the constrained point mapped to "distance" and
//   "center", both written, the stand placed, and the window painted. Goal: under 2 ms.
// Views that follow the handler are listed in makeViews (the simulation view, the flip, the
// upload shortcut, both selectors and the microphone strips); each is built once over the
// handler.
#include "MedianTiming.h"
#include "QuietX11.h"

#include "cabinets/CabinetHandlerStandIn.h"
#include "common/ServiceRegistry.h"
#include "ecosystemgui/CabinetPictureCache.h"
#include "ecosystemgui/CabinetSelector.h"
#include "ecosystemgui/CartActionsComponent.h"
#include "ecosystemgui/EcosystemGuiModule.h"
#include "ecosystemgui/FlipCabinetComponent.h"
#include "ecosystemgui/MicSelector.h"
#include "ecosystemgui/MicStrip.h"
#include "ecosystemgui/simulation/MicPlacement.h"
#include "ecosystemgui/simulation/RecordingSet.h"
#include "gui/GuiModule.h"
#include "gui/ResourceLoader.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int cabinetCount = 12;

std::unique_ptr<model::NumericalParameter<int>> intParameter(const char* name, int maximum, int value)
{
    auto p = std::make_unique<model::NumericalParameter<int>>(name, "int", "");
    p->setRange(0, maximum);
    p->setValue(value);
    return p;
}

// The parts of a unit's model the views read.
std::unique_ptr<model::ParameterSet> simulationModel()
{
    auto root = std::make_unique<model::ParameterSet>("root", "");
    root->addParameter(intParameter("speaker_mode", 2, 0));
    auto simulation = std::make_unique<model::ParameterSet>("simulation", "");
    simulation->addParameter(intParameter("view-point", 1, 0));
    auto miking = std::make_unique<model::ParameterSet>("miking", "");
    for (const char* name : {"mic-1", "mic-2"})
    {
        auto mic = std::make_unique<model::ParameterSet>(name, "");
        mic->addParameter(intParameter("position", 1, 1));
        mic->addParameter(intParameter("distance", 160, 40));
        mic->addParameter(intParameter("center", 100, 30));
        mic->addParameter(intParameter("mute", 1, 0));
        mic->addParameter(intParameter("phase", 1, 0));
        mic->addParameter(intParameter("level", 127, 100));
        miking->addParameterSet(std::move(mic));
    }
    simulation->addParameterSet(std::move(miking));
    root->addParameterSet(std::move(simulation));
    return root;
}

// Every cabinet view that follows the handler, as the simulation page holds them.
std::vector<std::unique_ptr<juce::Component>> makeViews(model::ParameterSet& root,
                                                        ecosystemgui::CabinetHandler& handler)
{
    std::vector<std::unique_ptr<juce::Component>> views;
    views.push_back(std::make_unique<ecosystemgui::simulation::RecordingSet>(
        &root, "ui/default/simulation-mic-placement", &handler));
    // The pickers and shortcuts over the picture, at the places of the arcade and simulation
    // pages scaled into the window, and the microphone strips of the flight case.
    auto* simulation = root.getParameterSet("simulation");
    auto flip = std::make_unique<ecosystemgui::FlipCabinetComponent>(simulation, "ui/default/simulation-mic-placement",
                                                                     &handler);
    flip->setTopLeftPosition(900, 560 - flip->getHeight());
    views.push_back(std::move(flip));
    auto upload = std::make_unique<ecosystemgui::PreviewVazActionsComponent>("ui/default", &handler);
    upload->setTopLeftPosition(900, 600);
    views.push_back(std::move(upload));
    auto selector = std::make_unique<ecosystemgui::CabinetSelector>(".", &handler);
    selector->setTopLeftPosition(0, 80);
    views.push_back(std::move(selector));
    auto microphone = std::make_unique<ecosystemgui::MicSelector>("ui/default/arcade-vaz-and-mic", 0, &handler);
    microphone->setTopLeftPosition(600, 560);
    views.push_back(std::move(microphone));
    const char* strips[] = {"simulation/miking/mic-1", "simulation/miking/mic-2"};
    for (int index : {0, 1})
    {
        auto strip = std::make_unique<ecosystemgui::MicStrip>(index, root.getParameterSet(strips[index]),
                                                              "ui/default/simulation-flightcase/mic-strip", &handler);
        strip->setTopLeftPosition(1200 - 2 * strip->getWidth() + index * strip->getWidth(), 0);
        views.push_back(std::move(strip));
    }
    return views;
}

// The page's dark background behind the views.
struct Backdrop : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1c1b20)); }
};

// What the window shows after a change, drawn at once rather than when the system asks: the
// whole window, or only the area that changed, into one backing picture as a window keeps.
void paintNow(juce::Component& window, juce::Image& backing, juce::Rectangle<int> area = {})
{
    juce::Graphics g(backing);
    if (!area.isEmpty())
        g.reduceClipRegion(area);
    window.paintEntireComponent(g, false);
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? juce::jmax(3, juce::String(argv[1]).getIntValue()) : 15;
    juce::ScopedJuceInitialiser_GUI juceGui;
    bench::ignoreXErrors();
    gui::initializeModule();
    ecosystemgui::initializeModule();
    if (!gui::ResourceLoader::setUpResourceStore("remote"))
    {
        std::fprintf(stderr, "remote_cabinet_view_bench: no resources found\n");
        return 1;
    }

    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("remote_cabinet_view_bench-" + juce::String(juce::Random().nextInt64()));
    if (!folder.createDirectory())
        return 1;
    int status = 0;
    {
        sim::CabinetHandlerStandIn handler(folder);
        std::vector<ecosystem::Cabinet*> cabinets;
        for (int i = 0; i < cabinetCount; ++i)
        {
            sim::CabinetValues v;
            v.name = "Bench cabinet " + juce::String(i + 1);
            v.pictureWidth = 682;
            v.pictureHeight = 720;
            v.heightInCm = 60 + 4 * i;
            v.front = {i % 2 == 0 ? 120.0f : 230.0f, 200.0f};
            v.back = {i % 2 == 0 ? 150.0f : 200.0f, 190.0f};
            v.colour = 0x553322u + (std::uint32_t) i * 0x0a0a0au;
            cabinets.push_back(handler.add(v));
        }
        handler.setMicrophoneType(0, 1);
        handler.setMicrophoneType(1, 2);
        handler.makeCurrent(cabinets[0]);
        auto root = simulationModel();

        Backdrop window;
        window.setOpaque(true);
        window.setBounds(0, 0, ecosystemgui::simulation::MicPlacement::width,
                         ecosystemgui::simulation::MicPlacement::height);
        auto views = makeViews(*root, handler);
        for (auto& view : views)
            window.addAndMakeVisible(*view);
        window.addToDesktop(0);
        window.setVisible(true);
        juce::Image backing(juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        auto& cache = ecosystemgui::CabinetPictureCache::getInstance();
        cache.clear();

        // Cold: every cabinet shown for the first time (and the cache emptied before each).
        int next = 1;
        const auto change = [&]
        {
            handler.makeCurrent(cabinets[(size_t) next]);
            next = next % (cabinetCount - 1) + 1;
            paintNow(window, backing);
        };
        const double cold = bench::medianMilliseconds(runs,
                                                      [&]
                                                      {
                                                          cache.clear();
                                                          change();
                                                      });
        // Warm: a few cabinets visited in turn, their pictures shared.
        for (int i = 0; i < 4; ++i)
            handler.makeCurrent(cabinets[(size_t) i]);
        int warmNext = 0;
        const int loadsBefore = cache.getLoadCount();
        const double warm = bench::medianMilliseconds(runs,
                                                      [&]
                                                      {
                                                          handler.makeCurrent(cabinets[(size_t) warmNext]);
                                                          warmNext = (warmNext + 1) % 4;
                                                          paintNow(window, backing);
                                                      });
        const int warmLoads = cache.getLoadCount() - loadsBefore;
        const double changeOnly = bench::medianMilliseconds(runs,
                                                            [&]
                                                            {
                                                                handler.makeCurrent(cabinets[(size_t) warmNext]);
                                                                warmNext = (warmNext + 1) % 4;
                                                            });
        const double paintOnly = bench::medianMilliseconds(runs, [&] { paintNow(window, backing); });

        // One drag move of the first stand, back and forth inside the zone.
        auto* set = dynamic_cast<ecosystemgui::simulation::RecordingSet*>(views.front().get());
        auto& frame = set->getPlacement(0).getDraggable();
        const juce::Point<float> from((float) (frame.getWidth() / 2), (float) (frame.getHeight() / 2));
        const auto event = [&frame](juce::Point<float> at, juce::Point<float> down, bool dragged)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &frame, &frame,
                                    now, down, now, 1, dragged);
        };
        frame.mouseDown(event(from, from, false));
        int step = 0;
        const double drag =
            bench::medianMilliseconds(runs * 4,
                                      [&]
                                      {
                                          const float dx = (step++ % 2 == 0) ? -30.0f : 30.0f;
                                          frame.mouseDown(event(from, from, false));
                                          frame.mouseDrag(event(from + juce::Point<float>(dx, 20.0f), from, true));
                                          paintNow(window, backing);
                                      });
        frame.mouseUp(event(from, from, true));

        std::printf("cabinet views: %d view(s), %d cabinets with %dx%d pictures, median of %d runs\n",
                    (int) views.size(), cabinetCount, 682, 720, runs);
        std::printf("cabinet change, cold pictures: %.2f ms (goal 30 ms)\n", cold);
        std::printf("cabinet change, shared pictures: %.2f ms (goal 30 ms), pictures loaded: %d\n", warm, warmLoads);
        std::printf("  of which the views following the change: %.2f ms, painting the whole window: %.2f ms\n",
                    changeOnly, paintOnly);
        std::printf("one drag move: %.3f ms (goal 2 ms)\n", drag);
        if (warmLoads != 0)
        {
            std::printf("FAILED: shared pictures were loaded again\n");
            status = 1;
        }
        for (auto& view : views)
            window.removeChildComponent(view.get());
        views.clear();
        window.removeFromDesktop();
    }
    folder.deleteRecursively();
    return status;
}
