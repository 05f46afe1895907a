/*
 * Turns one send's level and pan into a left and a right gain. A setter limits its value and
 * passes it to apply, which stores it, has the callback write to the device and then tells the
 * listeners what was kept. The callback takes no arguments, so it depends on the node already
 * holding the new value.
 */
#include "KivoModel/MixerNode.h"

#include <cmath>

namespace
{
double gainToDecibels(float gain)
{
    // The logarithm of 0 is minus infinity, so silence is mapped to the floor by hand.
    if (gain <= 0.0f)
        return MixerNode::minLevel;
    return juce::jmax(20.0 * std::log10((double) gain), MixerNode::minLevel);
}
} // namespace

void MixerNode::setLevel(double decibels)
{
    apply(level, juce::jlimit(minLevel, maxLevel, decibels), levelProperty);
}

void MixerNode::setPan(double newPan)
{
    apply(pan, juce::jlimit(0.0, 1.0, newPan), panProperty);
}

void MixerNode::apply(double& member, double value, int property)
{
    // The old value is kept for the way back, because the new one must be in place before the
    // setter runs. With no setter installed the value simply stays.
    const double old = member;
    member = value;
    if (setter && !setter())
        member = old;
    const juce::var stored(member);
    listeners.call([&](Listener& l) { l.propertyChanged(this, property, stored); });
}

void MixerNode::computeGains(double& leftDecibels, double& rightDecibels) const
{
    // The curve is defined in single precision: g = 10^-0.3 (-6 dB) in the centre.
    const float g = std::pow(10.0f, -0.3f);
    // k bends the curve so that the centre hits g: g is about 0.5012 and k about -0.0047, and p =
    // 0.5 gives 0.5 - k/4 = 0.5012. At p = 1 the right gain is exactly 1, at p = 0 it is 0.
    const float k = 2.0f - 4.0f * g;
    const auto p = (float) pan;
    const float q = 1.0f - p;
    const float right = (k * p + 1.0f - k) * p;
    const float left = (k * q + 1.0f - k) * q;
    leftDecibels = juce::jlimit(minLevel, maxLevel, gainToDecibels(left) + level);
    rightDecibels = juce::jlimit(minLevel, maxLevel, gainToDecibels(right) + level);
}

void MixerNode::addListener(Listener* listener)
{
    if (!listeners.add(listener))
        return;
    listener->propertyChanged(this, levelProperty, level);
    listener->propertyChanged(this, panProperty, pan);
}

void MixerNode::removeListener(Listener* listener)
{
    listeners.remove(listener);
}
