#pragma once

namespace bench
{
// Prints the figures of the filtering passes; returns the number of goals missed.
int benchmarkCabinetFiltering();
} // namespace bench
