#pragma once

#include "calvora/symbolic/IndexTable.h"

namespace calvora::symbolic
{
// The table variants of the unit types: A types 3 and 4, B type 7, C the partner unit (14),
// D the embedded unit (9) of sub-type 3, E the embedded unit of sub-type 4, 5 or -1.
enum class TableVariant
{
    A,
    B,
    C,
    D,
    E
};

// The four index tables of one unit-type variant. Every table is a process-wide object built on
// first use and kept until the process ends; the references stay valid for as long.
struct IndexTableSet
{
    const IndexTable& parameters;
    const IndexTable& setup;
    const IndexTable& information;
    const IndexTable& strings;

    static const IndexTableSet& forVariant(TableVariant variant);
};
} // namespace calvora::symbolic
