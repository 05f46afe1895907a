/*
 * Resolves a name in two steps: find gives the table's wire value, which symbolicOf turns into the
 * symbolic index.
 */
#include "calvoramodel/IndexLookup.h"

namespace calvoramodel
{
std::optional<int> symbolicIndexOf(const calvora::symbolic::IndexTable* table, const juce::String& name)
{
    if (table == nullptr || name.isEmpty())
        return std::nullopt;
    const auto wire = table->find(name);
    if (!wire.has_value())
        return std::nullopt;
    return table->symbolicOf(*wire);
}
} // namespace calvoramodel
