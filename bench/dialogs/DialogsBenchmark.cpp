// The widget kit's boxes under load. A menu navigator of 5,000 items (a large cabinet
// library) is opened, flicked and wheeled, each frame (the scroll step and the drawing of the
// visible rows) timed; goal: every frame under 16 ms. Then a move of all of a simulated
// unit's presets at the full-speed HID pace with the progress window open, while a 5 ms
// timer measures the longest stall of the message thread; goal: none above 50 ms, so the
// bar is redrawn well within 300 ms.
#include "FrameTiming.h"
#include "QuietX11.h"

#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/MenuNavigator.h"
#include "gui/ProgressBarComponent.h"
#include "gui/ProgressComponent.h"
#include "gui/ProgressWindow.h"
#include "gui/ResourceLoader.h"
#include "presetrig/PresetMoveRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using bench::Clock;
using bench::millisecondsSince;

void navigatorFrames()
{
    juce::PopupMenu menu;
    for (int i = 0; i < 5000; ++i)
        menu.addItem(i + 1, "Cabinet " + juce::String(i + 1) + " 4x12 closed back");
    const auto opening = Clock::now();
    gui::MenuNavigator navigator("", menu);
    std::printf("  opening the navigator on 5,000 items: %.2f ms\n", millisecondsSince(opening));
    auto& list = navigator.getItemList();
    juce::Image frame(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    auto drawFrame = [&](const std::function<void()>& step, std::vector<double>& times)
    {
        const auto start = Clock::now();
        step();
        juce::Graphics g(frame);
        list.paintEntireComponent(g, true);
        times.push_back(millisecondsSince(start));
    };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto event = [&](int y, int downY, bool dragged)
    {
        return juce::MouseEvent(source, juce::Point<float>(50.0f, (float) y), {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list,
                                &list, now, juce::Point<float>(50.0f, (float) downY), now, 1, dragged);
    };
    std::vector<double> flick, wheel;
    for (int gesture = 0; gesture < 20; ++gesture)
    {
        list.mouseDown(event(400, 400, false));
        for (int y = 400; y > 100; y -= 30)
            drawFrame([&] { list.mouseDrag(event(y, 400, true)); }, flick);
        list.mouseUp(event(100, 400, true));
        while (list.isScrolling())
            drawFrame([&] { list.kineticStep(); }, flick);
    }
    const juce::MouseWheelDetails down{0.0f, -0.5f, false, false, false};
    for (int i = 0; i < 2000; ++i)
        drawFrame([&] { list.mouseWheelMove(event(100, 100, false), down); }, wheel);
    bench::reportFrames("flick (drag, then kinetic steps)", flick);
    bench::reportFrames("wheel", wheel);
    std::printf("  scrolled to %d of %d pixels\n", list.getScrollPosition(), list.getContentHeight());
}

// Records the longest gap between the ticks of a 5 ms timer.
class StallMeter : private juce::Timer
{
public:
    StallMeter() { startTimer(5); }
    double getLongestGap() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = Clock::now();
        if (started)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        started = true;
        last = now;
    }
    Clock::time_point last;
    bool started = false;
    double longest = 0.0;
};

void presetMove()
{
    sim::PresetMoveRig rig(sim::LinkSettings::fullSpeed(), "BENCH1");
    if (!rig.isReady())
    {
        std::printf("  the simulated unit did not start\n");
        return;
    }
    gui::ProgressComponent progress;
    progress.createProgressBar("overall");
    progress.createProgressBar("detail");
    progress.setSize(400, 110);
    auto* window = new gui::ProgressWindow("ui/default/dialogs/common", "Moving presets", &progress, nullptr);
    window->enterModalState(true, nullptr, true);
    // The window's first drawing (fonts, pictures) is done before the move is measured.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    StallMeter meter;
    bool ended = false;
    model::Command::Status status = model::Command::Status::notRun;
    const auto start = Clock::now();
    rig.moveAllPresets(progress,
                       [&](model::Command::Status s, const juce::String&)
                       {
                           status = s;
                           ended = true;
                       });
    while (!ended && millisecondsSince(start) < 120000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    const double took = millisecondsSince(start);
    window->exitModalState(0);
    std::printf("  move of %d presets: %s in %.0f ms; longest message-thread stall %.1f ms (goal <= 50 ms); "
                "forced bar repaints %d\n",
                rig.getPresetCount(), status == model::Command::Status::done ? "done" : "FAILED", took,
                meter.getLongestGap(), progress.getBars()[0]->getForcedRepaintCount());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}
} // namespace

int main()
{
    bench::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI gui;
    gui::initializeModule();
    if (gui::ResourceLoader::setUpResourceStore("remote"))
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("dialogs_bench\n");
    navigatorFrames();
    presetMove();
    return 0;
}
