#pragma once

#include "calvora/async/Notifier.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <mutex>

namespace calvora::async
{
// Queues a unit's events and delivers them in order on the JUCE message thread: one
// asynchronous call is posted per burst (when the queue turns from empty to not empty), and
// that call delivers everything queued by then and meanwhile. Events still queued when the
// notifier is destroyed are dropped, and a call posted for a notifier that is gone does nothing.
//
// Destroy it on the message thread (the unit is destroyed there).
class MessageManagerNotifier : public Notifier
{
public:
    explicit MessageManagerNotifier(Calvora& unit);
    ~MessageManagerNotifier() override;

    void notifyStatus(const StatusInformationEvent& status) override;
    void notifyIncomingMessage(std::unique_ptr<protocol::IncomingMessage> message) override;
    void notifyOutgoingMessageSent(std::unique_ptr<protocol::OutgoingMessage> command) override;
    void notifyReconnected() override;
    void deliverPending() override;

    // One queued event; deliver returns false when the notifier was destroyed while it was
    // being delivered (an observer destroyed the unit), so that nothing touches it afterwards.
    class Event
    {
    public:
        virtual ~Event() = default;
        virtual bool deliver(MessageManagerNotifier& notifier) = 0;
    };
    class StatusInfoMessage;
    class IncomingMessageReceivedMessage;
    class OutgoingMessageSentMessage;
    class ReconnectedMessage;

private:
    void post(std::unique_ptr<Event> event);

    std::mutex mutex;
    std::deque<std::unique_ptr<Event>> events;
    // Made once here: copies of it may then be taken on any thread.
    juce::WeakReference<MessageManagerNotifier> selfReference;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MessageManagerNotifier)
};
} // namespace calvora::async
