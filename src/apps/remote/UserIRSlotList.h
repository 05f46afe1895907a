#pragma once

#include "UserIRSlotListModel.h"

#include "calvora/UserIRBankManager.h"
#include "common/Subject.h"
#include "common/UserMessageScope.h"
#include "gui/DialogButton.h"
#include "gui/TableListBoxBase.h"

#include <array>
#include <functional>
#include <memory>

namespace remote
{
class UnitSession;
}

namespace vq
{
// The unit's user-IR banks on the user-IR manager page: four bank buttons joined in one strip
// above the table of the chosen bank's IRs (the last row inviting drops), and the button that
// compacts the bank's memory. Impulse-response files dragged from the page's browser may be
// dropped anywhere on the table; the list hands the drop on with its current bank. The table
// follows every change of the unit's banks. Message thread only.
class UserIRSlotList : public juce::Component
{
public:
    static constexpr const char* fileDragType = "UserIRFile";
    static constexpr const char* tableName = "User IR bank";
    static constexpr const char* defragmentationScope = "Dialogs/Defragmentation";
    static constexpr int bankBarHeight = 32;
    static constexpr int defragmentWidth = 200;
    static constexpr int defragmentHeight = 32;
    static constexpr int bankGroup = 4099;

    // (bank 1 to 4, row of the drop, the dropped items as the drag described them).
    using FilesDropped = std::function<void(int bank, int row, const juce::StringArray& items)>;

    UserIRSlotList(remote::UnitSession& session, calvora::UserIRBankManager& banks);
    ~UserIRSlotList() override;

    // Shows bank 1 to 4 (another number is ignored): the button on, the selection cleared.
    void setBank(int bank);
    int getBank() const { return currentBank; }
    // Compacts the current bank's memory on the unit, behind a progress window.
    void launchDefragmentation();

    juce::Button& getBankButton(int bank) const { return *bankButtons[(size_t) juce::jlimit(1, 4, bank) - 1]; }
    gui::TableListBoxBase& getTable() const;
    UserIRSlotListModel& getModel() { return model; }
    gui::DialogButton& getDefragmentButton() { return defragmentButton; }

    FilesDropped onFilesDropped;

    void resized() override;

private:
    class BankTable;

    void refresh();

    std::array<std::unique_ptr<juce::TextButton>, 4> bankButtons;
    calvora::UserIRBankManager& banks;
    remote::UnitSession& session;
    int currentBank = 1;
    UserIRSlotListModel model;
    std::unique_ptr<BankTable> table;
    common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent> bankObserver;
    common::UserMessageScope defragmentationTexts{defragmentationScope};
    gui::DialogButton defragmentButton;
};
} // namespace vq
