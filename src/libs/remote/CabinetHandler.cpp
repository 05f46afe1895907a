/*
 * Keeps one current cabinet and its two microphones in step with the unit's parameters and cabinet
 * bank, and has the unit play what is chosen. A selection first makes the cabinet current, then
 * either pushes a select command, for a cabinet on the unit, or runs a modal preview, for one on
 * the computer or in the store. The shared flag lock, raised for a preview, keeps speaker events
 * from replacing the previewed cabinet. Previews and uploads report back through callbacks that
 * hold the handler weakly.
 */
#include "remote/CabinetHandler.h"

#include "remote/CabinetMicrophones.h"
#include "remote/CabinetSelectionCommands.h"
#include "remote/CabinetStepping.h"
#include "remote/CabinetTransferCommands.h"
#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultCabinetLibrary.h"
#include "ecosystem/Microphone.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

#include <algorithm>

namespace remote
{
namespace
{
constexpr const char* speakerPath = "cabinet-handler/speaker";
constexpr const char* positionPath = "cabinet-handler/mic-0-position";
constexpr const char* speakerModePath = "speaker_mode";
// The values are indexes into the current cabinet's own microphone list, so the same number can
// mean another microphone once the cabinet changes.
constexpr const char* microphonePaths[2] = {"cabinet-handler/mic-0", "cabinet-handler/mic-1"};

// The public microphone methods test the index with this, because setCurrentMicrophone uses it on
// the array unchecked.
bool validIndex(int index)
{
    return index == 0 || index == 1;
}
} // namespace

CabinetHandler::CabinetHandler(UnitSession& s, ecosystem::DefaultCabinetLibrary& l)
    : session(s), library(l), speakerObserver([this](const auto&) { speakerChanged(); }),
      positionObserver([this](const auto&) { positionChanged(); }), filterSettings(s.getSessionRoot(), l),
      cabinetListObserver([this](const auto&) { cabinetListChanged(); }),
      speakerModeObserver([this](const auto&) { speakerModeChanged(); })
{
    // Each observer captures its own index, so one handler serves both microphones. They must
    // exist before the second loop below dereferences them.
    for (int index = 0; index < 2; ++index)
        microphoneObservers[(size_t) index] =
            std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
                [this, index](const auto&) { microphoneParameterChanged(index); });
    observeParameter(speakerModePath, speakerModeObserver);
    observeParameter(speakerPath, speakerObserver);
    observeParameter(positionPath, positionObserver);

    // The cabinet the unit plays: the entry of the slot the unit reports, else the first one.
    if (auto* u = unit(); u != nullptr && !u->getCabinetBankManager().getCabinets().empty())
    {
        // Assigned directly and not through setCurrent, so construction notifies nobody. The first
        // entry is taken when the reported slot is empty or the library does not know its cabinet.
        current = unitCabinetInSlot(parameterValue(speakerPath));
        if (current == nullptr)
            current = library.getCabinetByName(u->getCabinetBankManager().getCabinets().front().name);
    }
    for (int index = 0; index < 2; ++index)
    {
        observeParameter(microphonePaths[index], *microphoneObservers[(size_t) index]);
        if (current != nullptr)
            microphones[(size_t) index] = microphoneAt(*current, parameterValue(microphonePaths[index]));
    }

    uriProvider = common::ServiceRegistry::getInstance().getService<ecosystem::CabinetURIProvider>(
        ecosystem::CabinetURIProvider::serviceName);
    if (auto* u = unit())
        u->getCabinetBankManager().getSubject().addObserver(&cabinetListObserver);
    filterSettings.onStarted = [this] { filterChanged.notify({CabinetFilterChanged::Started}); };
    filterSettings.onFinished = [this] { filterChanged.notify({CabinetFilterChanged::Finished}); };
}

CabinetHandler::~CabinetHandler() = default;

//==============================================================================
calvoramodel::Model* CabinetHandler::unitModel() const
{
    return session.getModel();
}

calvora::Calvora* CabinetHandler::unit() const
{
    // The session's unit goes first and the model's is the fallback; callers get null only when
    // there is neither.
    if (auto* u = session.getUnit())
        return u;
    auto* m = unitModel();
    return m != nullptr ? &m->getCalvora() : nullptr;
}

model::NumericalParameter<int>* CabinetHandler::intParameter(const char* path) const
{
    auto* m = unitModel();
    auto* root = m != nullptr ? m->getParameterSet() : nullptr;
    return root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>(path) : nullptr;
}

int CabinetHandler::parameterValue(const char* path) const
{
    // A missing model or parameter reads as 0, which callers then use as slot 0, microphone 0,
    // position 0 or speaker mode 0.
    auto* parameter = intParameter(path);
    return parameter != nullptr ? parameter->getValue() : 0;
}

void CabinetHandler::observeParameter(const char* path, common::Observer<model::ParameterValueChangedEvent>& observer)
{
    if (auto* parameter = intParameter(path))
        parameter->addObserver(&observer);
    else
        VQ_LOG_WARNING(juce::String("the unit model has no parameter ") + path +
                       "; the cabinet views do not follow it");
}

ecosystem::Cabinet* CabinetHandler::unitCabinetInSlot(int slot) const
{
    auto* u = unit();
    if (u == nullptr)
        return nullptr;
    // Entries carry their own slot number, which need not be their place in the list: with entries
    // in slots 2 and 5, slot 5 gives the second entry and slot 3 gives null.
    for (const auto& entry : u->getCabinetBankManager().getCabinets())
        if (entry.slot == slot)
            return library.getCabinetByName(entry.name);
    return nullptr;
}

//==============================================================================
void CabinetHandler::setCurrent(ecosystem::Cabinet* cabinet)
{
    // Repeated events for the same cabinet stop here, so listeners hear only of real changes.
    if (cabinet == current)
        return;
    current = cabinet;
    // The microphones are replaced before cabinetChanged goes out, so a listener that asks for
    // them gets those of the new cabinet. Listeners of microphoneChanged run earlier, with current
    // already the new cabinet. For null the two slots keep what they held.
    if (current != nullptr)
        for (int index = 0; index < 2; ++index)
            setCurrentMicrophone(index, microphoneAt(*current, parameterValue(microphonePaths[index])));
    cabinetChanged.notify({this});
}

void CabinetHandler::setCurrentMicrophone(int index, const ecosystem::Microphone* microphone)
{
    auto& slot = microphones[(size_t) index];
    if (slot == microphone)
        return;
    slot = microphone;
    microphoneChanged.notify({this, index});
}

void CabinetHandler::speakerChanged()
{
    // During a preview the unit's speaker slot does not name the cabinet being heard, so it must
    // not become current. Otherwise an empty slot makes current null.
    if (!*lock)
        setCurrent(unitCabinetInSlot(parameterValue(speakerPath)));
}

void CabinetHandler::speakerModeChanged()
{
    // When the mode goes back to 0, current follows the speaker slot again; other modes leave it
    // alone.
    if (parameterValue(speakerModePath) == 0 && !*lock)
        setCurrent(unitCabinetInSlot(parameterValue(speakerPath)));
}

void CabinetHandler::microphoneParameterChanged(int index)
{
    if (current != nullptr)
        setCurrentMicrophone(index, microphoneAt(*current, parameterValue(microphonePaths[index])));
}

void CabinetHandler::positionChanged()
{
    // A unit cabinet needs nothing: the unit has the position already.
    if (current != nullptr && current->getLocation() != ecosystem::Cabinet::Unit)
        preview(*current, parameterValue(microphonePaths[0]), current);
}

void CabinetHandler::cabinetListChanged()
{
    auto* u = unit();
    if (u == nullptr)
        return;
    const auto& entries = u->getCabinetBankManager().getCabinets();
    if (entries.empty())
    {
        // An empty bank leaves nothing current, wherever the cabinet came from. Listeners are told
        // even if current was null already.
        current = nullptr;
        cabinetChanged.notify({this});
        return;
    }
    // The match is by name, so a cabinet moved from slot 2 to slot 5 stays current. One whose name
    // is not in the bank gives way to the first entry, which selectCabinet also has played.
    if (current != nullptr)
        for (const auto& entry : entries)
            if (entry.name == current->getName())
                return;
    selectCabinet(library.getCabinetByName(entries.front().name));
}

//==============================================================================
ecosystem::Cabinet* CabinetHandler::getNextCabinet()
{
    // The browser's filters apply here too, so stepping passes over cabinets they reject.
    // getPreviousCabinet differs only in the direction flag; the two conditions must stay alike,
    // or stepping forward and back would visit different cabinets.
    return stepCabinet(library.getCabinets(), current, true,
                       [this](const ecosystem::Cabinet& c)
                       { return isReady(c) && isLocated(c) && filterSettings.accepts(c); });
}

ecosystem::Cabinet* CabinetHandler::getPreviousCabinet()
{
    return stepCabinet(library.getCabinets(), current, false,
                       [this](const ecosystem::Cabinet& c)
                       { return isReady(c) && isLocated(c) && filterSettings.accepts(c); });
}

ecosystem::Cabinet* CabinetHandler::getCabinetByName(const juce::String& name)
{
    return library.getCabinetByName(name);
}

void CabinetHandler::selectCabinetById(int id)
{
    // An unknown id is ignored and the current cabinet stays.
    if (auto* cabinet = library.getCabinetById(id))
        selectCabinet(cabinet);
}

void CabinetHandler::selectCabinet(ecosystem::Cabinet* cabinet)
{
    if (cabinet == current)
        return;
    // The indexes are worked out from the microphones in use now, so this has to come before
    // selectWithMicrophones, whose setCurrent overwrites them. Without a cabinet on either side
    // both stay 0.
    Indices indices{0, 0};
    if (current != nullptr && cabinet != nullptr)
        for (int index = 0; index < 2; ++index)
            indices[(size_t) index] = matchingMicrophoneIndex(*cabinet, microphones[(size_t) index]);
    selectWithMicrophones(cabinet, indices);
}

void CabinetHandler::selectKeepingMicrophones(ecosystem::Cabinet* cabinet)
{
    if (cabinet == current)
        return;
    // The parameter values are taken as they stand, without looking for a matching microphone:
    // with "mic-0" at 2, the new cabinet gets its own microphone 2, whichever that is.
    selectWithMicrophones(cabinet, {parameterValue(microphonePaths[0]), parameterValue(microphonePaths[1])});
}

void CabinetHandler::selectWithMicrophones(ecosystem::Cabinet* cabinet, Indices indices)
{
    // Kept before setCurrent overwrites it, because a failed preview goes back to this cabinet.
    auto* previous = current;
    setCurrent(cabinet);
    if (cabinet == nullptr)
        return;
    switch (cabinet->getLocation())
    {
        case ecosystem::Cabinet::Unit:
            selectOnUnit(*cabinet, indices);
            break;
        case ecosystem::Cabinet::Computer:
        case ecosystem::Cabinet::Store:
            // A preview plays one microphone, so the second index is not used.
            preview(*cabinet, indices[0], previous);
            break;
        default:
            break; // nowhere to play it from: it is only current
    }
}

void CabinetHandler::selectOnUnit(ecosystem::Cabinet& cabinet, Indices indices)
{
    // setCurrent has just picked the microphones from the unit's parameters, which can still hold
    // the values for the former cabinet; the requested indexes replace them here.
    for (int index = 0; index < 2; ++index)
        setCurrentMicrophone(index, microphoneAt(cabinet, indices[(size_t) index]));
    auto* m = unitModel();
    if (m == nullptr)
        return;
    m->beginTransaction()->push(std::make_unique<SelectCalvoraCabinetCommand>(cabinet, indices[0], indices[1]));
}

void CabinetHandler::preview(ecosystem::Cabinet& cabinet, int microphone, ecosystem::Cabinet* previous)
{
    auto* m = unitModel();
    if (m == nullptr)
        return;
    // The location decides both the message texts and, further down, which command runs.
    const bool fromStore = cabinet.getLocation() == ecosystem::Cabinet::Store;
    const common::UserMessageScope scope(fromStore ? storePreviewScope : computerPreviewScope);
    auto transaction = m->beginTransaction();
    auto context = session.create(progress::overallOnly());
    if (context == nullptr)
        return;
    // The bar's address goes to the command while the context is moved into execute, so the bar
    // has to live as long as the command reports to it.
    auto& bar = context->getProgressComponent().getProgressBar(progress::overall());
    bar.setMessage(scope.getString(fromStore ? "Downloading" : "Sending"));

    const int position = parameterValue(positionPath);
    setCurrentMicrophone(0, microphoneAt(cabinet, microphone));
    // Raised before the command starts and then moved into it, so the flag is tied to the
    // command's life and not to this function's. While it is set, speakerChanged,
    // speakerModeChanged and resetSpeakerMode do nothing.
    ScopedFlag guard(lock, true);

    model::ExecutionContextOptions options;
    options.title = scope.getString("Title");
    options.parentComponent = getDialogParent();
    // The cabinet to go back to is found again by name: the library may have changed by then.
    const auto previousName = previous != nullptr ? previous->getName() : juce::String();
    // The command may end after the handler is gone; the callback then finds no handler and does
    // nothing.
    std::weak_ptr<CabinetHandler*> alive = self;
    auto done = [alive, scope, previousName](const SelectCabinetBaseCommand& command)
    {
        if (auto handler = alive.lock())
            (*handler)->previewDone(command, scope, previousName);
    };
    if (fromStore)
        ModalExecutionContext::execute<SelectStoreCabinetCommand>(std::move(context), options, done, scope, cabinet,
                                                                  microphone, position, std::move(guard), &bar);
    else
        ModalExecutionContext::execute<SelectComputerCabinetCommand>(std::move(context), options, done, cabinet,
                                                                     microphone, position, std::move(guard), &bar);
}

void CabinetHandler::previewDone(const model::Command& command, const common::UserMessageScope& scope,
                                 const juce::String& previousName)
{
    // After any other end there is nothing to undo, since the previewed cabinet became current
    // before the command started.
    if (command.getStatus() != model::Command::Status::failed)
        return;
    auto* m = unitModel();
    if (m == nullptr)
        return;
    // Stays in force to the end of the function, so it covers the failure box and also the
    // selection that follows it.
    model::Model::ExecutionBlocker block(*m);
    showFailureBox(*m, scope, command, getDialogParent());
    auto* previous = previousName.isNotEmpty() ? library.getCabinetByName(previousName) : nullptr;
    if (previous != nullptr)
    {
        // The failed preview is still current: selecting the cabinet before it plays it again.
        selectCabinet(previous);
    }
    else
    {
        // No cabinet was current before, or the library no longer has it, so there is nothing to
        // go back to.
        current = nullptr;
        cabinetChanged.notify({this});
    }
}

//==============================================================================
bool CabinetHandler::moveCurrentCabinetTo(int location)
{
    // The one move carried out is from the computer to the unit; store to unit, for example, gives
    // false. True means only that upload was called: a full bank or a failed transfer is reported
    // to the user later, not to the caller.
    if (current == nullptr || location == current->getLocation() ||
        current->getLocation() != ecosystem::Cabinet::Computer || location != ecosystem::Cabinet::Unit)
        return false;
    Indices indices{0, 0};
    const auto& list = current->microphones.getValue();
    for (int index = 0; index < 2; ++index)
    {
        // A microphone that is not in the list leaves its index at 0. The null test is needed
        // because the list may itself hold null entries, which the search would match.
        const auto found = std::find(list.begin(), list.end(), microphones[(size_t) index]);
        if (microphones[(size_t) index] != nullptr && found != list.end())
            indices[(size_t) index] = (int) std::distance(list.begin(), found);
    }
    upload(*current, indices);
    return true;
}

void CabinetHandler::upload(ecosystem::Cabinet& cabinet, Indices indices)
{
    auto* m = unitModel();
    auto* u = unit();
    if (m == nullptr || u == nullptr)
        return;
    const common::UserMessageScope scope(uploadScope);
    // The target is one past the highest used slot, so gaps are not counted: entries in slots 0, 1
    // and 4 give 5, an empty bank gives 0. Slots count from 0, so with a cabinetSlotCount of 5 the
    // last one is 4 and a result of 5 ends in the "NoSpaceLeft" message.
    int firstFree = 0;
    for (const auto& entry : u->getCabinetBankManager().getCabinets())
        firstFree = std::max(firstFree, entry.slot + 1);
    if (firstFree >= u->getHardwareDescription().cabinetSlotCount)
    {
        showFailureBox(*m, scope.getString("Title"), scope.getString("NoSpaceLeft"), getDialogParent());
        return;
    }
    auto context = session.create(progress::overallAndDetail());
    if (context == nullptr)
        return;
    context->getProgressComponent().getProgressBar(progress::overall()).setMessage(scope.getString("Sending"));
    model::ExecutionContextOptions options;
    options.title = scope.getString("Title");
    options.parentComponent = getDialogParent();
    std::weak_ptr<CabinetHandler*> alive = self;
    // The indexes are copied, so the microphones in use when the upload was requested are the ones
    // selected after it.
    auto done = [alive, indices](const SendCabinetsToCalvoraCommand& command)
    {
        if (auto handler = alive.lock())
            (*handler)->uploadDone(command, indices);
    };
    ModalExecutionContext::execute<SendCabinetsToCalvoraCommand>(std::move(context), options, done, scope,
                                                                 std::vector<ecosystem::Cabinet*>{&cabinet}, firstFree,
                                                                 uploadTimeoutMs, 0);
}

void CabinetHandler::uploadDone(const model::Command& command, Indices indices)
{
    auto* m = unitModel();
    if (m == nullptr)
        return;
    if (command.getStatus() == model::Command::Status::failed)
    {
        showFailureBox(*m, common::UserMessageScope(uploadScope), command);
        return;
    }
    // An end that is neither failed nor done passes without a message or a selection.
    if (command.getStatus() != model::Command::Status::done)
        return;
    // Called directly because selectCabinet returns at once for a cabinet that is already current,
    // and the unit would get no select command.
    if (current != nullptr)
        selectOnUnit(*current, indices);
    // The pointer in current has not changed, so setCurrent would stay silent; listeners still
    // need to hear that the upload is done.
    cabinetChanged.notify({this});
}

//==============================================================================
common::URIInfo CabinetHandler::getImageURI(const ecosystem::Cabinet& cabinet, int imageKind)
{
    common::URIInfo uri;
    // A provider registered as a service goes first, and the library, itself a provider, stands in
    // when there is none. The cast gives both branches one type.
    const ecosystem::CabinetURIProvider* provider =
        uriProvider != nullptr ? uriProvider : static_cast<const ecosystem::CabinetURIProvider*>(&library);
    provider->getImageURI(uri, cabinet, imageKind);
    return uri;
}

ecosystemgui::CabinetHandler::CabinetList CabinetHandler::getFilteredCabinets()
{
    return filterSettings.getFilteredCabinets(filteredCabinetsWaitMs);
}

const ecosystem::Microphone* CabinetHandler::getMicrophone(int index)
{
    // An invalid index gives null, just as a slot without a microphone does.
    return validIndex(index) ? microphones[(size_t) index] : nullptr;
}

const ecosystem::Microphone* CabinetHandler::getNextMicrophone(int index)
{
    if (current == nullptr || !validIndex(index))
        return nullptr;
    return adjacentMicrophone(*current, microphones[(size_t) index], true);
}

const ecosystem::Microphone* CabinetHandler::getPreviousMicrophone(int index)
{
    if (current == nullptr || !validIndex(index))
        return nullptr;
    return adjacentMicrophone(*current, microphones[(size_t) index], false);
}

void CabinetHandler::setMicrophone(const ecosystem::Microphone* microphone, int index)
{
    if (current == nullptr || microphone == nullptr || !validIndex(index))
        return;
    const auto& list = current->microphones.getValue();
    // The search compares addresses, so another object with the same name is not accepted.
    const auto found = std::find(list.begin(), list.end(), microphone);
    if (found == list.end())
    {
        // The unit can only play a microphone of the cabinet's own list.
        VQ_LOG_WARNING("microphone " + microphone->getName() + " is not one of " + current->getName() + "'s");
        return;
    }
    // This is the place in the cabinet's list, which preview takes as its microphone argument; the
    // microphone's position setting is read separately inside preview.
    const int position = (int) std::distance(list.begin(), found);
    setCurrentMicrophone(index, microphone);
    switch (current->getLocation())
    {
        // On the unit, setting the parameter is enough. The slot already holds the microphone, so
        // when the change comes back through microphoneParameterChanged it causes no second
        // notification.
        case ecosystem::Cabinet::Unit:
            if (auto* parameter = intParameter(microphonePaths[index]))
                parameter->setValue(position);
            break;
        case ecosystem::Cabinet::Computer:
        // The unit does not hold this cabinet in its bank, so another microphone means sending a
        // new preview.
        case ecosystem::Cabinet::Store:
            preview(*current, position, current);
            break;
        default:
            break;
    }
}

juce::StringArray CabinetHandler::getMicrophoneNames()
{
    juce::StringArray names;
    // A null entry gives an empty name and is not skipped, so names and microphones keep the same
    // indexes: with a null at 1, the third microphone's name is still at 2.
    if (current != nullptr)
        for (const auto* microphone : current->microphones.getValue())
            names.add(microphone != nullptr ? microphone->getName() : juce::String());
    return names;
}

void CabinetHandler::resetSpeakerMode()
{
    // A running preview must keep its speaker mode. Otherwise the mode is written only when it is
    // not 0 yet, and speakerModeChanged then brings back the cabinet of the speaker slot.
    if (*lock)
        return;
    if (auto* mode = intParameter(speakerModePath); mode != nullptr && mode->getValue() != 0)
        mode->setValue(0);
}
} // namespace remote
