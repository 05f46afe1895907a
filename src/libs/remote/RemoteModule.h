#pragma once

namespace remote
{
// Once-only initialisation of this library: first the libraries it needs, then its own
// registrations. Safe to call any number of times, on the message thread.
void initializeModule();
} // namespace remote
