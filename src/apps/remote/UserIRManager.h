#pragma once

#include "ManagerPage.h"
#include "UserIROptionComponent.h"
#include "UserIRSlotList.h"

#include "common/RuntimeEnvironment.h"
#include "common/Subject.h"
#include "gui/DragAndDropTargetFileBrowser.h"
#include "remote/panels/TrashComponent.h"

#include <memory>
#include <vector>

namespace remote
{
class UnitSession;
}

namespace vq
{
// The user-IR manager page of a unit window: the impulse-response folder of the computer in a
// file browser, the IR options (length and alignment) above it, a bin, and the unit's four
// user-IR banks as a table. Files dragged from the browser onto the table go to the chosen bank
// after the bank's free memory was checked; rows dragged onto the bin are deleted from the unit.
// The browser follows a change of the impulse-response folder. Message thread only.
class UserIRManager : public ManagerPage
{
public:
    static constexpr const char* dragType = "UserIRSlot";
    static constexpr const char* textScope = "Windows/CalvoraWindow/UserIRManager";
    static constexpr const char* sendScope = "Windows/CalvoraWindow/UserIRManager/SendCommand";
    static constexpr const char* deleteScope = "Windows/CalvoraWindow/UserIRManager/DeleteCommand";
    static constexpr const char* optionsPath = "options/ir-manager";
    static constexpr int browserFlags = 117;
    static constexpr int sendTimeoutMs = 10000;
    static constexpr int deleteTimeoutMs = 5000;
    static constexpr int initialWidth = 600;
    static constexpr int initialHeight = 400;

    UserIRManager(remote::UnitSession& session, const TabNavigation& navigation);
    ~UserIRManager() override;

    // Sends the files chosen in the browser (else the browser's current file) to the bank, when
    // the bank has memory for all of them at the chosen length; otherwise tells how much is
    // missing and sends nothing.
    void sendToBank(int bank);
    // Deletes the slots of the bank on the unit.
    void deleteSlots(int bank, const std::vector<int>& slots);

    // Lets the user choose the folder of impulse-response files ("Dialogs/UserIRDirectory",
    // folders only), starting at the current one; a confirmed choice becomes the runtime
    // environment's folder and the configuration is saved at once.
    static void chooseUserIRDirectory();

    UserIRSlotList& getSlotList() { return slotList; }
    UserIROptionComponent& getOptionPanel() { return *optionPanel; }
    gui::DragAndDropTargetFileBrowser& getBrowser() { return *browser; }
    remote::TrashComponent& getTrash() { return trash; }
    const juce::String& getImpulsesFolder() const { return impulsesFolder; }

    void resized() override;

private:
    void dropOnTrash(const juce::DragAndDropTarget::SourceDetails& details);
    void folderChanged();
    juce::Array<juce::File> filesToSend() const;
    model::NumericalParameter<int>* option(const juce::String& name) const;

    remote::UnitSession& session;
    UserIRSlotList slotList;
    std::unique_ptr<UserIROptionComponent> optionPanel;
    juce::WildcardFileFilter fileFilter;
    std::unique_ptr<gui::DragAndDropTargetFileBrowser> browser;
    remote::TrashComponent trash;
    juce::String impulsesFolder;
    common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent> folderObserver;
};
} // namespace vq
