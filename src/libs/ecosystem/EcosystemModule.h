#pragma once

namespace ecosystem
{
// Once-only initialisation of this library: first the libraries it needs, then its own
// registrations. Safe to call any number of times, on the message thread.
void initializeModule();
} // namespace ecosystem
