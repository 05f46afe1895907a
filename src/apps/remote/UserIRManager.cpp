/*
 * Connects the computer's impulse files with the unit's banks by drag and drop. A drop on the
 * table runs sendToBank(), which collects the browser's files, plans names and memory, and hands
 * the plan to a modal command; a drop on the bin is decoded to slots and runs deleteSlots().
 * Options are looked up again at each send, while impulsesFolder remembers the last folder seen,
 * so that folderChanged() can tell a real change from other events.
 */
#include "UserIRManager.h"

#include "DirectoriesSetting.h"
#include "UserIRMemory.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "model/ParameterSet.h"
#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"
#include "remote/UserIRTransferCommands.h"

namespace vq
{
namespace
{
// Margins of the page's flex layout.
constexpr float columnMargin = 10.0f;
constexpr float optionMargin = 5.0f;
constexpr float optionHeight = 110.0f;

// Null when the session has no root set or the root lacks the options; callers must check.
model::ParameterSet* optionsOf(remote::UnitSession& session)
{
    auto* root = session.getRoot();
    return root != nullptr ? root->getParameterSet(UserIRManager::optionsPath) : nullptr;
}
} // namespace

// The session must already have its model unit, which is used here unchecked. Member order
// matters: fileFilter is declared before the browser that points to it and so outlives it, and
// folderObserver is declared last, so it goes first and no folder event reaches a half-destroyed
// page.
UserIRManager::UserIRManager(remote::UnitSession& s, const TabNavigation& navigation)
    : ManagerPage(common::UserMessageScope("Windows/CalvoraWindow").getString("UserIRManager/Name"), navigation),
      session(s), slotList(s, s.getModelUnit()->getUserIRBankManager()),
      optionPanel(std::make_unique<UserIROptionComponent>(
          optionsOf(s), definitionChoices(s.getModelUnit()->getHardwareDescription().variant))),
      fileFilter("*.wav;*.aif;*.kvu", "*.*", common::UserMessageScope(textScope).getString("FileTypeDescription")),
      trash([this](const juce::DragAndDropTarget::SourceDetails& details) { dropOnTrash(details); }, dragType),
      impulsesFolder(common::RuntimeEnvironment::getInstance().getImpulsesDirectory().getFullPathName()),
      folderObserver(common::RuntimeEnvironment::getInstance().getChangedSubject(),
                     [this](const common::RuntimeEnvironment::ChangedEvent&) { folderChanged(); })
{
    const common::UserMessageScope texts(textScope);
    browser = std::make_unique<gui::DragAndDropTargetFileBrowser>(std::vector<juce::String>{}, browserFlags,
                                                                  juce::File(impulsesFolder), &fileFilter, nullptr);
    if (auto* tree = dynamic_cast<juce::FileTreeComponent*>(browser->getDisplayComponent()))
        tree->setDragAndDropDescription(UserIRSlotList::fileDragType);
    browser->setCustomRoot(texts.getString("DirectoryFriendlyName"), impulsesFolder);

    // Only the bank of the drop counts: the slot and the dropped paths are ignored, and the files
    // are taken from the browser's selection.
    slotList.onFilesDropped = [this](int bank, int, const juce::StringArray&) { sendToBank(bank); };

    addAndMakeVisible(slotList);
    addAndMakeVisible(*optionPanel);
    addAndMakeVisible(*browser);
    addAndMakeVisible(trash);
    // Comes last because a size change calls resized(), which dereferences the browser and the
    // option panel.
    setSize(initialWidth, initialHeight);
}

UserIRManager::~UserIRManager() = default;

model::NumericalParameter<int>* UserIRManager::option(const juce::String& name) const
{
    auto* options = optionsOf(session);
    return options != nullptr ? options->getParameterAs<model::NumericalParameter<int>>(name) : nullptr;
}

juce::Array<juce::File> UserIRManager::filesToSend() const
{
    juce::Array<juce::File> files;
    for (int i = 0; i < browser->getNumSelectedFiles(); ++i)
        if (const auto file = browser->getSelectedFile(i); file.existsAsFile())
            files.add(file);
    // Folders in the selection were skipped above. When no file is left, the browser's current
    // entry is taken, provided the browser calls it valid.
    if (files.isEmpty() && browser->currentFileIsValid())
        files.add(browser->getSelectedFile(0));
    return files;
}

void UserIRManager::sendToBank(int bank)
{
    auto* definition = option("definition");
    auto* latency = option("latency");
    if (definition == nullptr || latency == nullptr)
    {
        VQ_LOG_ERROR("User IRs not sent to bank " + juce::String(bank) + ": the model has no \"" +
                     juce::String(optionsPath) + "\" options");
        return;
    }
    // Planned before a context is created, so a drop without files or with a definition of unknown
    // size ends without any progress display.
    const auto plan =
        planUserIRSend(session.getModelUnit()->getUserIRBankManager(), bank, filesToSend(), definition->getValue());
    if (!plan || plan->items.empty())
        return;
    auto context = session.create(remote::progress::overallAndDetail());
    if (context == nullptr)
        return;
    // Taken before the context is moved into execute(), after which the local pointer is empty.
    // The failure box below needs this model, which is why the context is created before the space
    // check.
    auto& unitModel = *context->getModel();
    const common::UserMessageScope texts(sendScope);
    if (!plan->fits())
    {
        remote::showFailureBox(unitModel, texts.getString("Title"),
                               texts.format("NoSpaceLeft", juce::String(plan->missingUnits())), this);
        return;
    }
    context->getProgressComponent()
        .getProgressBar(remote::progress::overall())
        .setMessage(texts.getString("Initializing"));
    model::ExecutionContextOptions options;
    options.title = texts.getString("Title");
    options.parentComponent = this;
    // The command gets the names and first slot worked out by the plan, and the definition from
    // the same parameter that the plan's memory was counted with.
    remote::ModalExecutionContext::execute<remote::SendUserIRToCalvoraCommand>(
        std::move(context), options, remote::failureBox<remote::SendUserIRToCalvoraCommand>(unitModel, sendScope, this),
        texts, plan->items,
        remote::SendUserIRToCalvoraCommand::ConversionOptions{latency->getValue(), definition->getValue()}, bank,
        plan->firstSlot, sendTimeoutMs);
}

void UserIRManager::deleteSlots(int bank, const std::vector<int>& slots)
{
    if (slots.empty())
        return;
    auto context = session.create(remote::progress::overallOnly());
    if (context == nullptr)
        return;
    auto& unitModel = *context->getModel();
    const common::UserMessageScope texts(deleteScope);
    context->getProgressComponent()
        .getProgressBar(remote::progress::overall())
        .setMessage(texts.getString("Initializing"));
    model::ExecutionContextOptions options;
    options.title = texts.getString("Title");
    options.parentComponent = this;
    // The page may be gone when the command ends. The safe pointer then turns null, so the box
    // gets no parent and the table is left alone.
    juce::Component::SafePointer<UserIRManager> self(this);
    remote::ModalExecutionContext::execute<remote::DeleteUserIRsFromCalvoraCommand>(
        std::move(context), options,
        [&unitModel, self](const remote::DeleteUserIRsFromCalvoraCommand& command)
        {
            // Only a failed command shows a box, but the rows are deselected whatever the status,
            // since their numbers may no longer match the bank's entries.
            if (command.getStatus() == model::Command::Status::failed)
                remote::showFailureBox(unitModel, "IR deletion", "Failed to delete IR: " + command.getErrorText(),
                                       self.getComponent());
            if (self != nullptr)
                self->slotList.getTable().deselectAllRows();
        },
        bank, slots, deleteTimeoutMs);
}

void UserIRManager::dropOnTrash(const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto selection =
        slotsOfDraggedRows(details.description.toString(), session.getModelUnit()->getUserIRBankManager());
    // A description that names no valid bank or no existing row deletes nothing and only clears
    // the table's selection.
    if (!selection)
    {
        slotList.getTable().deselectAllRows();
        return;
    }
    deleteSlots(selection->bank, selection->slots);
}

void UserIRManager::folderChanged()
{
    const auto folder = common::RuntimeEnvironment::getInstance().getImpulsesDirectory().getFullPathName();
    // The event itself is not read; comparing the paths filters out changes that leave the folder
    // as it was.
    if (folder == impulsesFolder)
        return;
    // The browser moves only while it still shows the old folder, so a user who went elsewhere
    // stays there. This must run before impulsesFolder is overwritten.
    if (browser->getRoot().getFullPathName() == impulsesFolder)
        browser->setRoot(juce::File(folder));
    impulsesFolder = folder;
    browser->setCustomRoot(common::UserMessageScope(textScope).getString("DirectoryFriendlyName"), impulsesFolder);
}

void UserIRManager::resized()
{
    ManagerPage::resized();
    const auto area = getContentArea();

    // Options sit above the browser on the left, the bin is in the middle and the table on the
    // right. Both sides share the width left by the bin: 600 wide with a bin of 50 and four
    // margins of 10 leaves 255 each. The row item refers to this column, so it must live until
    // performLayout().
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add(juce::FlexItem(*optionPanel).withHeight(optionHeight).withMargin(optionMargin));
    column.items.add(juce::FlexItem(*browser).withFlex(1.0f));

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.items.add(juce::FlexItem(column).withFlex(1.0f).withMargin(columnMargin));
    // Drawn at half the image's size and aligned to the bottom of the row.
    row.items.add(juce::FlexItem(trash)
                      .withWidth((float) trash.getImageWidth() / 2.0f)
                      .withHeight((float) trash.getImageHeight() / 2.0f)
                      .withAlignSelf(juce::FlexItem::AlignSelf::flexEnd));
    row.items.add(juce::FlexItem(slotList).withFlex(1.0f).withMargin(columnMargin));
    row.performLayout(area);
}

void UserIRManager::chooseUserIRDirectory()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto chosen = chooseFolder("Dialogs/UserIRDirectory", environment.getImpulsesDirectory());
    // An empty file means no choice was made; the folder and the saved configuration stay as they
    // are.
    if (chosen == juce::File())
        return;
    environment.setImpulsesDirectory(chosen);
    saveConfigurationNow();
}
} // namespace vq
