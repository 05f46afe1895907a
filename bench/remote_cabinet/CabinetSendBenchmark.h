#pragma once

namespace bench
{
// Prints the figures of a send of many cabinets; returns the number of goals missed, or -1 when
// the send failed.
int benchmarkCabinetsSend(int cabinetCount);
} // namespace bench
