// The text commands of the control socket and `uacsimctl`: one line in, an answer out that
// begins with "ok" or "error: ".
#pragma once

#include <string>

namespace uacsim
{

std::string runCommand(const std::string& line);
std::string commandHelp();

} // namespace uacsim
