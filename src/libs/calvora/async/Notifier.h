#pragma once

#include "calvora/StatusInformationEvent.h"

#include <memory>

namespace calvora
{
class Calvora;
namespace protocol
{
class OutgoingMessage;
class IncomingMessage;
} // namespace protocol
} // namespace calvora

namespace calvora::async
{
// Carries a unit's events from its communication loop to their observers. The notify
// operations may be called from any thread; the events reach the unit's subjects in the order
// they were given.
class Notifier
{
public:
    explicit Notifier(Calvora& notifiedUnit) : unit(notifiedUnit) {}
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    virtual void notifyStatus(const StatusInformationEvent& status) = 0;
    virtual void notifyIncomingMessage(std::unique_ptr<protocol::IncomingMessage> message) = 0;
    virtual void notifyOutgoingMessageSent(std::unique_ptr<protocol::OutgoingMessage> command) = 0;
    virtual void notifyReconnected() = 0;
    // Delivers what is waiting now, on the calling thread.
    virtual void deliverPending() = 0;

protected:
    Calvora& unit;
};
} // namespace calvora::async
