#pragma once

#include <juce_core/juce_core.h>

// The fader scale: the 179 levels in dB, ascending from -128 (silence) to +6, that the channel
// faders step through: coarse far below unity gain, fine near it. Built on first use, never
// changed, valid for the whole process.
const juce::Array<double>& getFaderScale();

// Positions on a table of levels, spaced evenly over its entries (0 the first entry, 1 the
// last). Every look-up stays inside the table, whatever the value asked for.
namespace LevelScale
{
// The index of the entry at a position: round((n - 1) x position), half-way rounding to the
// even index; positions outside 0..1 (and NaN) take the nearer end. -1 for an empty table.
int indexAtProportion(int numEntries, double proportion);

// The index of the entry nearest to a level (the lower one when the level lies exactly half-way);
// levels below the first or above the last entry take that end; NaN counts as silence (the first
// entry). -1 for an empty table.
int nearestIndex(const juce::Array<double>& table, double level);

// The level at a position, or 0.0 for an empty table.
double levelAtProportion(const juce::Array<double>& table, double proportion);

// The position of the entry nearest to a level, or 0.0 for a table of fewer than two entries.
double proportionOfLevel(const juce::Array<double>& table, double level);
} // namespace LevelScale
