#pragma once

#include "model/Command.h"

#include <juce_core/juce_core.h>

namespace calvora
{
class Calvora;
}

namespace calvoramodel
{
class IntParameter;

// Sends the value a parameter holds when the command runs to the unit, as a parameter or a
// setup value by the parameter's table kind, through the unit's synchronous slot (the message
// thread waits until the unit's loop has written it). One step; never pending. The value is
// noted as expected first, so that its echo is recognised.
//
// A value outside one byte (or outside the parameter's range) fails the command and nothing is
// written: the unit takes a single byte, and a wrapped value would set something else. A value
// sent already whose echo is still awaited is not sent again; a failed write is not expected.
class SendParameterValueToCalvora : public model::Command
{
public:
    static constexpr int timeoutMs = 1000;

    SendParameterValueToCalvora(calvora::Calvora& unit, IntParameter& parameter);

    Status execute(model::Model* model, common::ProgressBarProvider* progress) override;
    // A queued send for the same unit parameter (same table kind and index) is obsolete.
    bool supersedes(const model::Command& front) const override;

    // Null once the parameter is gone.
    IntParameter* getParameter() const { return parameter.get(); }
    int getTableKind() const { return tableKind; }
    int getUnitIndex() const { return unitIndex; }

private:
    calvora::Calvora& unit;
    juce::WeakReference<IntParameter> parameter;
    // Kept apart from the parameter, so that supersedes does not depend on it being alive.
    int tableKind;
    int unitIndex;
};
} // namespace calvoramodel
