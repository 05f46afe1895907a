#pragma once

#include "calvora/Calvora.h"
#include "calvora/MessageEvent.h"
#include "calvora/protocol/Message.h"
#include "calvora/protocol/OutgoingMessage.h"
#include "common/Subject.h"
#include "model/CommandSequenceCommand.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

namespace calvoramodel
{
// Base of every command that talks to a unit. A step hands one protocol message to the unit's
// queue and returns at once; the command goes on, on a later step of the model's runner, with
// the continuation named for that message, which receives a copy of the message's result:
//
//     Status start() override
//     {
//         return send<calvora::protocol::PresetNamesQuery>(protocolTimeoutMs)
//             .then([this](const auto& names) { return names.hasResult() ? done() : failed("..."); });
//     }
//
// While the answer is outstanding every step answers pending, so the command holds the front of
// the model's queue without ever blocking the message thread. A message that fails fails the
// command with the message's error text (through messageFailed, which derived commands may
// override) and its continuation never runs. Message thread only: the unit's loop runs the
// message, and its end is delivered on the message thread.
class CalvoraBasedModelCommand : public model::CommandSequenceCommand
{
public:
    using OutgoingEvent = calvora::MessageEvent<calvora::protocol::OutgoingMessage>;

    // The time-out every command passes with the messages it queues.
    static constexpr int protocolTimeoutMs = 10000;

    // The observer of the message sent last, until its continuation has run.
    class Dispatcher
    {
    public:
        virtual ~Dispatcher() = default;
        // Runs the continuation once the answer is there; pending until then.
        virtual Status operator()() = 0;
        // Whether its message's answer has still to come (delivered on the message loop).
        virtual bool awaitsAnswer() const { return false; }
    };

    // Observes one message of type T: notes its answer and, once the command steps again, runs
    // the continuation (through resume) unless the message or the command has failed.
    template <typename T> class MessageObserver : public common::Observer<OutgoingEvent>, public Dispatcher
    {
    public:
        void observe(const OutgoingEvent& event) override
        {
            const auto* message = dynamic_cast<const T*>(event.getMessage());
            if (message == nullptr)
                return;
            keep(*message);
            received = true;
            if (message->isFailed())
                command.reportMessageFailure(qualifiedName() + "::observe", *message);
            command.answerArrived();
        }

        Status operator()() override
        {
            if (!received)
                return command.pending();
            if (command.getStatus() == Status::failed)
                return command.reportCommandFailure(qualifiedName() + "::operator ()");
            return resume();
        }

        bool isReceived() const { return received; }
        bool awaitsAnswer() const override { return !received; }

    protected:
        // kind: the observer's class name, as the log names it.
        MessageObserver(CalvoraBasedModelCommand& owner, const char* kind) : command(owner), className(kind) {}

        // Takes what the continuation needs from the answer.
        virtual void keep(const T&) {}
        virtual Status resume() = 0;

        CalvoraBasedModelCommand& command;

    private:
        juce::String qualifiedName() const
        {
            return "calvoramodel::CalvoraBasedModelCommand::" + juce::String(className) + "<" + messageTypeName<T>() +
                   ">";
        }

        const char* className;
        bool received = false;
    };

    // Observes one message of type T (which has a nested Result and getResult) and keeps a copy
    // of its result for the continuation.
    template <typename T> class Observer : public MessageObserver<T>
    {
    public:
        using Result = calvora::protocol::Message::ResultAccessor<typename T::Result>;
        using Continuation = std::function<Status(const Result&)>;

        explicit Observer(CalvoraBasedModelCommand& owner) : MessageObserver<T>(owner, "Observer") {}

        // Stores the continuation (replacing any) and answers pending (failed when the message
        // has failed already, as it does at once when there is no unit to queue it on).
        Status then(Continuation next)
        {
            continuation = std::move(next);
            return this->command.pendingUnlessFailed();
        }

        const Result& getResult() const { return result; }

    private:
        void keep(const T& message) override { result = Result(message.getResult()); }
        Status resume() override { return continuation(result); }

        Result result;
        Continuation continuation;
    };

    // The same for messages whose answer carries no data: the continuation takes nothing.
    template <typename T> class ObserverNoResult : public MessageObserver<T>
    {
    public:
        using Continuation = std::function<Status()>;

        explicit ObserverNoResult(CalvoraBasedModelCommand& owner) : MessageObserver<T>(owner, "ObserverNoResult") {}

        Status then(Continuation next)
        {
            continuation = std::move(next);
            return this->command.pendingUnlessFailed();
        }

    private:
        Status resume() override { return continuation(); }

        Continuation continuation;
    };

    // The unit to talk to; null: the unit of the model that runs the command (a
    // calvoramodel::Model).
    explicit CalvoraBasedModelCommand(calvora::Calvora* unit = nullptr);
    // Deletes the current dispatcher first, which leaves its message's subject.
    ~CalvoraBasedModelCommand() override;

    Status execute(model::Model* model, common::ProgressBarProvider* progress) override;
    // While the answer to its message is on its way, or its child's is.
    bool awaitsMessageLoop() const override;

    // The unit given at construction, else the unit of the command's model; null when there is
    // neither (a caller always gives one of the two).
    calvora::Calvora* getCalvora() const;

    // Queues a new message T built from the arguments on the unit, observed by a new observer
    // that becomes the current dispatcher (an earlier one is deleted, so a late answer to the
    // message it observed changes nothing). Returns the observer, to name the continuation.
    template <typename T, typename... Args> Observer<T>& send(int timeoutMs, Args&&... args)
    {
        auto observer = std::make_unique<Observer<T>>(*this);
        auto& result = *observer;
        queue(std::move(observer), &result, std::make_unique<T>(std::forward<Args>(args)...), timeoutMs);
        return result;
    }

    template <typename T, typename... Args> ObserverNoResult<T>& sendNoResult(int timeoutMs, Args&&... args)
    {
        auto observer = std::make_unique<ObserverNoResult<T>>(*this);
        auto& result = *observer;
        queue(std::move(observer), &result, std::make_unique<T>(std::forward<Args>(args)...), timeoutMs);
        return result;
    }

    Dispatcher* getCurrentDispatcher() const { return currentDispatcher.get(); }

protected:
    // A message the command sent has failed on the unit (its failure is logged already). The
    // base fails the command with the message's error text; operations that can go on after
    // certain failures override it.
    virtual void messageFailed(const calvora::protocol::OutgoingMessage& message);

    // For operations that build and queue their message themselves: a new observer of T becomes
    // the current dispatcher (an earlier one is deleted), to be handed to post.
    template <typename T> Observer<T>& installObserver()
    {
        auto observer = std::make_unique<Observer<T>>(*this);
        auto& result = *observer;
        currentDispatcher = std::move(observer);
        return result;
    }
    template <typename T> ObserverNoResult<T>& installObserverNoResult()
    {
        auto observer = std::make_unique<ObserverNoResult<T>>(*this);
        auto& result = *observer;
        currentDispatcher = std::move(observer);
        return result;
    }
    // Queues the message on the unit (getCalvora) with the observer attached; without a unit
    // the message fails at once with its end announced.
    void post(common::Observer<OutgoingEvent>& observer, std::unique_ptr<calvora::protocol::OutgoingMessage> message,
              int timeoutMs);

private:
    // The readable class name of a message type, as Message::getName gives it.
    template <typename T> static juce::String messageTypeName() { return typeName(typeid(T)); }
    static juce::String typeName(const std::type_info& type);

    void queue(std::unique_ptr<Dispatcher> dispatcher, common::Observer<OutgoingEvent>* observer,
               std::unique_ptr<calvora::protocol::OutgoingMessage> message, int timeoutMs);
    void reportMessageFailure(const juce::String& function, const calvora::protocol::OutgoingMessage& message);
    Status reportCommandFailure(const juce::String& function);
    Status pendingUnlessFailed() { return getStatus() == Status::failed ? Status::failed : pending(); }
    // Tells the command's model, if it runs in one, that it can go on now.
    void answerArrived();

    std::unique_ptr<Dispatcher> currentDispatcher;
    calvora::Calvora* const unit;
};
} // namespace calvoramodel
