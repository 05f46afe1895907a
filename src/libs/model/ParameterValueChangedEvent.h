#pragma once

namespace model
{
class Parameter;

// Raised by a parameter, on the message thread, each time its value changes.
struct ParameterValueChangedEvent
{
    Parameter* parameter = nullptr;
};
} // namespace model
