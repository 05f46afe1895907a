/*
 * Converts between a control's pixel offset and its integer value, in both directions. The default
 * converter calculates each answer from the stored range, while the fader converter fills two
 * tables in setRange and afterwards only looks things up. Until setRange has run, the fader's
 * tables are empty and both of its directions give 0.
 */
#include "gui/ScreenOffsetValueConverters.h"

namespace gui
{
void DefaultScreenOffsetValueConverter::setRange(int newMinimum, int newMaximum, int newPixels)
{
    minimum = newMinimum;
    maximum = newMaximum;
    pixels = newPixels;
}

int DefaultScreenOffsetValueConverter::offsetToValue(int offset) const
{
    // An empty range has one value, at every offset.
    if (maximum <= minimum || pixels <= 0)
        return minimum;
    // Pixels per unit: 50 pixels for 0 to 100 give 0.5, so offset 20 becomes 40. Nothing is
    // clamped here, so offset 60 becomes 120.
    const float k = (float) pixels / float(maximum - minimum);
    return juce::roundToInt((float) offset / k + (float) minimum);
}

int DefaultScreenOffsetValueConverter::valueToOffset(int value) const
{
    if (maximum <= minimum)
        return 0;
    const float k = (float) pixels / float(maximum - minimum);
    // The difference is taken in 64 bits so that a value far from the minimum cannot overflow it.
    return juce::roundToInt(k * float((juce::int64) value - minimum));
}

void FaderScreenOffsetValueConverter::setRange(int newMinimum, int newMaximum, int newPixels)
{
    minimum = newMinimum;
    maximum = newMaximum;
    pixels = newPixels;
    offsetToValueMap.clear();
    valueToOffsetMap.clear();
    struct Segment
    {
        int valueFrom, offsetFrom, valueTo, offsetTo;
    };
    // Filled in this order: a shared end keeps the first segment's entry.
    const Segment segments[] = {{83, 93, 107, 167}, {71, 70, 83, 93}, {59, 46, 71, 70}, {0, 0, 59, 46}};
    for (const auto& s : segments)
    {
        // Units per pixel. The first segment has 24 / 74, about 0.32, so offset 100 reads as 85
        // and value 85 goes back to offset 99: several offsets share one value.
        const float x = float(s.valueTo - s.valueFrom) / float(s.offsetTo - s.offsetFrom);
        for (int e = s.valueFrom; e <= s.valueTo; ++e)
            valueToOffsetMap.emplace(e, juce::roundToInt(double(e - s.valueFrom) / x + s.offsetFrom));
        for (int e = s.offsetFrom; e <= s.offsetTo; ++e)
            offsetToValueMap.emplace(e, juce::roundToInt(double(e - s.offsetFrom) * x + s.valueFrom));
    }
}

int FaderScreenOffsetValueConverter::lookUp(const std::map<int, int>& map, int key)
{
    if (map.empty())
        return 0;
    if (key <= map.begin()->first)
        return map.begin()->second;
    if (key >= map.rbegin()->first)
        return map.rbegin()->second;
    // The segments join without gaps, so each key between the two ends has an entry and at() does
    // not throw.
    return map.at(key);
}

int FaderScreenOffsetValueConverter::offsetToValue(int offset) const
{
    return lookUp(offsetToValueMap, offset);
}

int FaderScreenOffsetValueConverter::valueToOffset(int value) const
{
    return lookUp(valueToOffsetMap, value);
}
} // namespace gui
