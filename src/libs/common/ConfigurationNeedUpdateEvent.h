#pragma once

namespace common
{
class Configuration;

// Raised before a configuration is copied out for saving, so that its users first write
// their current state into their sections.
struct ConfigurationNeedUpdateEvent
{
    Configuration* configuration = nullptr;
};
} // namespace common
