#pragma once

#include "CopyableCabinetListModel.h"
#include "SlotListModel.h"
#include "TabNavigation.h"

#include "calvora/CabinetBankChangedEvent.h"
#include "common/Subject.h"
#include "ecosystem/CabinetLibrary.h"
#include "gui/TableListBoxBase.h"
#include "remote/panels/TrashComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace calvora
{
class Calvora;
}
namespace gui
{
class ResizableComponent;
}
namespace model
{
class Command;
class Model;
} // namespace model
namespace remote
{
class UnitSession;
}

namespace vq
{
// The cabinet-memory page of a unit window: the computer's cabinets that can be copied to the
// unit on the left, the waste bin in the middle, the unit's cabinet slots on the right.
// Library cabinets dropped on the slot table are sent to the unit behind the cabinets already
// there (gaps between slots are never filled); slot rows dropped in the bin are deleted from
// the unit. Both tables follow the unit's cabinet list and the cabinet library as they change.
// Message thread only.
class MemoryManager : public juce::Component, public juce::DragAndDropContainer
{
public:
    static constexpr const char* sendScope = "Windows/CalvoraWindow/MemoryManager/SendCommand";
    static constexpr const char* deleteScope = "Windows/CalvoraWindow/MemoryManager/DeleteCommand";
    static constexpr int sendTimeoutMs = 80000;

    // What a drop of library cabinets on the slot table would send.
    struct SendPlan
    {
        std::vector<ecosystem::Cabinet*> cabinets; // in the order dropped
        int firstSlot = 0;                         // one more than the highest slot listed, 0 for none
        int missing = 0;                           // slots missing for all of them; 0 when they fit
    };

    MemoryManager(remote::UnitSession& session, const TabNavigation& navigation);
    ~MemoryManager() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    // The slot table's drop callback (the row is not used: cabinets go behind the last slot).
    void sendCabinets(int row, const juce::String& matchedDescription, const juce::StringArray& items);
    SendPlan planSend(const juce::StringArray& items) const;
    void onSendFinished(const model::Command& command);

    // The bin's drop callback.
    void onTrashDrop(const juce::DragAndDropTarget::SourceDetails& details);
    // The slot rows a drag describes; pieces that are not numbers are left out.
    static std::vector<int> parseRows(const juce::DragAndDropTarget::SourceDetails& details);
    // Deletes the cabinets of the unit's entries the rows show; the drop row and rows beyond the
    // list are left out, and nothing is launched when no row names an entry.
    void deleteCabinets(const std::vector<int>& rows);
    void onDeleteFinished(const model::Command& command);

    void onCabinetBankChanged();
    void onLibraryUpdated();

    SlotListModel& getSlotModel() { return slotModel; }
    CopyableCabinetListModel& getLibraryModel() { return libraryModel; }
    gui::TableListBoxBase& getSlotTable() { return slotTable; }
    gui::TableListBoxBase& getLibraryTable() { return libraryTable; }
    remote::TrashComponent& getTrash() { return trash; }
    gui::ResizableComponent& getNavigationHolder() { return *navigationHolder; }

private:
    calvora::Calvora& unit() const;
    model::Model* unitModel() const;

    remote::UnitSession& session;
    SlotListModel slotModel;
    CopyableCabinetListModel libraryModel;
    gui::TableListBoxBase slotTable;
    gui::TableListBoxBase libraryTable;
    remote::TrashComponent trash;
    std::unique_ptr<gui::ResizableComponent> navigationHolder;
    common::ObserverFunction<calvora::CabinetBankChangedEvent> bankObserver;
    common::ObserverFunction<ecosystem::CabinetLibrary::LibraryUpdatedEvent> libraryObserver;
};
} // namespace vq
