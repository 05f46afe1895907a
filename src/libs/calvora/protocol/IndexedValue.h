#pragma once

#include "calvora/symbolic/IndexTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace calvora::protocol
{
// What parameters and setup values have in common on the wire: a report [mode, wire index,
// value] whose wire index one of the unit type's tables translates to and from a symbolic index.
// The setter, the query and the changed message of both kinds share these steps and differ only
// in the table and the mode.
struct IndexedValue
{
    // The wire index of a symbolic index; nothing when the unit has no such table or entry.
    static std::optional<int> wireIndexOf(const symbolic::IndexTable* table, int symbolicIndex);

    // [wire index, low byte of the value], appended after the mode byte.
    static void appendPayload(std::vector<std::uint8_t>& report, int wireIndex, int value);

    // The symbolic index and value a report [mode, wire index, value] carries; nothing when the
    // table does not know the wire index (or the unit has no table).
    static std::optional<std::pair<int, int>> read(const symbolic::IndexTable* table, const std::uint8_t* report);

    // One answer of a query for every value of a table: a repeated index keeps its first value,
    // an unknown one is ignored. Once `count` distinct values are gathered the result is made and
    // the answer is the last (true).
    static bool gather(const symbolic::IndexTable* table, int count, const std::uint8_t* report,
                       std::map<int, int>& gathered, std::unique_ptr<std::map<int, int>>& result);
};
} // namespace calvora::protocol
