#include "calvoramodel/ChangeParameterValue.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/ParameterChangeManager.h"

namespace calvoramodel
{
ChangeParameterValue::ChangeParameterValue(ParameterChangeManager& m, IntParameter& p, int v)
    : manager(m), parameter(&p), parameterIdentity(&p), value(v)
{
}

model::Command::Status ChangeParameterValue::execute(model::Model*, common::ProgressBarProvider*)
{
    auto* target = parameter.get();
    if (target == nullptr)
        return done();

    // Both flags are cleared however the step is left.
    struct ApplyingReport
    {
        ParameterChangeManager& manager;
        IntParameter& parameter;
        const bool wasIgnoring = manager.isIgnoring();
        ApplyingReport(ParameterChangeManager& m, IntParameter& p) : manager(m), parameter(p)
        {
            manager.setIgnoring(true);
            parameter.setApplyingReport(true);
        }
        ~ApplyingReport()
        {
            parameter.setApplyingReport(false);
            manager.setIgnoring(wasIgnoring);
        }
    } applying(manager, *target);

    // A change of the user's that is still on its way to the unit is newer than this report:
    // the report only settles the echo it may be.
    if (manager.isAwaitingSend(target->getTableKind(), target->getUnitIndex()))
        target->consumeEcho(value);
    else
        target->setValue(value);
    return done();
}

bool ChangeParameterValue::supersedes(const model::Command& front) const
{
    auto* other = dynamic_cast<const ChangeParameterValue*>(&front);
    return other != nullptr && other->parameterIdentity == parameterIdentity;
}
} // namespace calvoramodel
