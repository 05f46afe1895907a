#pragma once

namespace calvora
{
class PresetManager;

// The unit's preset list or its star preset's name changed, as a whole or by a report.
struct PresetsChangedEvent
{
    PresetManager* manager = nullptr;
};
} // namespace calvora
