/*
 * Creates a new LegacyAPI on each call and hands its ownership over.
 */
#include "ecosystem/LegacyApiProvider.h"

#include "ecosystem/LegacyAPI.h"

namespace ecosystem
{
std::unique_ptr<SarnetWebService> LegacyApiProvider::createWebService()
{
    return std::make_unique<LegacyAPI>();
}
} // namespace ecosystem
