#pragma once

namespace calvoramodel
{
class IntParameter;

// How a changed parameter reaches the unit: sent at once, or throttled for a slow link.
class ParameterValueToCalvoraStrategy
{
public:
    virtual ~ParameterValueToCalvoraStrategy() = default;

    // A widget or a command changed the parameter's value.
    virtual void onParameterChanged(IntParameter& parameter) = 0;
    // The unit reported a value of its own for {table kind, unit index}: what the unit holds now.
    virtual void onValueReported(int tableKind, int unitIndex, int value) {}
    // Drops everything kept about parameters (their tree is being replaced).
    virtual void reset() {}
};
} // namespace calvoramodel
