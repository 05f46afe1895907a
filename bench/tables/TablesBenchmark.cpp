// The widget kit's tables under load. A table of 5,000 rows (a large cabinet library) is
// scrolled from top to bottom, then a drag is moved down over it with the insertion line
// showing; each frame (the step and the drawing of the table) is timed, goal: every frame
// under 16 ms. Then the drop-position lookup is timed at 50, 5,000 and 500,000 rows: its
// cost should not grow with the row count.
#include "FrameTiming.h"
#include "QuietX11.h"

#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/ListModelBase.h"
#include "gui/ResourceLoader.h"
#include "gui/TableListBoxBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using bench::Clock;
using bench::millisecondsSince;

struct Library : gui::ListModelBase
{
    explicit Library(int rows_) : gui::ListModelBase("SarnetCabinet"), rows(rows_) {}
    int getNumRows() override { return rows; }
    juce::String getCellText(int row, int column) override
    {
        return column == 1 ? juce::String(row + 1) : "Cabinet " + juce::String(row + 1) + " 4x12 closed back";
    }
    int rows;
};

struct Bench
{
    explicit Bench(int rows)
        : model(rows), table("library", model, {"MemorySlot"}, {"SarnetCabinet"}, {"#", "Name"}, {})
    {
        table.setRowHeight(22);
        table.setBounds(0, 0, 400, 600);
        table.updateContent();
    }
    Library model;
    gui::TableListBoxBase table;
};

void tableFrames()
{
    Bench bench(5000);
    auto& table = bench.table;
    juce::Image frame(juce::Image::ARGB, table.getWidth(), table.getHeight(), true);
    const auto drawFrame = [&](const std::function<void()>& step, std::vector<double>& times)
    {
        const auto start = Clock::now();
        step();
        juce::Graphics g(frame);
        table.paintEntireComponent(g, true);
        times.push_back(millisecondsSince(start));
    };

    std::vector<double> scroll;
    auto* viewport = table.getViewport();
    const int bottom = 5000 * table.getRowHeight();
    for (int y = 0; y < bottom; y += 157)
        drawFrame([&] { viewport->setViewPosition(0, y); }, scroll);
    bench::reportFrames("scrolling 5,000 rows", scroll);

    std::vector<double> drag;
    viewport->setViewPosition(0, 2500 * table.getRowHeight());
    const auto top = viewport->getY();
    for (int y = top; y < table.getHeight(); y += 3)
        drawFrame([&] { table.itemDragMove({"SarnetCabinet:17", nullptr, {120, y}}); }, drag);
    bench::reportFrames("a drag moved over 5,000 rows", drag);
}

void lookups()
{
    for (int rows : {50, 5000, 500000})
    {
        Bench bench(rows);
        bench.table.getViewport()->setViewPosition(0, rows / 2 * bench.table.getRowHeight());
        constexpr int count = 200000;
        unsigned sink = 0;
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            sink += static_cast<unsigned>(bench.table.getDropPosition(120, 30 + i % 560).row);
        const auto ns = millisecondsSince(start) * 1e6 / count;
        std::printf("  drop-position lookup, %6d rows: %7.1f ns each (checksum %u)\n", rows, ns, sink & 0xffu);
    }
}
} // namespace

int main()
{
    bench::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI gui;
    gui::initializeModule();
    // The editor's resources, so that the cells are drawn in the editor's typeface.
    if (gui::ResourceLoader::setUpResourceStore("remote"))
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("tables_bench\n");
    tableFrames();
    lookups();
    return 0;
}
