#include "calvoramodel/SendParameterValueToCalvora.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/SetSetupCommand.h"

namespace calvoramodel
{
namespace
{
constexpr int byteMinimum = 0;
constexpr int byteMaximum = 255;

// Why a value cannot be sent as it is; empty when it can.
juce::String checkValue(const IntParameter& parameter, int value)
{
    const auto what = "value " + juce::String(value) + " of parameter \"" + parameter.getName() + "\"";
    if (value < byteMinimum || value > byteMaximum)
        return what + " is outside the unit's range " + juce::String(byteMinimum) + " to " + juce::String(byteMaximum);
    if (parameter.hasRange() && (value < parameter.getMin() || value > parameter.getMax()))
        return what + " is outside its range " + juce::String(parameter.getMin()) + " to " +
               juce::String(parameter.getMax());
    return {};
}
} // namespace

SendParameterValueToCalvora::SendParameterValueToCalvora(calvora::Calvora& calvora, IntParameter& p)
    : unit(calvora), parameter(&p), tableKind(p.getTableKind()), unitIndex(p.getUnitIndex())
{
}

model::Command::Status SendParameterValueToCalvora::execute(model::Model* model, common::ProgressBarProvider*)
{
    // From here on the unit gets the parameter's value (or learns nothing, when it fails): reports
    // apply again, and the echo of this send is expected.
    if (auto* unitModel = dynamic_cast<Model*>(model))
        unitModel->getChangeManager().clearAwaitingSend(tableKind, unitIndex);

    auto* target = parameter.get();
    if (target == nullptr || (tableKind != IntParameter::parameterTable && tableKind != IntParameter::setupTable))
        return done();

    const juce::String failurePrefix = tableKind == IntParameter::parameterTable ? "Fail to send parameter to calvora"
                                                                                 : "Fail to send setup to calvora";
    const int value = target->getValue();
    const auto refusal = checkValue(*target, value);
    if (refusal.isNotEmpty())
        return failed(failurePrefix + ": " + refusal);

    // Sent already and on its way: a burst whose sends queue up behind other commands (they
    // replace each other only at the front of the queue) would write the same value again.
    const auto& expected = target->getExpectedValues();
    if (!expected.empty() && expected.back() == value)
        return done();

    target->expectValue(value);
    std::unique_ptr<calvora::protocol::OutgoingMessage> message;
    if (tableKind == IntParameter::parameterTable)
        message = std::make_unique<calvora::protocol::SetParameterCommand>(unitIndex, value);
    else
        message = std::make_unique<calvora::protocol::SetSetupCommand>(unitIndex, value);

    unit.execute(*message, timeoutMs);
    if (message->isFailed())
    {
        // Nothing reached the unit, so no echo will come.
        target->withdrawLastExpectedValue();
        return failed(failurePrefix + message->getErrorMessage());
    }
    return done();
}

bool SendParameterValueToCalvora::supersedes(const model::Command& front) const
{
    auto* other = dynamic_cast<const SendParameterValueToCalvora*>(&front);
    return other != nullptr && other->tableKind == tableKind && other->unitIndex == unitIndex;
}
} // namespace calvoramodel
