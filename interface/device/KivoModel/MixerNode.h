#pragma once

#include "KivoModel/ListenerArray.h"

#include <juce_core/juce_core.h>

#include <functional>

// The send of one mixer input into one mix: its level and pan. The owning channel turns them into
// a left and a right gain and writes those to the device through the setter callback.
class MixerNode
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void propertyChanged(MixerNode* node, int property, const juce::var& value) = 0;
    };

    enum Property
    {
        levelProperty = 0,
        panProperty = 1
    };

    static constexpr double minLevel = -128.0;
    static constexpr double maxLevel = 6.0;

    // Writes the node's gains to the device; false when the device refused them.
    using SetterCallback = std::function<bool()>;

    MixerNode() = default;
    MixerNode(const MixerNode&) = delete;
    MixerNode& operator=(const MixerNode&) = delete;

    void setSetterCallback(SetterCallback callback) { setter = std::move(callback); }

    // Limit to -128..+6 dB / 0..1, write, notify. Every call writes (no change test); a write the
    // device refuses keeps the old value, which is then sent to the listeners instead.
    void setLevel(double decibels);
    void setPan(double pan);

    double getLevel() const { return level; }
    double getPan() const { return pan; }

    // The left and right gains in dB from level and pan: unity at its own side, silence at the
    // far side and -6 dB in the centre, plus the level, limited to -128..+6 dB.
    void computeGains(double& leftDecibels, double& rightDecibels) const;

    // Adds the listener and tells it the level and the pan.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void apply(double& member, double value, int property);

    double level = minLevel;
    double pan = 0.5;
    SetterCallback setter;
    ListenerArray<Listener> listeners;
};
