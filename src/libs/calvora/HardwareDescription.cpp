/*
 * Checks two conditions for support: a supported type and present tables.
 */
#include "calvora/HardwareDescription.h"

#include "calvora/UnitCatalogue.h"

namespace calvora
{
bool HardwareDescription::isSupported() const
{
    return UnitCatalogue::isSupportedType(type) && hasIndexTables();
}
} // namespace calvora
