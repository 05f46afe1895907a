#pragma once

#include "gui/ProgressComponent.h"
#include "model/CommandQueueTransaction.h"
#include "model/ExecutionContext.h"
#include "model/Model.h"
#include "model/ProgressProviderRegistration.h"

#include <functional>
#include <memory>
#include <utility>

namespace gui
{
class ProgressWindow;
}

namespace remote
{
// The setting in which a unit operation runs with visible progress: a progress component with
// one bar per category name, which becomes the model's progress provider while the context is
// active, shown in a modal progress window unless the options ask for none.
//
// A launch creates the command, queues it and the context, and finishes the context when the
// command has ended, after the completion handler has run (so a box the handler opens is shown
// above the progress window):
//
//     auto context = std::make_unique<remote::ModalExecutionContext>(model, remote::progress::overallOnly());
//     remote::ModalExecutionContext::execute<MovePresetsCommand>(
//         std::move(context), {"Moving presets", page}, remote::failureBox<MovePresetsCommand>(model, section),
//         moves);
//
// Message thread only.
class ModalExecutionContext : public model::ExecutionContext
{
public:
    // The picture folder of the progress window.
    static constexpr const char* windowResourceFolder = "ui/default/dialogs/common";

    template <typename C> using CompletionHandler = std::function<void(const C&)>;

    ModalExecutionContext(model::Model& model, const juce::StringArray& progressCategories);
    ~ModalExecutionContext() override;

    void activate() override;
    void finish() override;

    gui::ProgressComponent& getProgressComponent() { return progressComponent; }
    // The window while it is shown; null without one.
    gui::ProgressWindow* getWindow() const;

    // Launches one command C, built from the arguments, in the context (which must not have been
    // pushed on a model yet; one launch per context). The options are copied into the context.
    // The transaction is opened before the context is active, so the command is queued against
    // the provider current at the call. When the command ends (done, failed or cancelled), the
    // handler (may be empty) gets it and the context finishes.
    template <typename C, typename... Args>
    static void execute(std::unique_ptr<ModalExecutionContext> context, const model::ExecutionContextOptions& options,
                        CompletionHandler<C> handler, Args&&... args)
    {
        // The command is built inside the launch's transaction, so what its constructor does to
        // the model is bound to the provider current at the call.
        start<C>(std::move(context), options, std::move(handler),
                 [&] { return std::make_unique<C>(std::forward<Args>(args)...); });
    }

    // The same for a command the caller has built (and set up beyond its constructor).
    template <typename C>
    static void launch(std::unique_ptr<ModalExecutionContext> context, const model::ExecutionContextOptions& options,
                       CompletionHandler<C> handler, std::unique_ptr<C> command)
    {
        jassert(command != nullptr);
        start<C>(std::move(context), options, std::move(handler), [&] { return std::move(command); });
    }

private:
    template <typename C, typename MakeCommand>
    static void start(std::unique_ptr<ModalExecutionContext> context, const model::ExecutionContextOptions& options,
                      CompletionHandler<C> handler, MakeCommand&& makeCommand)
    {
        jassert(context != nullptr && !context->launched);
        auto& model = *context->getModel();
        context->options = std::make_unique<model::ExecutionContextOptions>(options);
        context->launched = true;
        auto transaction = model.beginTransaction();
        auto* self = context.get();
        self->getCompletionObserver().setCallback(
            [self, handler = std::move(handler)](const model::CommandExecutionEvent& event)
            {
                // A command announces its end once; a second announcement must not finish the
                // context again.
                if (self->completed)
                    return;
                self->completed = true;
                if (handler)
                    if (const auto* finished = dynamic_cast<const C*>(event.command))
                        handler(*finished);
                self->finish();
            });
        transaction->push(makeCommand(), &self->getCompletionObserver());
        model.pushExecutionContext(std::move(context));
        transaction.reset();
    }

    gui::ProgressComponent progressComponent;
    std::unique_ptr<model::ProgressProviderRegistration> registration;
    juce::Component::SafePointer<juce::Component> window;
    bool launched = false;
    bool completed = false;
    bool finished = false;
};

// Makes the contexts of one model: a fixed one, or the model in use of a unit session.
class ModalExecutionContextFactory
{
public:
    explicit ModalExecutionContextFactory(model::Model& model) : fixedModel(&model) {}
    virtual ~ModalExecutionContextFactory() = default;

    // A new context on the model, the caller's until it is launched; null while there is no
    // model.
    std::unique_ptr<ModalExecutionContext> create(const juce::StringArray& progressCategories) const
    {
        auto* model = getContextModel();
        return model != nullptr ? std::make_unique<ModalExecutionContext>(*model, progressCategories) : nullptr;
    }

protected:
    ModalExecutionContextFactory() = default;
    virtual model::Model* getContextModel() const { return fixedModel; }

private:
    model::Model* fixedModel = nullptr;
};
} // namespace remote
