/*
 * Builds the fader's table of levels and converts between levels, table indexes and positions from
 * 0 to 1. Positions are spread evenly over the entries rather than over decibels, so finely
 * stepped ranges take up more of the travel: 0 dB is entry 148 of 0 to 178, at about 0.83.
 */
#include "KivoModel/LevelScale.h"

#include <algorithm>
#include <cmath>

namespace
{
// The five runs give 14 + 10 + 40 + 60 + 55 = 179 entries. They must stay in ascending order,
// because nearestIndex searches the table by halving.
juce::Array<double> makeFaderScale()
{
    juce::Array<double> s;
    for (int i = 0; i < 14; ++i)
        s.add(-128.0 + 6.0 * i); // -128 .. -50
    for (int v = -49; v <= -40; ++v)
        s.add((double) v);
    for (int i = 0; i < 40; ++i)
        s.add(-39.5 + 0.5 * i); // -39.5 .. -20
    for (int i = 0; i < 60; ++i)
        s.add(-19.75 + 0.25 * i); // -19.75 .. -5
    // Tenths are divided, not accumulated, so each is the double nearest to its decimal value.
    for (int tenths = -48; tenths <= 60; tenths += 2)
        s.add(tenths / 10.0);
    return s;
}
} // namespace

const juce::Array<double>& getFaderScale()
{
    static const juce::Array<double> scale = makeFaderScale();
    return scale;
}

namespace LevelScale
{
int indexAtProportion(int numEntries, double proportion)
{
    if (numEntries <= 0)
        return -1;
    if (!(proportion > 0.0)) // NaN included
        return 0;
    if (proportion >= 1.0)
        return numEntries - 1;
    const double x = (numEntries - 1) * proportion;
    const double below = std::floor(x);
    const double fraction = x - below;
    auto index = (int) below;
    // With 4 entries, position 0.5 gives 1.5 and goes up to 2; with 6 entries it gives 2.5 and
    // stays at 2.
    if (fraction > 0.5 || (fraction == 0.5 && index % 2 != 0))
        ++index;
    return std::clamp(index, 0, numEntries - 1);
}

int nearestIndex(const juce::Array<double>& table, double level)
{
    const int n = table.size();
    if (n == 0)
        return -1;
    if (std::isnan(level))
        return 0;
    const auto* begin = table.begin();
    // Finds the first entry not below the level. For -19.9 that is -19.75; the distances are 0.15
    // up and 0.1 down, so -20 is chosen.
    const auto upper = (int) (std::lower_bound(begin, begin + n, level) - begin);
    if (upper == 0)
        return 0;
    if (upper == n)
        return n - 1;
    const double toLower = level - table.getUnchecked(upper - 1);
    const double toUpper = table.getUnchecked(upper) - level;
    return toUpper < toLower ? upper : upper - 1;
}

double levelAtProportion(const juce::Array<double>& table, double proportion)
{
    const int index = indexAtProportion(table.size(), proportion);
    return index < 0 ? 0.0 : table.getUnchecked(index);
}

double proportionOfLevel(const juce::Array<double>& table, double level)
{
    if (table.size() < 2)
        return 0.0;
    return nearestIndex(table, level) / (double) (table.size() - 1);
}
} // namespace LevelScale
