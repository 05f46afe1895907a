#pragma once

#include "gui/ParameterSetComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vq
{
// What the three mode pages of a unit window (simulation, arcade, user IR) share: where the
// unit's front panel goes and which part of the page is left beside it, and the lookup of the
// unit's parameters that logs a missing one, so that a page leaves out what it cannot bind.
namespace modepage
{
// The feature that moves the front panel to the right of the page.
constexpr const char* flightCasePositionFeature = "FlightCasePosition";
// How far the panel goes beyond the page's right edge when placed on the right.
constexpr int rightOverhang = 236;
// The size of a mode page, which its room picture also has.
constexpr int pageWidth = 2412;
constexpr int pageHeight = 1357;

// Whether the feature's value is "right", in any letter case.
bool isFlightCaseOnTheRight();

// Places the front panel at its own size in the page: at the page's bottom-left corner, or,
// with the feature set to "right", at its bottom-right corner and then further right. Returns
// the part of the page beside it, as high as the page, where the page's own components go.
juce::Rectangle<int> placeFlightCase(const juce::Component& page, juce::Component& flightCase);

// The integer parameter the path names from the page's set; null, with an error logged, when
// it is missing.
model::NumericalParameter<int>* findIntParameter(const gui::ParameterSetComponent& page, const juce::String& path);
// The parameter set the path names; null, with an error logged, when it is missing.
model::ParameterSet* findParameterSet(const gui::ParameterSetComponent& page, const juce::String& path);
} // namespace modepage
} // namespace vq
