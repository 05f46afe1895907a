#include "remote/CalvoraUserIRHandler.h"

namespace remote
{
CalvoraUserIRHandler::CalvoraUserIRHandler(UnitSession& s) : session(s) {}

CalvoraUserIRHandler::~CalvoraUserIRHandler() = default;
} // namespace remote
