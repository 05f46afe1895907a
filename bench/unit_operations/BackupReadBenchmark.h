#pragma once

// Writes a backup folder of 128 presets, 64 cabinets and 8 user IRs and prints the median time of
// reading it back through the entry readers; non-zero when the folder cannot be made or reads
// back incomplete.
int benchmarkBackupRead();
