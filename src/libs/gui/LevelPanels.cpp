/*
 * Three panels assembled in their constructors alone: each puts down its background picture,
 * places its controls on it at fixed pixel positions, and takes the picture's size. The parameter
 * set and folder are handed on to the level bar graph.
 */
#include "gui/LevelPanels.h"

#include "gui/BackgroundImage.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/LevelBarGraph.h"

namespace gui
{
using frontpanel::addBound;

MasterVolume::MasterVolume(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    // Added before the controls so that they lie on top of it; its pointer is kept for the size at
    // the end.
    auto* background = addChild<BackgroundImage>(0, 0, getResourcePath("background.png"));
    addChild<LevelBarGraph>(45, 47, set, folder);
    addBound<IntParameterMultiStateKnob>(*this, "setup-mute", 30, 265, folder, frontpanel::muteStates(),
                                         frontpanel::muteHovers());
    addBound<IntParameterFader>(*this, "setup-level", 28, 310, getResourcePath("purple_fader_66x307.png"));
    setSize(background->getWidth(), background->getHeight());
}

PresetLevel::PresetLevel(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    auto* background = addChild<BackgroundImage>(0, 0, getResourcePath("background.png"));
    addBound<IntParameterFader>(*this, "preset-level", 28, 310, getResourcePath("fader_66x307.png"));
    setSize(background->getWidth(), background->getHeight());
}

MonoInputMonitor::MonoInputMonitor(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder)
{
    auto* background = addChild<BackgroundImage>(0, 0, getResourcePath("mono_input_monitor.png"));
    addChild<LevelBarGraph>(22, 45, set, folder);
    // The size comes from the picture, not from the children, so moving the graph leaves the
    // panel's bounds alone.
    setSize(background->getWidth(), background->getHeight());
}
} // namespace gui
