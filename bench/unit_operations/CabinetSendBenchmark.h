#pragma once

// Sends one cabinet to a simulated unit as the cabinet send does (its full record prepared on the
// background task, polled from the message thread, then written into bank 0), at once and at the
// pace of a full-speed link, and prints the times against the link's bound and the longest step
// the command took on the message thread; non-zero when the send fails.
int benchmarkCabinetSend();
