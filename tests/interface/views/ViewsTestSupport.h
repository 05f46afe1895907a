#pragma once

#include "views/KivoModernLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <typeinfo>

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

// What a person would see wrong in a laid-out component tree: a visible component without area
// or reaching outside its parent (the content of a scrolled view may), a fixed label whose text is
// wider than its one-line box (squeezed or cut short; names a user edits are squeezed by design). Empty when everything
// shows as laid out.
inline juce::StringArray layoutProblems(const juce::Component& parent, const juce::String& path = {})
{
    juce::StringArray problems;
    const bool scrolled = dynamic_cast<const juce::Viewport*>(parent.getParentComponent()) != nullptr;
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;
        const auto name =
            path + "/" + (child->getName().isNotEmpty() ? child->getName() : juce::String(typeid(*child).name()));
        const auto bounds = child->getBounds();
        if (bounds.isEmpty())
            problems.add(name + " has no area: " + bounds.toString());
        else if (!scrolled && !parent.getLocalBounds().contains(bounds))
            problems.add(name + " " + bounds.toString() + " reaches outside its parent " +
                         parent.getLocalBounds().toString());
        if (auto* label = dynamic_cast<const juce::Label*>(child))
        {
            const auto font = label->getLookAndFeel().getLabelFont(const_cast<juce::Label&>(*label));
            const auto box = label->getBorderSize().subtractedFrom(label->getLocalBounds());
            const auto width = font.getStringWidthFloat(label->getText());
            const bool oneLine = (float) box.getHeight() < 2.0f * font.getHeight();
            if (!label->isEditable() && oneLine && width > (float) box.getWidth() + 0.5f)
                problems.add(name + " text '" + label->getText() + "' is " + juce::String(width, 1) +
                             " px wide in a box of " + juce::String(box.getWidth()));
        }
        problems.addArray(layoutProblems(*child, name));
    }
    return problems;
}
} // namespace viewstest
