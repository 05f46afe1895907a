#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// The editor's style of JUCE's standard controls: a dark scheme with a purple accent,
// white text editors with purple outlines, the resource font for alert boxes, pictures for
// tick boxes and small framed tooltips beside the pointer.
class SarnetLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 accentColour = 0xff746192;
    static constexpr const char* fontName = "futura_lt_medium.ttf";

    SarnetLookAndFeel();
    ~SarnetLookAndFeel() override;

    const juce::String& getResourceFolder() const { return resourceFolder; }
    void setResourceFolder(const juce::String& folder) { resourceFolder = folder; }
    // Always folder + "/" + name, also for an empty folder.
    juce::String getResourcePath(const juce::String& name) const { return resourceFolder + "/" + name; }

    int getDefaultScrollbarWidth() override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getPopupMenuFont() override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // The typeface of the resource font file, or the default one when the file gives none.
    static juce::Font loadResourceFont(float pointHeight);

private:
    juce::String resourceFolder;
    juce::Font titleFont;
    juce::Font messageFont;
};
} // namespace gui
