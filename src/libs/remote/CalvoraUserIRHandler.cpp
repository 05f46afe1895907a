/*
 * Keeps track of which impulse response each of the unit's two speaker slots plays and supplies
 * names and waveforms for them. A slot plays either an entry of a unit bank, as given by the
 * model's parameters, or a previewed computer file, which exists only in the preview members here.
 * Selections start commands; parameter and bank observers then bring the state up to date and
 * publish a change event. Waveforms are published separately, from a cache per bank and slot or
 * after a command has read them. Completion handlers hold a weak reference, since the handler may
 * be deleted while a command runs.
 */
#include "remote/CalvoraUserIRHandler.h"

#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ReadIRDataFromFileCommand.h"
#include "remote/RetrieveUserIRDataCommand.h"
#include "remote/UnitSession.h"
#include "remote/UserIRHandlerKeys.h"
#include "remote/UserIRSelectionCommands.h"

#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "model/CommandQueueTransaction.h"
#include "model/ParameterSet.h"

#include <algorithm>

namespace remote
{
namespace
{
constexpr const char* modeKey = "mode";
constexpr const char* speakerModeKey = "speaker_mode";
constexpr const char* latencyPath = "options/ir-manager/latency";
// The value of the "mode" parameter at which the slots play user impulse responses; the preview
// resets below depend on it.
constexpr int userIRModeValue = 2;

// What the handler offers while no user-IR library is registered.
class EmptyUserIRLibrary : public ecosystem::UserIRLibrary
{
public:
    const std::vector<const juce::File*>& getFiles() override { return files; }
    const ecosystem::UserIRFolder& getRootFolder() override { return folder; }

private:
    std::vector<const juce::File*> files;
    ecosystem::UserIRFolder folder{{}};
};

// Guards the public entry points, because slotNames is indexed by slot and the parameter paths are
// built from it.
bool isSlot(int slot)
{
    return slot == 0 || slot == 1;
}
} // namespace

// Subscribes to both slots' parameters, the two mode parameters and the bank manager, then reads
// the current names and mode itself so that the state is complete without waiting for a change. A
// session without a unit leaves bankManager null, and the bank lookups then find nothing.
CalvoraUserIRHandler::CalvoraUserIRHandler(UnitSession& s)
    : session(s), unitModel(s.getModel()), root(s.getRoot()),
      bankManager(s.getUnit() != nullptr ? &s.getUnit()->getUserIRBankManager() : nullptr),
      slotObserver([this](const auto&) { onSlotParameterChanged(); }),
      filenameObserver([this](const auto& event) { onFilenameChanged(event); }),
      speakerModeObserver([this](const auto&) { onSpeakerModeChanged(); }),
      modeObserver([this](const auto&) { onModeChanged(); }),
      bankObserver([this](const auto& event) { onBankChanged(event); })
{
    for (int slot : {0, 1})
    {
        attach(userirhandler::path(userirhandler::waveKey(slot)), slotObserver);
        attach(userirhandler::path(userirhandler::waveBankKey(slot)), slotObserver);
        attach(userirhandler::path(userirhandler::speakerFilenameKey(slot)), filenameObserver);
    }
    attach(speakerModeKey, speakerModeObserver);
    attach(modeKey, modeObserver);
    if (bankManager != nullptr)
        bankManager->getSubject().addObserver(&bankObserver);

    for (int slot : {0, 1})
        slotNames[slot] = slotNameFromFilename(slot);
    userIRMode = intValue(modeKey, 0) == userIRModeValue;
    if (userIRMode)
    {
        previewSlot = noPreview;
        publishChanged();
    }
}

CalvoraUserIRHandler::~CalvoraUserIRHandler() = default;

// A parameter the model lacks is logged and otherwise tolerated: reading it later gives the
// caller's fallback.
void CalvoraUserIRHandler::attach(const juce::String& path,
                                  common::Observer<model::ParameterValueChangedEvent>& observer)
{
    if (auto* p = parameter(path))
        p->addObserver(&observer);
    else
        VQ_LOG_WARNING("the unit model has no parameter " + path);
}

model::Parameter* CalvoraUserIRHandler::parameter(const juce::String& path) const
{
    return root != nullptr ? root->getParameter(path) : nullptr;
}

// The fallback stands in only for a missing parameter. A value whose text does not begin with a
// number reads as 0, which is how JUCE converts it.
int CalvoraUserIRHandler::intValue(const juce::String& path, int fallback) const
{
    auto* p = parameter(path);
    return p != nullptr ? p->toString().getIntValue() : fallback;
}

int CalvoraUserIRHandler::getSelectedSlotNumber(int slot) const
{
    return isSlot(slot) ? intValue(userirhandler::path(userirhandler::waveKey(slot)), 0) : 0;
}

int CalvoraUserIRHandler::getBankPosition(int slot) const
{
    // noBankPosition is both the marker for "no bank" and the first value past the valid
    // positions, so one comparison covers the upper end of the range.
    if (!isSlot(slot))
        return noBankPosition;
    const auto position = intValue(userirhandler::path(userirhandler::waveBankKey(slot)), noBankPosition);
    // The value comes from the unit: anything outside the positions counts as no bank.
    return position >= 0 && position < noBankPosition ? position : noBankPosition;
}

// Turns the zero-based position into the bank manager's number: position 0 is firstBank, position
// 1 the bank after it. The result 0 means that no bank is selected.
int CalvoraUserIRHandler::getBankNumber(int slot) const
{
    const auto position = getBankPosition(slot);
    return position == noBankPosition ? 0 : calvora::UserIRBankManager::firstBank + position;
}

// Points into the bank manager's own list, so the result is for immediate use and not to be kept
// across a bank change. Null stands for a missing manager or a bank number out of range.
const std::vector<calvora::protocol::UserIREntry>* CalvoraUserIRHandler::bankEntries(int bank) const
{
    if (bankManager == nullptr || bank < calvora::UserIRBankManager::firstBank ||
        bank > calvora::UserIRBankManager::lastBank)
        return nullptr;
    return &bankManager->getBank(bank);
}

// Searches with find, because indexing the outer map would add an empty entry for a bank that was
// merely asked about.
bool CalvoraUserIRHandler::isCached(int bank, int slotNumber) const
{
    const auto b = cache.find(bank);
    return b != cache.end() && b->second.count(slotNumber) != 0;
}

// Strips the folders and the last extension: "irs/room/Hall.v2.wav" becomes "Hall.v2". A name
// without a slash or a dot passes through whole.
juce::String CalvoraUserIRHandler::slotNameFromFilename(int slot) const
{
    auto* p = parameter(userirhandler::path(userirhandler::speakerFilenameKey(slot)));
    if (p == nullptr)
        return {};
    return p->toString().fromLastOccurrenceOf("/", false, false).upToLastOccurrenceOf(".", false, false);
}

int CalvoraUserIRHandler::latency() const
{
    return intValue(latencyPath, 0);
}

// The registry is asked on each call, so a library registered later is picked up. The shared empty
// library lets callers use the reference without a null test.
ecosystem::UserIRLibrary& CalvoraUserIRHandler::getLibrary()
{
    if (auto* library = common::ServiceRegistry::getInstance().getService<ecosystem::UserIRLibrary>(
            ecosystem::UserIRLibrary::serviceName))
        return *library;
    static EmptyUserIRLibrary empty;
    return empty;
}

void CalvoraUserIRHandler::publishChanged()
{
    changedSubject.notify(UserIRChangedEvent{this});
}

// Empty samples are published too: together with the status they tell receivers that the slot has
// no waveform to draw, and why.
void CalvoraUserIRHandler::publishWaveform(int slot, std::vector<int> samples, int status)
{
    IRWaveformReceivedEvent event;
    event.slot = slot;
    event.samples = std::move(samples);
    event.status = status;
    waveformSubject.notify(event);
}

//==============================================================================
ecosystemgui::UserIRSelection CalvoraUserIRHandler::getSelection(int slot)
{
    using ecosystemgui::UserIRSelection;
    UserIRSelection selection;
    if (!isSlot(slot))
        return selection;
    // The order of the tests sets the precedence: a disabled slot hides a preview, and a preview
    // hides the bank entry that the parameters still name.
    if (isDisabledSlot(slot))
    {
        selection.name = disabledName;
        return selection;
    }
    if (isPreviewSlot(slot))
    {
        selection.name = previewName;
        selection.source = previewSource;
        return selection;
    }
    const auto position = getBankPosition(slot);
    const auto number = getSelectedSlotNumber(slot);
    const auto path = ecosystemgui::BankSlot{position, number}.toIdentifier();
    // With no bank there is no entry to take a name from, so the name derived from the slot's
    // filename parameter is used.
    if (position == noBankPosition)
        return {UserIRSelection::unitBankSlot, slotNames[slot], path, nullptr};
    const auto* entries = bankEntries(getBankNumber(slot));
    // The slot number comes from the unit and may lie outside the list the editor holds; the
    // default selection is then returned.
    if (entries != nullptr && number >= 0 && (size_t) number < entries->size())
        return {UserIRSelection::unitBankSlot, (*entries)[(size_t) number].name, path, nullptr};
    return selection;
}

void CalvoraUserIRHandler::selectFile(int slot, const juce::File& entry)
{
    select(slot, ecosystemgui::UserIRSelection::fromFile(entry));
}

// A computer file becomes the preview and is sent to the unit by a modal command, while a bank
// slot ends the preview and queues a command on the model. Any other kind is ignored.
void CalvoraUserIRHandler::select(int slot, const ecosystemgui::UserIRSelection& selection)
{
    using ecosystemgui::UserIRSelection;
    if (unitModel == nullptr)
        return;
    if (selection.kind == UserIRSelection::computerFile)
    {
        // Tested before the preview members are touched, so a relative path leaves the current
        // preview as it was.
        if (!juce::File::isAbsolutePath(selection.path))
            return;
        const common::UserMessageScope scope(previewScope);
        // The preview is recorded before the command starts, so getSelection already names the new
        // file while it is being sent. The completion handler withdraws the preview slot if the
        // command fails.
        previewName = selection.name;
        previewPath = juce::File(selection.path).getFullPathName();
        // The slot is not validated on this path: 0 stays 0 and anything else becomes 1.
        previewSlot = slot != 0 ? 1 : 0;
        previewSource = selection.source;

        auto context = session.create({"overall"});
        if (context == nullptr)
            return;
        auto& bar = context->getProgressComponent().getProgressBar("overall");
        bar.setMessage(scope.getString("Sending"));
        model::ExecutionContextOptions options;
        options.title = scope.getString("Title");
        options.parentComponent = getDialogParent();
        juce::WeakReference<CalvoraUserIRHandler> self(this);
        ModalExecutionContext::execute<SelectComputerUserIRCommand>(
            std::move(context), options,
            [self](const SelectComputerUserIRCommand& command)
            {
                auto* handler = self.get();
                if (handler == nullptr)
                    return;
                if (command.getStatus() == model::Command::Status::failed)
                {
                    handler->previewSlot = noPreview;
                    showFailureBox(*handler->unitModel, common::UserMessageScope(previewScope), command,
                                   handler->getDialogParent());
                    return;
                }
                handler->publishChanged();
            },
            selection, latency(), &bar);
        return;
    }
    if (selection.kind == UserIRSelection::unitBankSlot)
    {
        // An identifier the unit could not act on selects nothing.
        if (!isSlot(slot) || !ecosystemgui::BankSlot::parse(selection.path).has_value())
            return;
        auto transaction = unitModel->beginTransaction();
        // The preview is dropped before the event goes out, so a receiver that calls getSelection
        // in response no longer gets the previewed file.
        previewSlot = noPreview;
        previewSource = nullptr;
        publishChanged();
        transaction->push(std::make_unique<SelectClavoraUserIRCommand>(slot, selection));
    }
}

//==============================================================================
void CalvoraUserIRHandler::requestWaveform(int slot)
{
    // Four outcomes follow for a valid slot: a preview is read from its file, a slot without a
    // bank gets an empty waveform with its own status, a listed entry comes from the cache or the
    // unit, and everything else is published as cleared.
    if (!isSlot(slot))
        return;
    if (isPreviewSlot(slot))
    {
        requestPreviewWaveform();
        return;
    }
    const auto bank = getBankNumber(slot);
    const auto number = getSelectedSlotNumber(slot);
    if (bank == 0)
    {
        publishWaveform(slot, {}, noBankWaveform);
        return;
    }
    const auto* entries = bankEntries(bank);
    if (entries != nullptr && number >= 0 && (size_t) number < entries->size() && !isDisabledSlot(slot))
    {
        // A cached waveform is published before this call returns; a retrieved one arrives later,
        // when the command has finished.
        if (isCached(bank, number))
            publishWaveform(slot, cache[bank][number], bankWaveform);
        else
            retrieve(slot, bank, number);
        return;
    }
    publishWaveform(slot, {}, cleared);
}

// Does nothing when no slot is previewing, which allows onSpeakerModeChanged to call it without
// checking first.
void CalvoraUserIRHandler::requestPreviewWaveform()
{
    if (previewSlot == noPreview || unitModel == nullptr)
        return;
    auto context = session.create({});
    if (context == nullptr)
        return;
    model::ExecutionContextOptions options;
    options.parentComponent = getDialogParent();
    options.hideProgress = true;
    juce::WeakReference<CalvoraUserIRHandler> self(this);
    ModalExecutionContext::execute<ReadIRDataFromFileCommand>(
        std::move(context), options,
        [self](const ReadIRDataFromFileCommand& command)
        {
            auto* handler = self.get();
            // A file that cannot be read shows nothing.
            if (handler == nullptr || command.getStatus() != model::Command::Status::done)
                return;
            handler->publishWaveform(handler->getPreviewSlot(), command.getSamples(), previewWaveform);
        },
        juce::File(previewPath), latency(), previewWaveformLayout);
}

// With no dialog parent yet, the start is put off to a later turn of the message loop.
// startRetrieval then asks for the parent afresh and goes ahead even if there still is none.
void CalvoraUserIRHandler::retrieve(int slot, int bank, int slotNumber)
{
    if (getDialogParent() != nullptr)
    {
        startRetrieval(slot, bank, slotNumber);
        return;
    }
    juce::WeakReference<CalvoraUserIRHandler> self(this);
    juce::MessageManager::callAsync(
        [self, slot, bank, slotNumber]
        {
            if (auto* handler = self.get())
                handler->startRetrieval(slot, bank, slotNumber);
        });
}

void CalvoraUserIRHandler::startRetrieval(int slot, int bank, int slotNumber)
{
    auto context = session.create({});
    if (context == nullptr)
        return;
    model::ExecutionContextOptions options;
    options.parentComponent = getDialogParent();
    options.hideProgress = true;
    juce::WeakReference<CalvoraUserIRHandler> self(this);
    // The speaker slot travels with the command and is read back from it on completion, because
    // the handler's own state may have moved on by then.
    ModalExecutionContext::execute<RetrieveUserIRDataCommand>(
        std::move(context), options,
        [self](const RetrieveUserIRDataCommand& command)
        {
            auto* handler = self.get();
            if (handler == nullptr)
                return;
            if (command.getStatus() != model::Command::Status::done)
            {
                const common::UserMessageScope scope(retrievalScope);
                showFailureBox(*handler->unitModel, scope.getString("Error"), command.getErrorText(),
                               handler->getDialogParent());
                return;
            }
            // Stored before the check below, so a waveform that arrives too late to be shown still
            // spares the unit a second reading when that entry is selected again.
            handler->cache[command.getBank()][command.getSlot()] = command.getSamples();
            // Only while the slot still plays what was read: a slot stepped on meanwhile has
            // asked for its own waveform.
            const auto slot = command.getSpeakerSlot();
            if (!handler->isPreviewSlot(slot) && !handler->isDisabledSlot(slot) &&
                handler->getBankNumber(slot) == command.getBank() &&
                handler->getSelectedSlotNumber(slot) == command.getSlot())
                handler->publishWaveform(slot, command.getSamples(), bankWaveform);
        },
        slot, bank, slotNumber);
}

//==============================================================================
void CalvoraUserIRHandler::selectNext(int slot)
{
    step(slot, true);
}

void CalvoraUserIRHandler::selectPrevious(int slot)
{
    step(slot, false);
}

// Moves within whatever the slot is playing: a preview goes through the files of the computer's
// library, a bank slot through the entries of its own bank. Both wrap around at the ends, and an
// empty list leaves the selection alone.
void CalvoraUserIRHandler::step(int slot, bool forward)
{
    if (!isSlot(slot) || isDisabledSlot(slot))
        return;
    if (isPreviewSlot(slot))
    {
        const auto& files = getLibrary().getFiles();
        if (files.empty())
            return;
        // The search compares file pointers, not paths, so the preview is found only if its source
        // is one of the library's own file objects.
        const auto at = std::find(files.begin(), files.end(), previewSource);
        const juce::File* next = nullptr;
        // A preview that is not in the library, or has no source, starts at the first file going
        // forward and at the last going backward.
        if (at == files.end())
            next = forward ? files.front() : files.back();
        else if (forward)
            next = at + 1 == files.end() ? files.front() : *(at + 1);
        else
            next = at == files.begin() ? files.back() : *(at - 1);
        if (next != nullptr)
            selectFile(slot, *next);
        return;
    }
    const auto position = getBankPosition(slot);
    const auto* entries = bankEntries(getBankNumber(slot));
    if (position == noBankPosition || entries == nullptr || entries->empty())
        return;
    // In a bank of 4 entries, forward from 3 leads to 0 and backward from 0 leads to 3. From an
    // unlisted slot such as 9, forward gives 0 and backward gives 3.
    const auto count = (int) entries->size();
    const auto number = getSelectedSlotNumber(slot);
    int index = 0;
    if (number < 0 || number >= count)
        index = forward ? 0 : count - 1; // a slot the bank does not list
    else if (forward)
        index = number + 1 == count ? 0 : number + 1;
    else
        index = number == 0 ? count - 1 : number - 1;
    // The identifier takes the zero-based bank position, not the number that bankEntries expects.
    select(slot, {ecosystemgui::UserIRSelection::unitBankSlot, (*entries)[(size_t) index].name,
                  ecosystemgui::BankSlot{position, index}.toIdentifier(), nullptr});
}

// Lists bank by bank in position order. The index within a bank serves as the slot number in the
// identifier, so entries must not be filtered or sorted before it is formed.
std::vector<ecosystemgui::UserIRSelection> CalvoraUserIRHandler::getUnitSelections()
{
    std::vector<ecosystemgui::UserIRSelection> selections;
    for (int position = 0; position < ecosystemgui::BankSlot::bankPositions; ++position)
        if (const auto* entries = bankEntries(calvora::UserIRBankManager::firstBank + position))
            for (size_t index = 0; index < entries->size(); ++index)
                selections.push_back({ecosystemgui::UserIRSelection::unitBankSlot, (*entries)[index].name,
                                      ecosystemgui::BankSlot{position, (int) index}.toIdentifier(), nullptr});
    return selections;
}

//==============================================================================
void CalvoraUserIRHandler::onSlotParameterChanged()
{
    // Outside user-IR mode the slot parameters do not decide what is played, so their changes are
    // passed over. Within it, a new slot or bank means that the unit has left the preview.
    if (!userIRMode)
        return;
    previewSlot = noPreview;
    publishChanged();
}

void CalvoraUserIRHandler::onFilenameChanged(const model::ParameterValueChangedEvent& event)
{
    // One observer serves both filename parameters. It is attached to no others, so an event that
    // is not from slot 0 must be from slot 1.
    const auto slot = event.parameter == parameter(userirhandler::path(userirhandler::speakerFilenameKey(0))) ? 0 : 1;
    slotNames[slot] = slotNameFromFilename(slot);
    publishChanged();
}

void CalvoraUserIRHandler::onModeChanged()
{
    const bool wasUserIRMode = userIRMode;
    userIRMode = intValue(modeKey, 0) == userIRModeValue;
    // Only the change into user-IR mode ends the preview and is published. A repeated notification
    // does nothing, and leaving the mode merely updates the flag.
    if (userIRMode && !wasUserIRMode)
    {
        previewSlot = noPreview;
        publishChanged();
    }
}

void CalvoraUserIRHandler::onSpeakerModeChanged()
{
    // Reads the mode parameter itself, because userIRMode is brought up to date only when
    // onModeChanged runs, and that may come after this notification.
    if (intValue(speakerModeKey, 0) == 1 && intValue(modeKey, 0) == userIRModeValue)
    {
        // The disabled slot's waveform is emptied, and a preview, if there is one, is read again
        // for the slot that remains.
        publishWaveform(getDisabledSlot(), {}, cleared);
        requestPreviewWaveform();
        return;
    }
    // Any other speaker mode ends a running preview, so the slots show their bank entries again.
    if (previewSlot != noPreview && userIRMode)
    {
        previewSlot = noPreview;
        publishChanged();
    }
}

void CalvoraUserIRHandler::onBankChanged(const calvora::UserIRBankManager::UserIRBankChangedEvent& event)
{
    // The bank's waveforms are all dropped, since a slot number may now stand for a different
    // impulse response. This happens before the event, so a receiver that asks for a waveform in
    // response does not get an outdated one.
    cache.erase(event.bank);
    // The names a slot of that bank shows may have changed with it.
    if (getBankNumber(0) == event.bank || getBankNumber(1) == event.bank)
        publishChanged();
}
} // namespace remote
