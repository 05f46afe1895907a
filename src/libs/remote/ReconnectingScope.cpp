/*
 * Sets a unit's reconnecting mark for a scope's lifetime.
 */
#include "remote/ReconnectingScope.h"

#include "calvora/Calvora.h"

namespace remote
{
ReconnectingScope::ReconnectingScope(calvora::Calvora& u) : unit(&u)
{
    unit->setReconnecting(true);
}

ReconnectingScope::~ReconnectingScope()
{
    release();
}

void ReconnectingScope::release()
{
    auto* const held = unit;
    // Cleared before the call, so a nested release finds null.
    unit = nullptr;
    if (held != nullptr)
        held->setReconnecting(false);
}
} // namespace remote
