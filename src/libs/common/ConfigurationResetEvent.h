#pragma once

namespace common
{
class Configuration;

// Raised after a configuration was (re)loaded, so that its users read their sections again.
struct ConfigurationResetEvent
{
    Configuration* configuration = nullptr;
};
} // namespace common
