/*
 * Shows a unit's presets in a table beside a browser of the computer's preset files, and turns
 * drops between them into commands on the unit's model. Files dropped on a row are sent to the
 * unit, rows dropped between rows are moved, rows dropped on the browser are retrieved and saved,
 * and rows dropped on the bin are reset. A retrieval ends later: its observer passes the presets
 * to saveRetrievedPresets(), which writes the files and refreshes the browser, and a timer
 * restores the open folders before the result box appears.
 */
#include "PresetManager.h"

#include "PresetExporter.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/MovePresetsCommand.h"
#include "calvoramodel/ResetPresetsCommand.h"
#include "calvoramodel/RetrievePresetCommand.h"
#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "gui/Theme.h"
#include "model/CommandQueueTransaction.h"
#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/SendFilePresetsToCalvoraCommand.h"
#include "remote/UnitSession.h"

namespace vq
{
namespace
{
constexpr int pageWidth = 500;
constexpr int pageHeight = 400;
constexpr float itemMargin = 10.0f;
constexpr float listGrow = 5.0f;
constexpr const char* moveErrorScope = "Dialogs/PresetManager/MoveErrorWindow";
constexpr const char* resetErrorScope = "Dialogs/PresetManager/ResetErrorWindow";

// A whole decimal number without sign that fits an int; anything else is not a position.
bool readPosition(const juce::String& piece, int& position)
{
    // Nine digits at most, because 999999999 still fits an int while a ten-digit number may not. "
    // 12 " reads as 12 and "007" as 7; "-1", "+5" and "1.5" are refused, and then the caller's
    // position stays as it was.
    const auto text = piece.trim();
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly("0123456789"))
        return false;
    position = text.getIntValue();
    return true;
}

// The identifiers of the tree's open items, by path, so that two states can be compared
// without the scroll position.
juce::String openItemsOf(juce::TreeView& tree)
{
    const auto state = tree.getOpennessState(false);
    // Without a state the text is empty, which never equals a wanted text, since that holds at
    // least one XML tag.
    return state != nullptr ? state->toString(juce::XmlElement::TextFormat().singleLine()) : juce::String();
}
} // namespace

// Brings the tree's open folders and scroll position back after its list was read again. The
// lists of the folders load in the background, one level after the other, so the state is
// applied again until the tree shows it (or the folders it names are gone), then the box that
// ends the save is shown.
class PresetManager::TreeRestorer : private juce::Timer
{
public:
    TreeRestorer(PresetManager& p, std::unique_ptr<juce::XmlElement> s, std::function<void()> whenDone)
        : page(p), state(std::move(s)), done(std::move(whenDone))
    {
        if (state != nullptr)
        {
            // The comparison works on a copy without the scroll position, because openItemsOf()
            // leaves it out too; the state itself keeps it for the restoring calls.
            auto wanted = std::make_unique<juce::XmlElement>(*state);
            wanted->removeAttribute("scrollPos");
            wantedText = wanted->toString(juce::XmlElement::TextFormat().singleLine());
        }
        startTimer(restoreIntervalMs);
    }

    // Ends at once (another save starts): its box is shown now.
    void finishNow() { finish(); }

private:
    void timerCallback() override
    {
        auto* tree = page.getTree();
        // Every tick counts as an attempt, also one that finds the list still loading, so the box
        // is shown in the end even if the folders never settle. Without a tree or a state there is
        // nothing to restore and the first tick ends it.
        if (tree == nullptr || state == nullptr || ++attempts > restoreAttempts)
            return finish();
        // The top folder's list is read again first; its last change is delivered at once so
        // that the tree's items are the new ones before their state is applied.
        auto& list = tree->directoryContentsList;
        if (list.isStillLoading())
            return;
        list.dispatchPendingMessages();
        tree->restoreOpennessState(*state, true);
        // The subfolders' lists are read as they open: the state holds once it is seen twice.
        matches = openItemsOf(*tree) == wantedText ? matches + 1 : 0;
        if (matches >= 2)
            finish();
    }

    // Applies the state a last time, then destroys this object through the page's pointer. The
    // callback is moved to a local first because no member may be touched after the reset; callers
    // must return straight after this call for the same reason.
    void finish()
    {
        stopTimer();
        if (auto* tree = page.getTree(); tree != nullptr && state != nullptr)
            tree->restoreOpennessState(*state, true);
        // The page lets go of this object before the box opens: the box may outlive it.
        auto callback = std::move(done);
        page.restorer.reset();
        callback();
    }

    PresetManager& page;
    std::unique_ptr<juce::XmlElement> state;
    juce::String wantedText;
    std::function<void()> done;
    int attempts = 0;
    int matches = 0;
};

void PresetManager::PresetRetrieverObserver::observe(const model::CommandExecutionEvent& event)
{
    // Events of other commands are ignored, and so is any status but failed and done. The
    // destination was stored by retrieveSelectedPresets() before it pushed the command.
    const auto* command = dynamic_cast<const calvoramodel::RetrievePresetCommand*>(event.command);
    if (command == nullptr)
        return;
    if (command->getStatus() == model::Command::Status::failed)
    {
        const common::UserMessageScope texts(savedScope);
        VQ_LOG_ERROR("Presets not retrieved: " + command->getErrorText());
        gui::boxseam::showAsync(gui::boxicon::warning, texts.getString("Title"),
                                texts.getString("ErrorRetrievingPreset"), {texts.getString("Button")}, &page, {});
        return;
    }
    if (command->getStatus() == model::Command::Status::done)
        page.saveRetrievedPresets(destination, command->getPresets());
}

void PresetManager::PresetResetObserver::observe(const model::CommandExecutionEvent& event)
{
    // The table is refreshed on every event, whatever the status, so it also shows what a failed
    // reset may have changed. The box comes only for a failed command, and the event's command may
    // be null.
    page.refreshTable();
    if (event.command != nullptr && event.command->getStatus() == model::Command::Status::failed)
        if (auto* model = page.getModel())
            remote::showFailureBox(*model, common::UserMessageScope(resetErrorScope), *event.command, &page);
}

PresetManager::PresetManager(remote::UnitSession& s, const TabNavigation& navigation) : session(s)
{
    // The model must exist here, since the table model is built on its preset manager. The later
    // methods ask the session again and do nothing when it has none.
    auto* model = getModel();
    jassert(model != nullptr);
    tableModel = std::make_unique<remote::PresetListModel>(model->getCalvora().getPresetManager(), true);
    bin = std::make_unique<remote::TrashComponent>([this](const SourceDetails& details) { onTrashDrop(details); },
                                                   presetDragPrefixText);
    table = std::make_unique<gui::TableListBoxBase>(
        "Presets", *tableModel, juce::StringArray{fileDragName}, juce::StringArray{remote::PresetListModel::dragName},
        juce::StringArray{"Slot", "Name", "Type"},
        [this](int row, bool insert, const juce::String& source, const juce::StringArray& items)
        { onTableDrop(row, insert, source, items); });
    table->setMultipleSelectionEnabled(true);
    table->setRowHeight(24);
    // JUCE gives no column the id 0, so the header is left without a sort column. The row order
    // matters because row numbers go to the commands as preset positions.
    table->getHeader().setSortColumnId(0, false);

    // Remembered so that presetsDirectoryChanged() can tell a real change of folder from other
    // events, and whether the browser still shows the old one.
    presetsFolder = common::RuntimeEnvironment::getInstance().getPresetsDirectory().getFullPathName();
    const juce::File folder(presetsFolder);
    browser = std::make_unique<gui::DragAndDropTargetFileBrowser>(
        std::vector<juce::String>{remote::PresetListModel::dragName},
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::canSelectMultipleItems | juce::FileBrowserComponent::useTreeView |
            juce::FileBrowserComponent::filenameBoxIsReadOnly,
        folder, &fileFilter, nullptr);
    browser->setCustomRoot(common::UserMessageScope(textScope).getString("DirectoryFriendlyName"), presetsFolder);
    // Files dragged from the tree carry the name the table was told to accept above; without it
    // the table could not recognise them.
    if (auto* tree = getTree())
        tree->setDragAndDropDescription(fileDragName);
    // The drop only supplies the destination folder; which presets are fetched comes from the
    // table's selection at that moment.
    browser->onDrop = [this](const juce::String& destination) { retrieveSelectedPresets(destination); };

    navigationBar = std::make_unique<gui::ResizableComponent>(navigation.createMenubar().release());

    addAndMakeVisible(*table);
    addAndMakeVisible(*navigationBar);
    addAndMakeVisible(*browser);
    addAndMakeVisible(*bin);

    // The environment object is shared and not owned by the page, so this observer must be
    // released in the destructor before the members it uses.
    environmentObserver = std::make_unique<common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent>>(
        common::RuntimeEnvironment::getInstance().getChangedSubject(),
        [this](const common::RuntimeEnvironment::ChangedEvent&) { presetsDirectoryChanged(); });

    setVisible(true);
    // Setting the size calls resized(), which uses the bar, the browser, the bin and the table, so
    // it has to follow their creation.
    setSize(pageWidth, pageHeight);
}

PresetManager::~PresetManager()
{
    // A restore still under way is dropped without showing its box. The restorer, the observer and
    // the drop callback all refer back to this page, so they are cut off before the members go.
    restorer.reset();
    environmentObserver.reset();
    browser->onDrop = nullptr;
}

calvoramodel::Model* PresetManager::getModel() const
{
    return session.getModel();
}

juce::FileTreeComponent* PresetManager::getTree() const
{
    return dynamic_cast<juce::FileTreeComponent*>(browser->getDisplayComponent());
}

void PresetManager::resized()
{
    const int width = getWidth(), height = getHeight();
    // Keeps the bar's proportions at any page width, but never lets it grow higher than the page.
    // The multiplication comes first because integer division of the two constants would lose the
    // fraction.
    const int barHeight = juce::jmin(height, width * TabNavigation::barHeight / TabNavigation::barWidth);
    navigationBar->setBounds(0, 0, width, barHeight);

    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::wrap;
    flex.alignContent = juce::FlexBox::AlignContent::stretch;
    flex.alignItems = juce::FlexBox::AlignItems::stretch;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // The browser and the table have the same grow factor and no basis, so they share equally the
    // width that the bin leaves. The bin does not grow and takes half its picture's size.
    flex.items.add(juce::FlexItem(*browser)
                       .withFlex(listGrow, 1.0f, 0.0f)
                       .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                       .withMargin(itemMargin));
    flex.items.add(juce::FlexItem(*bin)
                       .withFlex(0.0f, 1.0f)
                       .withWidth((float) (bin->getImageWidth() / 2))
                       .withHeight((float) (bin->getImageHeight() / 2))
                       .withAlignSelf(juce::FlexItem::AlignSelf::flexEnd));
    flex.items.add(juce::FlexItem(*table)
                       .withFlex(listGrow, 1.0f, 0.0f)
                       .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                       .withMargin(itemMargin));
    flex.performLayout(juce::Rectangle<int>(0, barHeight, width, height - barHeight));
}

void PresetManager::paint(juce::Graphics& g)
{
    g.fillAll(gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void PresetManager::paintOverChildren(juce::Graphics& g)
{
    // Drawn over the children because the area lies on the browser, which would cover anything
    // painted in paint(). An empty area means that no drop is being shown.
    if (dropArea.isEmpty())
        return;
    const auto accent = gui::Theme::getInstance().getAccentColour();
    g.setColour(accent.withAlpha(0.18f));
    g.fillRect(dropArea);
    g.setColour(accent);
    g.drawRect(dropArea, 2);
}

bool PresetManager::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString().startsWith(presetDragPrefixText);
}

void PresetManager::showDropArea(juce::Point<int> position)
{
    juce::Rectangle<int> area;
    // The position is in page coordinates while the browser works in its own, so its offset is
    // subtracted going in and added back coming out: with the browser at (10, 50), the point (60,
    // 150) is asked for as (50, 100). A point outside the browser, such as (-1, -1), leaves the
    // area empty and so removes the highlight.
    if (browser->getBounds().contains(position))
        area = browser->getDropArea(position - browser->getPosition()) + browser->getPosition();
    if (area != dropArea)
    {
        // Both the old and the new area are repainted, or the old frame would stay on screen.
        repaint(dropArea.expanded(2));
        dropArea = area;
        repaint(dropArea.expanded(2));
    }
}

void PresetManager::itemDragEnter(const SourceDetails& details)
{
    browser->setPassingDropsToOwner(true);
    showDropArea(details.localPosition);
}

void PresetManager::itemDragMove(const SourceDetails& details)
{
    showDropArea(details.localPosition);
}

void PresetManager::itemDragExit(const SourceDetails&)
{
    showDropArea({-1, -1});
}

void PresetManager::itemDropped(const SourceDetails& details)
{
    // The highlight and the browser's passing mode are ended before the checks below, so a refused
    // drop ends them as well.
    showDropArea({-1, -1});
    browser->setPassingDropsToOwner(false);
    // Only rows of this page's table are saved; a drop beside the tree saves nothing.
    auto* source = details.sourceComponent.get();
    // The source is null when its component was deleted during the drag. The drag may start from
    // the table itself or from a component inside it.
    if (source == nullptr || (source != table.get() && !table->isParentOf(source)))
        return;
    if (!browser->getBounds().contains(details.localPosition))
        return;
    browser->handleDropAt(details.localPosition - browser->getPosition());
}

void PresetManager::onTableDrop(int row, bool insert, const juce::String& sourceName, const juce::StringArray& items)
{
    auto* model = getModel();
    if (model == nullptr)
        return;
    // Anything not named as the table's own rows is treated as files, and these count only when
    // dropped on a row; between rows nothing is sent. For the table's own rows it is the reverse:
    // only a drop between rows moves them.
    if (sourceName != remote::PresetListModel::dragName)
    {
        if (!insert)
            sendFilesToUnit(row);
        table->repaint();
        return;
    }
    if (!insert)
        return;
    const auto positions = positionsOf(items);
    if (positions.empty())
        return;
    // No command is started unless the session hands out a context.
    auto context = session.create({"overall"});
    if (context == nullptr)
        return;
    const common::UserMessageScope progress("Dialogs/PresetManager/Progress/MovingPresets");
    // The page may be closed while the command runs. The callback therefore goes through this
    // pointer, and the failure box, which has the page as its parent, is used only while the page
    // exists.
    juce::Component::SafePointer<PresetManager> self(this);
    auto failure = remote::failureBox<calvoramodel::MovePresetsCommand>(*model, moveErrorScope, this);
    remote::ModalExecutionContext::execute<calvoramodel::MovePresetsCommand>(
        std::move(context), {progress.getString("Title"), this},
        [self, failure](const calvoramodel::MovePresetsCommand& command)
        {
            if (self != nullptr)
                self->refreshTable();
            if (self != nullptr)
                failure(command);
        },
        row, positions, &model->getCalvora());
}

juce::Array<juce::File> PresetManager::getFilesToSend() const
{
    // Selected folders are skipped. If no selected entry is an existing file, the browser's
    // current file is taken when it reports that one as valid.
    juce::Array<juce::File> files;
    for (int i = 0; i < browser->getNumSelectedFiles(); ++i)
        if (const auto file = browser->getSelectedFile(i); file.existsAsFile())
            files.add(file);
    if (files.isEmpty() && browser->currentFileIsValid())
        files.add(browser->getSelectedFile(0));
    return files;
}

void PresetManager::sendFilesToUnit(int firstSlot)
{
    auto* model = getModel();
    const auto files = getFilesToSend();
    // With nothing to send no transaction is begun.
    if (model == nullptr || files.isEmpty())
        return;
    auto transaction = model->beginTransaction();
    transaction->push(std::make_unique<remote::SendFilePresetsToCalvoraCommand>(files, firstSlot, table.get()));
}

void PresetManager::retrieveSelectedPresets(const juce::String& folder)
{
    auto* model = getModel();
    if (model == nullptr)
        return;
    std::vector<int> positions;
    const auto selection = table->getSelectedRows();
    const int count = tableModel->getNumRows();
    for (int r = 0; r < selection.getNumRanges(); ++r)
    {
        // Ranges are half open: 2 to 5 gives the rows 2, 3 and 4. Rows at or past the model's
        // count are skipped, as a selection can be older than the list.
        const auto range = selection.getRange(r);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (row < count)
                positions.push_back(row);
    }
    if (positions.empty())
        return;
    auto transaction = model->beginTransaction();
    // Set before the push so that the observer already has the folder when the command reports
    // back.
    retrieverObserver.setDestination(folder);
    transaction->push(std::make_unique<calvoramodel::RetrievePresetCommand>(positions, &model->getCalvora()),
                      &retrieverObserver);
}

juce::File PresetManager::fallbackFolder()
{
    return common::RuntimeEnvironment::createDirIfNotExist(
        common::RuntimeEnvironment::getInstance().getPresetsDirectory());
}

void PresetManager::saveRetrievedPresets(const juce::String& folder, const std::vector<calvora::Preset>& presets)
{
    auto* model = getModel();
    if (model == nullptr)
        return;
    juce::File target;
    // The absolute path is checked first because juce::File expects one. A folder that is empty,
    // relative or no longer there gives way to the presets folder.
    if (folder.isNotEmpty() && juce::File::isAbsolutePath(folder) && juce::File(folder).isDirectory())
        target = juce::File(folder);
    else
        target = fallbackFolder();

    std::vector<juce::String> refusals;
    // An empty file stands for a fallback folder that could not be made; every preset is then
    // reported as refused and nothing is written.
    if (target == juce::File())
    {
        for (const auto& preset : presets)
            refusals.push_back(preset.name.trim() + ": the presets folder cannot be made");
    }
    else
    {
        for (const auto& refusal :
             PresetExporter::exportPresets(target, model->getCalvora().getHardwareDescription(), presets))
            refusals.push_back(refusal.name.trim() + ": " + refusal.reason);
    }

    std::unique_ptr<juce::XmlElement> state;
    // Taken before the refresh, which has the list read again and may close the folders the user
    // had open.
    if (auto* tree = getTree())
        state = tree->getOpennessState(true);
    browser->refresh();
    const int count = (int) presets.size();
    const auto shownFolder = target.getFullPathName();
    // The earlier save still owes its box. Assigning the new restorer over the old one would
    // destroy it silently, so it is finished first, which also empties the pointer.
    if (restorer != nullptr)
        restorer->finishNow();
    restorer = std::make_unique<TreeRestorer>(*this, std::move(state),
                                              [this, shownFolder, count, refusals]
                                              { showSaveResult(shownFolder, count, refusals); });
}

void PresetManager::showSaveResult(const juce::String& folder, int count, const std::vector<juce::String>& refusals)
{
    const common::UserMessageScope texts(savedScope);
    if (refusals.empty())
    {
        gui::boxseam::showAsync(gui::boxicon::information, texts.getString("Title"), texts.getString("Message"),
                                {texts.getString("Button")}, this, {});
        return;
    }
    // With 5 presets and 2 refusals the text gives the numbers 2 and 5; with 5 refusals it says
    // that none was saved. Each refusal then follows on its own line, in the log as in the box.
    auto message = (int) refusals.size() >= count
                       ? texts.format("NoneSaved", folder)
                       : texts.format("NotSaved", juce::String((int) refusals.size()), juce::String(count), folder);
    for (const auto& line : refusals)
        message << "\n" << line;
    VQ_LOG_WARNING(message);
    gui::boxseam::showAsync(gui::boxicon::warning, texts.getString("Title"), message, {texts.getString("Button")}, this,
                            {});
}

std::vector<int> PresetManager::positionsOf(const juce::StringArray& items) const
{
    // With 100 rows "7" is kept, while "100" and "x" are left out and logged, cut to 20
    // characters. The order of the pieces and any duplicates stay as they were dragged.
    const int count = tableModel->getNumRows();
    std::vector<int> positions;
    juce::StringArray leftOut;
    for (const auto& item : items)
    {
        int position = -1;
        if (readPosition(item, position) && position < count)
            positions.push_back(position);
        else
            leftOut.add("\"" + item.trim().substring(0, 20) + "\"");
    }
    if (!leftOut.isEmpty())
        VQ_LOG_WARNING("Dragged pieces that name no stored preset are left out: " + leftOut.joinIntoString(", "));
    return positions;
}

std::vector<int> PresetManager::parsePositions(const SourceDetails& details) const
{
    juce::StringArray items;
    // The pieces between the commas are judged by positionsOf(), so a malformed one drops out
    // without stopping the others.
    items.addTokens(details.description.toString().replace(presetDragPrefixText, ""), ",", "");
    return positionsOf(items);
}

void PresetManager::onTrashDrop(const SourceDetails& details)
{
    const auto positions = parsePositions(details);
    // A drop that names no valid position resets nothing.
    if (!positions.empty())
        resetPresets(positions);
}

void PresetManager::resetPresets(const std::vector<int>& positions)
{
    auto* model = getModel();
    if (model == nullptr)
        return;
    auto transaction = model->beginTransaction();
    // The observer refreshes the table and shows a failure, so nothing is updated here.
    transaction->push(std::make_unique<calvoramodel::ResetPresetsCommand>(positions, &model->getCalvora()),
                      &resetObserver);
}

void PresetManager::refreshTable()
{
    // updateContent() picks up a changed number of rows; the repaint is needed for rows whose text
    // changed while the number stayed the same.
    table->updateContent();
    table->repaint();
}

void PresetManager::presetsDirectoryChanged()
{
    const auto current = common::RuntimeEnvironment::getInstance().getPresetsDirectory().getFullPathName();
    if (current == presetsFolder)
        return;
    // The browser follows to the new folder only if it still shows the old one; a user who has
    // gone elsewhere stays there. This must be compared before presetsFolder takes the new path.
    // The named root is updated in both cases.
    if (browser->getRoot().getFullPathName() == presetsFolder)
        browser->setRoot(juce::File(current));
    presetsFolder = current;
    browser->setCustomRoot(common::UserMessageScope(textScope).getString("DirectoryFriendlyName"), presetsFolder);
}
} // namespace vq
