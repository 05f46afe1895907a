#pragma once

#include "gui/ParameterSetComponent.h"

namespace remote
{
class CabinetHandler;

// STAND-IN, to be replaced by the microphone strip of the cabinet views when it lands. It has
// the real strip's constructor and size: a mixer strip with its name, its mute switch and its level fader bound to the
// slot's "mute" and "level", so the flight case's mixer rack looks and works as it will.
class MixerStripStandIn : public gui::ParameterSetComponent
{
public:
    MixerStripStandIn(model::ParameterSet* slotSet, const juce::String& folder, const juce::String& title);
    ~MixerStripStandIn() override;

    juce::Label& getTitle() { return title; }

private:
    juce::Label title;
};

// Stands for the microphone strip: (microphone index, the microphone's set, folder, handler).
class MicStripStandIn : public MixerStripStandIn
{
public:
    MicStripStandIn(int microphone, model::ParameterSet* microphoneSet, const juce::String& folder,
                    CabinetHandler* cabinetHandler);

    int getMicrophone() const { return microphone; }

private:
    int microphone;
};

} // namespace remote
