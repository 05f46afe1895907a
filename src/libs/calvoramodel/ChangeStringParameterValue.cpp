/*
 * Sets a reported text on its parameter in one step, with the manager's ignoring flag raised
 * around the change. The parameter is held weakly, so the command may outlive it in the queue.
 */
#include "calvoramodel/ChangeStringParameterValue.h"

#include "calvoramodel/ParameterChangeManager.h"
#include "calvoramodel/StringParameter.h"

namespace calvoramodel
{
ChangeStringParameterValue::ChangeStringParameterValue(ParameterChangeManager& m, StringParameter& p,
                                                       juce::String newText)
    : manager(m), parameter(&p), parameterIdentity(&p), text(std::move(newText))
{
}

model::Command::Status ChangeStringParameterValue::execute(model::Model*, common::ProgressBarProvider*)
{
    auto* target = parameter.get();
    // The parameter was deleted meanwhile: nothing is left to change, which counts as done, not
    // failed.
    if (target == nullptr)
        return done();

    struct Ignoring
    {
        ParameterChangeManager& manager;
        const bool wasIgnoring = manager.isIgnoring();
        explicit Ignoring(ParameterChangeManager& m) : manager(m) { manager.setIgnoring(true); }
        // Puts back the earlier state instead of false, so an enclosing scope that was already
        // ignoring stays so.
        ~Ignoring() { manager.setIgnoring(wasIgnoring); }
    } ignoring(manager);

    target->setValue(text);
    return done();
}

bool ChangeStringParameterValue::supersedes(const model::Command& front) const
{
    auto* other = dynamic_cast<const ChangeStringParameterValue*>(&front);
    return other != nullptr && other->parameterIdentity == parameterIdentity;
}
} // namespace calvoramodel
