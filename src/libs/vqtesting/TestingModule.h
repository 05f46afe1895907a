#pragma once

namespace testing
{
// Once-only initialisation of this library: first the libraries it needs. Safe to call any
// number of times, on the message thread.
void initializeModule();
} // namespace testing
