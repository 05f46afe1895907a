#pragma once

#include "calvora/async/Notifier.h"

namespace calvora::async
{
// Makes the notifier of a unit; the unit owns what it returns.
class NotifierBuilder
{
public:
    virtual ~NotifierBuilder() = default;
    virtual std::unique_ptr<Notifier> build(Calvora& unit) const = 0;
};
} // namespace calvora::async
