#pragma once

namespace calvora
{
// A status record that a unit reported: code, value and level (0 undefined, 1 info, 2 warning,
// 3 error).
struct StatusInformationEvent
{
    int code = 0;
    int value = 0;
    int level = 0;
};
} // namespace calvora
