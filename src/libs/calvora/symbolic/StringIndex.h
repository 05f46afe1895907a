#pragma once

namespace calvora::symbolic
{
// Symbolic indexes of the unit's text values.
enum StringIndex
{
    FILENAME0 = 0,
    FILENAME1,
    PRESET_NAME,
    STRING_COUNT // number of text indexes, not a value
};
} // namespace calvora::symbolic
