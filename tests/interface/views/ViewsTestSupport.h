#pragma once

#include "views/KivoModernLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace viewstest
{
// Makes the modern look the default for the lifetime of the object, as the window manager
// does when the modern style is chosen; the typeface cache is cleared both ways so fonts are
// looked up through the look in force.
class ScopedModernLook
{
public:
    ScopedModernLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        juce::Typeface::clearTypefaceCache();
    }
    ~ScopedModernLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        juce::Typeface::clearTypefaceCache();
    }
    KivoModernLookAndFeel look;
};

// The component painted off screen, at its own size.
inline juce::Image paint(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// Whether two colours are the same within a small tolerance per channel (anti-aliasing, blending).
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline std::string describe(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}
} // namespace viewstest
