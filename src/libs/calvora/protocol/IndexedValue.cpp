/*
 * Translates between symbolic parameter indices and the index and value bytes of reports, and
 * gathers single values until a wanted number is complete.
 */
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
std::optional<int> IndexedValue::wireIndexOf(const symbolic::IndexTable* table, int symbolicIndex)
{
    return table != nullptr ? table->wireOf(symbolicIndex) : std::nullopt;
}

void IndexedValue::appendPayload(std::vector<std::uint8_t>& report, int wireIndex, int value)
{
    report.push_back((std::uint8_t) wireIndex);
    // Only the low eight bits are sent: 300 goes out as 44 and -1 as 255.
    report.push_back((std::uint8_t)(value & 0xFF));
}

std::optional<std::pair<int, int>> IndexedValue::read(const symbolic::IndexTable* table, const std::uint8_t* report)
{
    if (table == nullptr)
        return std::nullopt;
    if (const auto index = table->symbolicOf(report[1]))
        return std::make_pair(*index, (int) report[2]);
    return std::nullopt;
}

bool IndexedValue::gather(const symbolic::IndexTable* table, int count, const std::uint8_t* report,
                          std::map<int, int>& gathered, std::unique_ptr<std::map<int, int>>& result)
{
    // A repeated index keeps its first value and does not count again: with count 2, reports for
    // A, A and B complete on the third.
    if (const auto value = read(table, report))
        gathered.emplace(value->first, value->second);
    if ((int) gathered.size() != count)
        return false;
    // The result is a copy, made only at the full count; until then the caller's pointer is left
    // as it was.
    result = std::make_unique<std::map<int, int>>(gathered);
    return true;
}
} // namespace calvora::protocol
