/*
 * Tests a cabinet's status for being ready and its location for being defined, independently of
 * each other.
 */
#include "ecosystemgui/CabinetHandler.h"

#include "ecosystem/Cabinet.h"

namespace ecosystemgui
{
bool CabinetHandler::isReady(const ecosystem::Cabinet& cabinet)
{
    return cabinet.getStatus() == ecosystem::Cabinet::Ready;
}

bool CabinetHandler::isLocated(const ecosystem::Cabinet& cabinet)
{
    return cabinet.getLocation() != ecosystem::Cabinet::UndefinedLocation;
}
} // namespace ecosystemgui
