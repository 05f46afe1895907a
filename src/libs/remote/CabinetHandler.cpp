#include "remote/CabinetHandler.h"

namespace remote
{
CabinetHandler::CabinetHandler(UnitSession& s, ecosystem::DefaultCabinetLibrary& l) : session(s), library(l) {}

CabinetHandler::~CabinetHandler() = default;
} // namespace remote
