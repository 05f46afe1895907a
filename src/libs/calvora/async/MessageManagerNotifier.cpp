/*
 * Carries a unit's events from the calling threads to the message thread through a queue guarded
 * by a mutex. Each notify operation wraps its data in an Event and hands it to post, which
 * schedules deliverPending if the queue was empty. deliverPending takes the events from the front
 * one by one, and each notifies its subject of the unit. As an observer may destroy the unit and
 * the notifier with it, every event reports back whether the notifier still exists.
 */
#include "calvora/async/MessageManagerNotifier.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IncomingMessage.h"
#include "calvora/protocol/OutgoingMessage.h"

namespace calvora::async
{
class MessageManagerNotifier::StatusInfoMessage : public Event
{
public:
    explicit StatusInfoMessage(const StatusInformationEvent& statusRecord) : status(statusRecord) {}

    bool deliver(MessageManagerNotifier& notifier) override
    {
        // A local copy, because the notifier's own member can't be read any more once an observer
        // has destroyed the notifier.
        auto self = notifier.selfReference;
        notifier.unit.getStatusSubject().notify(status);
        return self.get() != nullptr;
    }

private:
    StatusInformationEvent status;
};

class MessageManagerNotifier::IncomingMessageReceivedMessage : public Event
{
public:
    explicit IncomingMessageReceivedMessage(std::unique_ptr<protocol::IncomingMessage> incoming)
        : message(std::move(incoming))
    {
    }

    bool deliver(MessageManagerNotifier& notifier) override
    {
        auto self = notifier.selfReference;
        // Observers get a plain pointer; the event owns the message and deletes it after the
        // delivery, so they must not keep it.
        notifier.unit.getIncomingMessageSubject().notify({message.get()});
        return self.get() != nullptr;
    }

private:
    std::unique_ptr<protocol::IncomingMessage> message;
};

class MessageManagerNotifier::OutgoingMessageSentMessage : public Event
{
public:
    explicit OutgoingMessageSentMessage(std::unique_ptr<protocol::OutgoingMessage> finished)
        : command(std::move(finished))
    {
    }

    bool deliver(MessageManagerNotifier& notifier) override
    {
        auto self = notifier.selfReference;
        auto& unit = notifier.unit;
        // The command's own observers first (they may destroy the unit), then the unit's.
        command->notify({command.get()});
        if (self.get() == nullptr)
            return false;
        unit.getOutgoingMessageSubject().notify({command.get()});
        return self.get() != nullptr;
    }

private:
    std::unique_ptr<protocol::OutgoingMessage> command;
};

class MessageManagerNotifier::ReconnectedMessage : public Event
{
public:
    bool deliver(MessageManagerNotifier& notifier) override
    {
        auto self = notifier.selfReference;
        notifier.unit.getReconnectedSubject().notify({&notifier.unit});
        return self.get() != nullptr;
    }
};

//==============================================================================
MessageManagerNotifier::MessageManagerNotifier(Calvora& notifiedUnit) : Notifier(notifiedUnit)
{
    selfReference = this;
}

MessageManagerNotifier::~MessageManagerNotifier()
{
    // Turns all copies of the weak reference null, both in calls still posted and in a delivery
    // under way, before the members are destroyed.
    masterReference.clear();
}

void MessageManagerNotifier::notifyStatus(const StatusInformationEvent& status)
{
    post(std::make_unique<StatusInfoMessage>(status));
}

void MessageManagerNotifier::notifyIncomingMessage(std::unique_ptr<protocol::IncomingMessage> message)
{
    if (message != nullptr)
        post(std::make_unique<IncomingMessageReceivedMessage>(std::move(message)));
}

void MessageManagerNotifier::notifyOutgoingMessageSent(std::unique_ptr<protocol::OutgoingMessage> command)
{
    // Null is dropped here because deliver calls the command without checking it.
    if (command != nullptr)
        post(std::make_unique<OutgoingMessageSentMessage>(std::move(command)));
}

void MessageManagerNotifier::notifyReconnected()
{
    post(std::make_unique<ReconnectedMessage>());
}

void MessageManagerNotifier::post(std::unique_ptr<Event> event)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Read under the same lock as the insertion, so that of two threads posting at once only
        // one finds the queue empty and schedules the call.
        wasEmpty = events.empty();
        events.push_back(std::move(event));
    }
    if (!wasEmpty)
        return; // the call posted for this burst delivers it

    auto reference = selfReference;
    juce::MessageManager::callAsync(
        [reference]
        {
            if (auto* notifier = reference.get())
                notifier->deliverPending();
        });
}

void MessageManagerNotifier::deliverPending()
{
    for (;;)
    {
        // Taken out of the queue and delivered after the lock is released: an observer may cause a
        // new event, and post would otherwise wait for a mutex its own thread holds. Being local,
        // the event also outlives a destroyed queue.
        std::unique_ptr<Event> event;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A call may find nothing to do: an event queued while the last one is being delivered
            // schedules another call, yet this loop already picks it up.
            if (events.empty())
                return;
            event = std::move(events.front());
            events.pop_front();
        }
        if (!event->deliver(*this))
            return; // destroyed by an observer: touch nothing of it
    }
}
} // namespace calvora::async
