#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
// The level panels of the simulation and user-IR pages, each on a parameter set and a
// picture folder, taking the size of its background.

// The master volume: a level bar graph, the mute switch and the master fader.
class MasterVolume : public ParameterSetComponent
{
public:
    MasterVolume(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The preset's level fader.
class PresetLevel : public ParameterSetComponent
{
public:
    PresetLevel(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The input level as a level bar graph.
class MonoInputMonitor : public ParameterSetComponent
{
public:
    MonoInputMonitor(model::ParameterSet* parameterSet, const juce::String& folder);
};
} // namespace gui
