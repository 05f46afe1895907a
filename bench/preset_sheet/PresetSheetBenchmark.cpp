// The preset sheet's load view over a preset folder of 20, 200 and 1,000 presets: the time to open
// it (the list reads the folder and lays out its rows), to scroll to its end with the down arrow
// and to rename one preset, each with the number of preset files parsed. Every read of the names
// parses every file in the folder once. Runs in a temporary home folder; needs no display.
#include "MedianTiming.h"
#include "presets/PresetViews.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoProduct/PresetStore.h"
#include "common/FileNames.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void writePresets(int count)
{
    const auto folder = PresetStore::getPresetFolder(dravikProductDefinition);
    folder.deleteRecursively();
    juce::XmlElement device("device");
    device.createNewChildElement("mixer")->setAttribute("marker", "bench");
    for (int i = 0; i < count; ++i)
    {
        const auto name = "Preset " + juce::String(i).paddedLeft('0', 4);
        PresetStore::writePresetFile(common::fileInFolder(folder, presetFileNameFor(name)), &device, nullptr, name,
                                     PresetStore::identityOf(dravikProductDefinition));
    }
}

struct Opened
{
    Opened()
    {
        view = std::make_unique<LoadPresetComponent>(dravikProductDefinition);
        view->setBounds(0, 0, 1100, 650);
        view->setVisible(true);
    }
    std::unique_ptr<LoadPresetComponent> view;
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    KivoModernLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    const auto home = juce::File::createTempFile("preset-sheet-bench");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");

    // The scroll goes row by row with the down arrow to the end of the list.
    std::printf("%8s %12s %14s %12s %14s %12s %14s\n", "presets", "open ms", "files parsed", "scroll ms",
                "files parsed", "rename ms", "files parsed");
    for (int count : {20, 200, 1000})
    {
        writePresets(count);
        int openReads = 0;
        const double openMs = bench::medianMilliseconds(5,
                                                        [&]
                                                        {
                                                            Opened o;
                                                            openReads = o.view->getListModel().getNameReads();
                                                        });

        Opened o;
        auto& list = o.view->getList();
        int readsBefore = o.view->getListModel().getNameReads();
        const double scrollMs = bench::medianMilliseconds(1,
                                                          [&]
                                                          {
                                                              for (int i = 0; i < count && list.isDownActive(); ++i)
                                                                  list.buttonClicked(&list.getDownButton());
                                                          });
        const int scrollReads = o.view->getListModel().getNameReads() - readsBefore;

        readsBefore = o.view->getListModel().getNameReads();
        const double renameMs = bench::medianMilliseconds(
            1,
            [&]
            {
                auto* row = list.getViewport().getRowComponent(0);
                auto* content = row != nullptr ? dynamic_cast<PresetModel*>(row->getCustomComponent()) : nullptr;
                if (content != nullptr)
                    o.view->getListModel().renamePreset(content, "Renamed First");
            });
        const int renameReads = o.view->getListModel().getNameReads() - readsBefore;
        std::printf("%8d %12.2f %14d %12.2f %14d %12.2f %14d\n", count, openMs, openReads * count, scrollMs,
                    scrollReads * count, renameMs, renameReads * count);
    }
    home.deleteRecursively();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return 0;
}
