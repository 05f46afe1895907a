#pragma once

#include "gui/SarnetLookAndFeel.h"

#include <memory>

namespace gui
{
// The process-wide holder of the editor's one look and feel and of the font widgets use for
// their own text. Created on first use; deleted when JUCE shuts down. Message thread only.
class Theme : private juce::DeletedAtShutdown
{
public:
    static constexpr const char* defaultResourceFolder = "ui/default";

    static Theme& getInstance();

    SarnetLookAndFeel& getLookAndFeel() { return *lookAndFeel; }
    juce::Font getFont() const { return font; }
    juce::Colour getAccentColour() const { return juce::Colour(SarnetLookAndFeel::accentColour); }
    void setResourceFolder(const juce::String& folder) { lookAndFeel->setResourceFolder(folder); }

private:
    Theme();
    ~Theme() override;

    std::unique_ptr<SarnetLookAndFeel> lookAndFeel;
    juce::Font font;
};
} // namespace gui
