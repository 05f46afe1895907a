// What opening the preset menu costs on the message thread: the menu is rebuilt at each opening
// from the unit's 99 presets and the presets folder, here 2,000 preset files in 100 folders (and
// as many other files, which the menu passes over). Goal: under 100 ms.
//
//   remote_preset_menu_bench [FOLDERS [FILES_PER_FOLDER]]    default 100 and 20
#include "MedianTiming.h"

#include "remote/panels/PresetPopupMenu.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvoramodel/Model.h"
#include "gui/ResourceLoader.h"
#include "panelrig/PanelRig.h"
#include "units/BusScope.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int folders = argc > 1 ? std::atoi(argv[1]) : 100;
    const int filesPerFolder = argc > 2 ? std::atoi(argv[2]) : 20;
    juce::ScopedJuceInitialiser_GUI juce;
    if (!gui::ResourceLoader::setUpResourceStore("remote"))
    {
        std::fprintf(stderr, "no resources beside the program\n");
        return 1;
    }

    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("remote_preset_menu_bench", "", false);
    root.createDirectory();
    for (int f = 0; f < folders; ++f)
    {
        // Ten top folders, each holding the others one level down.
        const auto folder = root.getChildFile("Set " + juce::String(f % 10))
                                .getChildFile(f < 10 ? juce::String() : "Song " + juce::String(f));
        folder.createDirectory();
        for (int i = 0; i < filesPerFolder; ++i)
        {
            folder.getChildFile("Preset " + juce::String(i) + ".kvp").replaceWithText("<KVP/>");
            folder.getChildFile("Notes " + juce::String(i) + ".txt").replaceWithText("notes");
        }
    }

    sim::BusScope bus;
    sim::PanelRig rig("PMB1", 7);
    if (!rig.isReady())
    {
        std::fprintf(stderr, "the simulated unit did not start\n");
        return 1;
    }
    auto& presets = rig.getModel()->getCalvora().getPresetManager();
    std::vector<calvora::PresetManager::Entry> entries;
    for (int i = 0; i < 99; ++i)
        entries.push_back({calvora::protocol::PresetKind::arcade, "PRESET " + juce::String(i + 1)});
    presets.setPresets(entries);

    remote::PresetPopupMenu menu(&presets);
    size_t items = 0;
    const double ms = bench::medianMilliseconds(21,
                                                [&]
                                                {
                                                    const auto built = menu.build(root);
                                                    items = menu.getFiles().size();
                                                    juce::ignoreUnused(built);
                                                });
    std::printf("preset menu over %d folders, %zu preset files, %d unit presets: median %.1f ms (goal 100 ms)\n",
                folders, items, menu.getUnitItemCount(), ms);
    root.deleteRecursively();
    return ms < 100.0 ? 0 : 2;
}
