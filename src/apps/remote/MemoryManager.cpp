/*
 * Ties two tables, the unit's slots and the computer's cabinets, to the commands that change the
 * unit. A drop on the slot table goes through planSend() and launches a send; a drop on the bin is
 * parsed into rows, turned into slot entries and launches a deletion. Both take an execution
 * context from the session and come back through a callback that first checks that the page still
 * exists. The finish callbacks only report failures: the tables are refreshed by the observers of
 * the cabinet bank and the library.
 */
#include "MemoryManager.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "gui/ResizableComponent.h"
#include "remote/CabinetTransferCommands.h"
#include "remote/FailureBox.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"

namespace vq
{
// The session must already have its unit, which is dereferenced here. Members are built in the
// order of their declaration, so the models exist before the tables that show them. The observers
// come last and are therefore destroyed first, before the tables and models their callbacks touch.
// The library table has no drop callback: cabinets are only dragged out of it.
MemoryManager::MemoryManager(remote::UnitSession& s, const TabNavigation& navigation)
    : session(s), slotModel(s.getModelUnit()->getCabinetBankManager()), libraryModel(s.getCabinetLibrary()),
      slotTable("Cabinet bank", slotModel, {CopyableCabinetListModel::dragDescription},
                {CopyableCabinetListModel::dragDescription}, {"Slot", "Name"},
                [this](int row, bool, const juce::String& source, const juce::StringArray& items)
                { sendCabinets(row, source, items); }),
      libraryTable("Cabinet list", libraryModel, {}, {}, {"Name"}, nullptr),
      trash([this](const juce::DragAndDropTarget::SourceDetails& details) { onTrashDrop(details); },
            SlotListModel::dragDescription),
      navigationHolder(std::make_unique<gui::ResizableComponent>(navigation.createMenubar().release())),
      bankObserver([this](const calvora::CabinetBankChangedEvent&) { onCabinetBankChanged(); }),
      libraryObserver([this](const ecosystem::CabinetLibrary::LibraryUpdatedEvent&) { onLibraryUpdated(); })
{
    setName("MemoryManager");
    slotTable.setMultipleSelectionEnabled(true);
    libraryTable.setMultipleSelectionEnabled(true);
    // The last column takes the width the others leave, so no empty header hangs at the right.
    slotTable.getHeader().setStretchToFitActive(true);
    libraryTable.getHeader().setStretchToFitActive(true);
    addAndMakeVisible(slotTable);
    addAndMakeVisible(libraryTable);
    addAndMakeVisible(trash);
    addAndMakeVisible(*navigationHolder);
    // Not made visible here: the window shows only the page of the current tab.
    setSize(500, 400);
    session.getModelUnit()->getCabinetBankManager().getSubject().addObserver(&bankObserver);
    session.getCabinetLibrary().getUpdateSubject().addObserver(&libraryObserver);
}

// Defined here because the header only declares ResizableComponent, and the unique_ptr needs the
// full type to delete it.
MemoryManager::~MemoryManager() = default;

calvora::Calvora& MemoryManager::unit() const
{
    return *session.getModelUnit();
}

// May be null, so each caller tests it; unit() in contrast assumes that the unit is there.
model::Model* MemoryManager::unitModel() const
{
    return session.getModel();
}

//==============================================================================
void MemoryManager::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void MemoryManager::resized()
{
    const int w = getWidth(), h = getHeight();
    // Rounded down and never higher than the page: the 500 x 400 set in the constructor gives 500
    // * 48 / 2412 = 9.
    const int barHeight = juce::jmin(h, w * TabNavigation::barHeight / TabNavigation::barWidth);
    navigationHolder->setBounds(0, 0, w, barHeight);

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::wrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // Both tables grow by the same factor from a basis of zero, so they share equally what the bin
    // and the margins leave: with a bin 100 wide on a page of 500, each gets (500 - 100 - 40) / 2
    // = 180.
    box.items.add(juce::FlexItem(libraryTable).withFlex(5.0f, 1.0f, 0.0f).withMargin(10.0f));
    // The bin is shown at half its image size and sits at the bottom of the row instead of being
    // stretched like the tables.
    box.items.add(juce::FlexItem(trash)
                      .withWidth((float) (trash.getImageWidth() / 2))
                      .withHeight((float) (trash.getImageHeight() / 2))
                      .withAlignSelf(juce::FlexItem::AlignSelf::flexEnd));
    box.items.add(juce::FlexItem(slotTable).withFlex(5.0f, 1.0f, 0.0f).withMargin(10.0f));
    box.performLayout(juce::Rectangle<int>(0, barHeight, w, h - barHeight));
    // The slot numbers keep their narrow column; the names take the rest of the width.
    slotTable.getHeader().setColumnWidth(1, slotModel.getColumnAutoSizeWidth(1));
}

//==============================================================================
MemoryManager::SendPlan MemoryManager::planSend(const juce::StringArray& items) const
{
    SendPlan plan;
    auto& library = session.getCabinetLibrary();
    for (const auto& item : items)
    {
        // Each dropped item has to hold exactly one cabinet id; it carries no drag description,
        // hence the empty one.
        const auto ids = gui::ListModelBase::parseRows(item, {});
        if (ids.size() != 1)
            continue; // not a number
        // Ids the library does not know are left out, so the plan can be shorter than the drop or
        // even empty.
        if (auto* cabinet = library.getCabinetById(ids.front()))
            plan.cabinets.push_back(cabinet);
    }
    // The highest slot counts, not the number of entries: slots 0, 1 and 5 in use give a first
    // slot of 6, whatever order they are listed in.
    for (const auto& entry : unit().getCabinetBankManager().getCabinets())
        plan.firstSlot = juce::jmax(plan.firstSlot, entry.slot + 1);
    const int slotCount = unit().getHardwareDescription().cabinetSlotCount;
    // With first slot 6, three cabinets and 8 slots, 6 + 3 - 8 = 1 slot is missing; two cabinets
    // would fit exactly and give 0.
    plan.missing = juce::jmax(0, plan.firstSlot + (int) plan.cabinets.size() - slotCount);
    return plan;
}

void MemoryManager::sendCabinets(int, const juce::String&, const juce::StringArray& items)
{
    auto* m = unitModel();
    if (m == nullptr)
        return;
    const common::UserMessageScope scope(sendScope);
    auto plan = planSend(items);
    if (plan.cabinets.empty())
    {
        VQ_LOG_WARNING("Memory manager: none of the dropped cabinets (" + items.joinIntoString(",") +
                       ") is in the library; nothing sent");
        return;
    }
    // All or nothing: if one cabinet does not fit, the whole drop is refused and the box says how
    // many slots are missing.
    if (plan.missing > 0)
    {
        remote::showFailureBox(*m, scope.getString("Title"), scope.format("NoSpaceLeft", juce::String(plan.missing)),
                               this);
        return;
    }
    // Asked for only after the checks above, so a refused drop never creates a context. Null ends
    // the drop without a box.
    auto context = session.create(remote::progress::overallAndDetail());
    if (context == nullptr)
        return;
    // Has to come before the launch, which moves the context away.
    context->getProgressComponent()
        .getProgressBar(remote::progress::overall())
        .setMessage(scope.getString("Initializing"));
    model::ExecutionContextOptions options;
    options.title = scope.getString("Title");
    options.parentComponent = this;
    // The page may be deleted before the command reports back; the safe pointer then turns null
    // and the callback does nothing.
    juce::Component::SafePointer<MemoryManager> page(this);
    auto done = [page](const remote::SendCabinetsToCalvoraCommand& command)
    {
        if (page != nullptr)
            page->onSendFinished(command);
    };
    remote::ModalExecutionContext::execute<remote::SendCabinetsToCalvoraCommand>(
        std::move(context), options, done, scope, std::move(plan.cabinets), plan.firstSlot, sendTimeoutMs, 0);
}

void MemoryManager::onSendFinished(const model::Command& command)
{
    // The model is looked up again, since it may be gone by the time the command ends. Only a
    // failed command shows a box; any other outcome stays silent.
    auto* m = unitModel();
    if (m != nullptr && command.getStatus() == model::Command::Status::failed)
        remote::showFailureBox(*m, common::UserMessageScope(sendScope), command, this);
}

//==============================================================================
std::vector<int> MemoryManager::parseRows(const juce::DragAndDropTarget::SourceDetails& details)
{
    return gui::ListModelBase::parseRows(details.description.toString(), SlotListModel::dragDescription);
}

void MemoryManager::onTrashDrop(const juce::DragAndDropTarget::SourceDetails& details)
{
    deleteCabinets(parseRows(details));
}

void MemoryManager::deleteCabinets(const std::vector<int>& rows)
{
    // Rows become entries before anything is launched. A row without an entry is skipped and a
    // repeated one counts once, so rows 2, 2 and 99 of a list of five give a single entry.
    std::vector<const calvora::protocol::CabinetEntry*> entries;
    for (int row : rows)
        if (const auto* entry = slotModel.getEntry(row))
            if (std::find(entries.begin(), entries.end(), entry) == entries.end())
                entries.push_back(entry);
    if (entries.empty())
        return;
    auto* m = unitModel();
    if (m == nullptr)
        return;
    // A deletion shows the overall bar alone, where a send also has a detail bar.
    auto context = session.create(remote::progress::overallOnly());
    if (context == nullptr)
        return;
    const common::UserMessageScope scope(deleteScope);
    model::ExecutionContextOptions options;
    options.title = scope.getString("Title");
    options.parentComponent = this;
    juce::Component::SafePointer<MemoryManager> page(this);
    auto done = [page](const remote::DeleteCabinetsFromCalvoraCommand& command)
    {
        if (page != nullptr)
            page->onDeleteFinished(command);
    };
    remote::ModalExecutionContext::execute<remote::DeleteCabinetsFromCalvoraCommand>(std::move(context), options, done,
                                                                                     scope, entries);
}

void MemoryManager::onDeleteFinished(const model::Command& command)
{
    auto* m = unitModel();
    if (m != nullptr && command.getStatus() == model::Command::Status::failed)
        remote::showFailureBox(*m, common::UserMessageScope(deleteScope), command, this);
}

//==============================================================================
void MemoryManager::onCabinetBankChanged()
{
    // Only the library model is told to update; the slot model was built on the bank manager
    // itself and gets no such call. Both tables are refreshed all the same.
    libraryModel.update();
    for (auto* table : {&libraryTable, &slotTable})
    {
        table->updateContent();
        // Updating the content deals with a changed number of rows; the repaint redraws rows whose
        // text changed while their number stayed the same.
        table->repaint();
    }
}

void MemoryManager::onLibraryUpdated()
{
    // A library change leaves the unit's slots as they are, so the slot table is not touched.
    libraryModel.update();
    libraryTable.updateContent();
    libraryTable.repaint();
}
} // namespace vq
