#pragma once

#include "model/CommandExecutionEvent.h"
#include "model/ExecutionContextOptions.h"

#include "common/Subject.h"

#include <functional>
#include <memory>

namespace model
{
class Model;

// The setting in which queued commands run and report progress (the modal progress window
// of the unit operations is one). A model activates its contexts one at a time, in the
// order they were pushed; the context's owner calls finish once its operation has ended,
// and the context is deleted on the message thread afterwards.
class ExecutionContext
{
public:
    // Hears the end of the operation's command; the launcher sets the callback and attaches
    // the observer to its command.
    class CompletionObserver : public common::Observer<CommandExecutionEvent>
    {
    public:
        using Callback = std::function<void(const CommandExecutionEvent&)>;
        void setCallback(Callback cb) { callback = std::move(cb); }
        void observe(const CommandExecutionEvent& event) override
        {
            if (callback)
                callback(event);
        }

    private:
        Callback callback;
    };

    ExecutionContext(Model& model, juce::StringArray progressCategories);
    virtual ~ExecutionContext();
    ExecutionContext(const ExecutionContext&) = delete;
    ExecutionContext& operator=(const ExecutionContext&) = delete;

    // Called when the context becomes the model's active one; derived contexts register
    // their progress provider and show themselves here, after the base has counted the
    // activation.
    virtual void activate() { ++activationCount; }
    // Ends the active context: the activation count is lowered, the model's current progress
    // provider is cleared, the next context is activated, and this one is deleted once the
    // current call chain returns.
    virtual void finish();

    // How many activations have not been finished yet (1 while active, 0 otherwise).
    int getActivationCount() const { return activationCount; }

    Model* getModel() const { return model; }
    ExecutionContextOptions* getOptions() const { return options.get(); }
    const juce::StringArray& getProgressCategories() const { return progressCategories; }
    CompletionObserver& getCompletionObserver() { return completionObserver; }

protected:
    std::unique_ptr<ExecutionContextOptions> options;

private:
    CompletionObserver completionObserver;
    Model* model;
    juce::StringArray progressCategories;
    int activationCount = 0;
};
} // namespace model
