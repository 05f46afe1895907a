#pragma once

namespace gui
{
// A widget that changes an int value.
class IntValueModifier
{
public:
    virtual ~IntValueModifier() = default;
    virtual int getValue() const = 0;
};

// Published by a widget through its own subject when the user changed its value.
struct IntValueModifiedEvent
{
    IntValueModifier* modifier = nullptr;
};
} // namespace gui
