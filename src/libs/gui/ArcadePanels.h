#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class IntParameterFader;
class IntParameterKnob;
class IntParameterMultiStateKnob;
class IntParameterThresholdedImage;
class SoftenedIntParameterGauge;

// The rack strips of a unit's arcade page, each built on a parameter set and a picture folder,
// with its widgets at fixed positions and bound to the set's parameters by name. A strip takes
// the size of its background.
namespace arcade
{
// The tone knob over a scale that follows it.
class ToneSelector : public ParameterSetComponent
{
public:
    ToneSelector(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The contour knob over a scale that follows it.
class Contour : public ParameterSetComponent
{
public:
    Contour(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The microphone distance: a knob and a picture of the distance that follows it.
class DistancePanel : public ParameterSetComponent
{
public:
    DistancePanel(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The power-amplifier drive with tubes that glow while it is above 0.
class PowerAmplifier : public ParameterSetComponent
{
public:
    PowerAmplifier(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The input level as a column of LEDs with a clip LED.
class InputMonitor : public ParameterSetComponent
{
public:
    InputMonitor(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The preset's output level fader.
class PresetLevel : public ParameterSetComponent
{
public:
    PresetLevel(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The plate behind the master level: its VU frame lights while the output is not muted.
class Background : public ParameterSetComponent
{
public:
    Background(model::ParameterSet* parameterSet, const juce::String& folder);
};

// The VU meter's needle and its clip LED; the LED stays dark after the panel opens until
// the clipping value next changes. Takes no clicks.
class VuMeterMovingParts : public ParameterSetComponent
{
public:
    VuMeterMovingParts(model::ParameterSet* parameterSet, const juce::String& folder);

    SoftenedIntParameterGauge* getGauge() const { return gauge; }
    IntParameterThresholdedImage* getClipLed() const { return clipLed; }

private:
    SoftenedIntParameterGauge* gauge = nullptr;
    IntParameterThresholdedImage* clipLed = nullptr;
};

// The master level: the plate, the VU meter, the mute switch and the level fader.
class MasterLevel : public ParameterSetComponent
{
public:
    MasterLevel(model::ParameterSet* parameterSet, const juce::String& folder);

    void paint(juce::Graphics&) override {}
};
} // namespace arcade
} // namespace gui
