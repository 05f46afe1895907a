#include "model/ExecutionContext.h"

#include "model/Model.h"

#include "common/Logger.h"

#include <juce_events/juce_events.h>

namespace model
{
ExecutionContext::ExecutionContext(Model& m, juce::StringArray categories)
    : model(&m), progressCategories(std::move(categories))
{
}

ExecutionContext::~ExecutionContext() = default;

void ExecutionContext::finish()
{
    if (activationCount > 0)
        --activationCount;
    model->clearCurrentProgressProvider();
    auto self = model->releaseExecutionContext(*this);
    if (self == nullptr)
    {
        VQ_LOG_WARNING("Finishing an execution context that the model does not hold");
        return;
    }
    // Deleted from the message queue, after whoever called finish has returned. Should posting
    // fail, the dropped call deletes the context at once; nothing here touches it afterwards.
    std::shared_ptr<ExecutionContext> holder(std::move(self));
    juce::MessageManager::callAsync([holder]() mutable { holder.reset(); });
}
} // namespace model
