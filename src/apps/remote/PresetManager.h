#pragma once

#include "TabNavigation.h"

#include "calvora/Preset.h"
#include "common/RuntimeEnvironment.h"
#include "common/Subject.h"
#include "gui/DragAndDropTargetFileBrowser.h"
#include "gui/ResizableComponent.h"
#include "gui/TableListBoxBase.h"
#include "model/CommandExecutionEvent.h"
#include "remote/panels/PresetListModel.h"
#include "remote/panels/TrashComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace remote
{
class UnitSession;
}
namespace calvoramodel
{
class Model;
}

namespace vq
{
// The presets page of a unit window: the preset files of the computer's presets folder on the
// left, a waste bin in the middle and the unit's preset slots on the right. Presets move by drag
// and drop, each transfer a command in the unit model's queue:
// - files from the folder tree onto a slot are written into the unit from that slot on;
// - slots dropped between other slots are moved there (with a progress window);
// - slots released over the folder tree are read from the unit and saved as files into the
//   folder under the pointer (the presets folder when that folder is gone), the tree keeping
//   its open folders and scroll position; presets that could not be saved are named in the box
//   that ends the save;
// - slots dropped on the bin are cleared.
// The tree follows the presets folder of the runtime environment. Message thread only.
class PresetManager : public juce::Component, public juce::DragAndDropContainer, public juce::DragAndDropTarget
{
public:
    static constexpr const char* presetDragPrefix = "CalvoraPreset:";
    static constexpr const char* fileDragName = "PresetFile";
    static constexpr const char* textScope = "Dialogs/PresetManager";
    static constexpr const char* savedScope = "Dialogs/PresetManager/SavedWindow";
    // How long the tree's open folders are restored after a save, while their lists load again.
    static constexpr int restoreAttempts = 100;
    static constexpr int restoreIntervalMs = 20;

    PresetManager(remote::UnitSession& session, const TabNavigation& navigation);
    ~PresetManager() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

    // Rows of the table released over the folder tree: the page takes them (JUCE's tree takes
    // no drop) and hands the point to the browser, which names the destination folder.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // The table's drop callback: preset files onto a row, or the table's own rows between two.
    void onTableDrop(int row, bool insert, const juce::String& sourceName, const juce::StringArray& items);
    // Writes the files selected in the folder tree into the unit from the slot on.
    void sendFilesToUnit(int firstSlot);
    // Reads the table's selected presets from the unit and saves them into the folder.
    void retrieveSelectedPresets(const juce::String& folder);
    // Writes the presets as files into the folder (the presets folder when the folder is not
    // given or gone), refreshes the tree keeping its state, and tells the user what was saved.
    void saveRetrievedPresets(const juce::String& folder, const std::vector<calvora::Preset>& presets);
    // The bin's drop callback: clears the dragged presets.
    void onTrashDrop(const SourceDetails& details);
    // The preset positions a drag description names: the pieces that are whole numbers naming a
    // stored preset, in the drag's order; any other piece is left out.
    std::vector<int> parsePositions(const SourceDetails& details) const;
    std::vector<int> positionsOf(const juce::StringArray& items) const;
    void resetPresets(const std::vector<int>& positions);
    void refreshTable();
    void presetsDirectoryChanged();

    // The files a send takes: the tree's selected files, or its current file when none is
    // selected.
    juce::Array<juce::File> getFilesToSend() const;
    // The folder a save goes to when the destination is not usable.
    static juce::File fallbackFolder();

    gui::TableListBoxBase& getTable() { return *table; }
    gui::DragAndDropTargetFileBrowser& getBrowser() { return *browser; }
    remote::TrashComponent& getBin() { return *bin; }
    gui::ResizableComponent& getNavigationBar() { return *navigationBar; }
    const juce::String& getPresetsFolder() const { return presetsFolder; }
    // True from a save until its tree state is back and its box is shown.
    bool isRestoringTree() const { return restorer != nullptr; }

    // Where a save's destination shows while rows are dragged over the tree (page
    // coordinates); empty otherwise.
    juce::Rectangle<int> getDropHighlight() const { return dropArea; }

private:
    class PresetRetrieverObserver : public common::Observer<model::CommandExecutionEvent>
    {
    public:
        explicit PresetRetrieverObserver(PresetManager& page) : page(page) {}
        void setDestination(const juce::String& folder) { destination = folder; }
        void observe(const model::CommandExecutionEvent& event) override;

    private:
        juce::String destination;
        PresetManager& page;
    };

    class PresetResetObserver : public common::Observer<model::CommandExecutionEvent>
    {
    public:
        explicit PresetResetObserver(PresetManager& page) : page(page) {}
        void observe(const model::CommandExecutionEvent& event) override;

    private:
        PresetManager& page;
    };

    class TreeRestorer;

    calvoramodel::Model* getModel() const;
    juce::FileTreeComponent* getTree() const;
    void showSaveResult(const juce::String& folder, int count, const std::vector<juce::String>& refusals);
    void showDropArea(juce::Point<int> position);

    const juce::String presetDragPrefixText{presetDragPrefix};
    const juce::WildcardFileFilter fileFilter{"*.kvp", "*.*", "Preset file"};
    remote::UnitSession& session;
    std::unique_ptr<remote::PresetListModel> tableModel;
    std::unique_ptr<remote::TrashComponent> bin;
    std::unique_ptr<gui::TableListBoxBase> table;
    std::unique_ptr<gui::DragAndDropTargetFileBrowser> browser;
    std::unique_ptr<gui::ResizableComponent> navigationBar;
    PresetRetrieverObserver retrieverObserver{*this};
    PresetResetObserver resetObserver{*this};
    juce::String presetsFolder;
    std::unique_ptr<common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent>> environmentObserver;
    std::unique_ptr<TreeRestorer> restorer;
    juce::Rectangle<int> dropArea;
};
} // namespace vq
