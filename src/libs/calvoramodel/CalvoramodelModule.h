#pragma once

namespace calvoramodel
{
// Once-only initialisation of this library: the libraries it needs, in order. Safe to call any
// number of times, on the message thread. The unit binding's parameter types are registered by
// each ModelBuilder in its own factory, so nothing process-wide is added here.
void initializeModule();
} // namespace calvoramodel
