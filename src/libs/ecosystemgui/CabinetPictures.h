#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include <juce_graphics/juce_graphics.h>

namespace ecosystemgui
{
// The cabinet's picture of the kind (ecosystem::CabinetImageKind) as the handler names it,
// rescaled to width x height for the selector and flip views; a null image when it cannot be
// loaded or the size is outside 1..4096.
juce::Image loadScaledCabinetPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind, int width,
                                     int height);
} // namespace ecosystemgui
