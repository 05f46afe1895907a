#pragma once

namespace common
{
// Lets the user choose the impulse-response and presets folders. The application shell
// implements it with its folder choosers and registers it as the service
// "common::RuntimeEnvironmentEditor"; the choice reaches common::RuntimeEnvironment through
// its setters.
class RuntimeEnvironmentEditor
{
public:
    virtual ~RuntimeEnvironmentEditor() = default;
    virtual void editImpulsesDirectory() = 0;
    virtual void editPresetsDirectory() = 0;
};
} // namespace common
