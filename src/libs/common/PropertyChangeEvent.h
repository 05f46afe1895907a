#pragma once

namespace common
{
class Property;

// Raised on a property set when one of its properties changed.
struct PropertyChangeEvent
{
    Property* property = nullptr;
};
} // namespace common
