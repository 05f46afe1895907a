#pragma once

#include "gui/ParameterSetComponent.h"

namespace remote
{
class CabinetHandler;
class CalvoraUserIRHandler;

// STAND-INS, to be replaced by the microphone strip and the user-IR strip of the cabinet and
// IR views when those land. Each has the real strip's constructor and size: a mixer strip
// with its name, its mute switch and its level fader bound to the slot's "mute" and "level",
// so the flight case's mixer rack looks and works as it will.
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

// Stands for the user-IR strip: (the slot's set, folder, handler).
class UserIRStripStandIn : public MixerStripStandIn
{
public:
    UserIRStripStandIn(model::ParameterSet* slotSet, const juce::String& folder, CalvoraUserIRHandler* userIRHandler);
};
} // namespace remote
