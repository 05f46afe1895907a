/*
 * Holds the out-of-line definition of the abstract service's virtual destructor.
 */
#include "ecosystem/SarnetWebService.h"

namespace ecosystem
{
SarnetWebService::~SarnetWebService() = default;
} // namespace ecosystem
