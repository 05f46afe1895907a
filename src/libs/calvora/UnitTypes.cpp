/*
 * Defines the shared set, which matches what UnitCatalogue::isSupportedType accepts.
 */
#include "calvora/UnitTypes.h"

namespace calvora
{
const std::set<int> supportedUnitTypes{3, 4, 7, 9, 14};
} // namespace calvora
