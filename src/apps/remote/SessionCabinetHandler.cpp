/*
 * Passes cabinet and microphone calls on to the handler the unit session holds and relays that
 * handler's events to its own subjects. Calls look the handler up afresh through current(), so
 * they reach a replacement at once. The relays stay with the handler that follow() last saw, so a
 * replacement's events arrive only after the next follow(), which the owner has to call again and
 * again.
 */
#include "SessionCabinetHandler.h"

#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"

namespace vq
{
SessionCabinetHandler::SessionCabinetHandler(remote::UnitSession& s) : session(s)
{
    follow();
}

SessionCabinetHandler::~SessionCabinetHandler() = default;

remote::CabinetHandler* SessionCabinetHandler::current() const
{
    return session.getCabinetHandler();
}

bool SessionCabinetHandler::follow()
{
    auto* handler = current();
    if (handler == followed)
        return false;
    // The old relays go before new ones are made, so an event is never forwarded from two
    // handlers. With a null handler they stay empty and nothing is relayed until a later follow()
    // finds one.
    cabinetRelay.reset();
    microphoneRelay.reset();
    filterRelay.reset();
    followed = handler;
    if (handler != nullptr)
    {
        // The relayed event names this object as its source, not the session's handler, so views
        // keep dealing with the one object that outlives handler changes. Filter events below pass
        // through unchanged.
        cabinetRelay = std::make_unique<common::ObserverFunction<CabinetChangedEvent>>(
            handler->getCabinetChangedSubject(), [this](const auto&) { cabinetChanged.notify({this}); });
        microphoneRelay = std::make_unique<common::ObserverFunction<MicrophoneChangedEvent>>(
            handler->getMicrophoneChangedSubject(),
            [this](const auto& event) {
                microphoneChanged.notify({this, event.index});
            });
        filterRelay = std::make_unique<common::ObserverFunction<CabinetFilterChanged>>(
            handler->getCabinetFilterChangedSubject(), [this](const auto& event) { filterChanged.notify(event); });
    }
    // Sent last, when followed and the relays are already set: a view that calls back in sees the
    // new state, and a nested follow() returns false. Also sent when the handler has gone, so
    // views can clear themselves. Indexes 0 and 1 match getMicrophoneCount().
    cabinetChanged.notify({this});
    microphoneChanged.notify({this, 0});
    microphoneChanged.notify({this, 1});
    return true;
}

ecosystem::Cabinet* SessionCabinetHandler::getCurrentCabinet()
{
    auto* h = current();
    return h != nullptr ? h->getCurrentCabinet() : nullptr;
}

ecosystem::Cabinet* SessionCabinetHandler::getNextCabinet()
{
    auto* h = current();
    return h != nullptr ? h->getNextCabinet() : nullptr;
}

ecosystem::Cabinet* SessionCabinetHandler::getPreviousCabinet()
{
    auto* h = current();
    return h != nullptr ? h->getPreviousCabinet() : nullptr;
}

ecosystem::Cabinet* SessionCabinetHandler::getCabinetByName(const juce::String& name)
{
    auto* h = current();
    return h != nullptr ? h->getCabinetByName(name) : nullptr;
}

void SessionCabinetHandler::selectCabinetById(int id)
{
    if (auto* h = current())
        h->selectCabinetById(id);
}

void SessionCabinetHandler::selectCabinet(ecosystem::Cabinet* cabinet)
{
    if (auto* h = current())
        h->selectCabinet(cabinet);
}

bool SessionCabinetHandler::hasCurrentCabinet()
{
    auto* h = current();
    return h != nullptr && h->hasCurrentCabinet();
}

// False covers both a missing handler and the handler's own false; the caller cannot tell them
// apart.
bool SessionCabinetHandler::moveCurrentCabinetTo(int location)
{
    auto* h = current();
    return h != nullptr && h->moveCurrentCabinetTo(location);
}

common::URIInfo SessionCabinetHandler::getImageURI(const ecosystem::Cabinet& cabinet, int imageKind)
{
    auto* h = current();
    return h != nullptr ? h->getImageURI(cabinet, imageKind) : common::URIInfo();
}

ecosystemgui::CabinetHandler::CabinetList SessionCabinetHandler::getFilteredCabinets()
{
    auto* h = current();
    return h != nullptr ? h->getFilteredCabinets() : CabinetList();
}

const ecosystem::Microphone* SessionCabinetHandler::getMicrophone(int index)
{
    auto* h = current();
    return h != nullptr ? h->getMicrophone(index) : nullptr;
}

const ecosystem::Microphone* SessionCabinetHandler::getNextMicrophone(int index)
{
    auto* h = current();
    return h != nullptr ? h->getNextMicrophone(index) : nullptr;
}

const ecosystem::Microphone* SessionCabinetHandler::getPreviousMicrophone(int index)
{
    auto* h = current();
    return h != nullptr ? h->getPreviousMicrophone(index) : nullptr;
}

void SessionCabinetHandler::setMicrophone(const ecosystem::Microphone* microphone, int index)
{
    if (auto* h = current())
        h->setMicrophone(microphone, index);
}

juce::StringArray SessionCabinetHandler::getMicrophoneNames()
{
    auto* h = current();
    return h != nullptr ? h->getMicrophoneNames() : juce::StringArray();
}
} // namespace vq
