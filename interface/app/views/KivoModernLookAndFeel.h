#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The look of the modern mixer window: a dark grey palette, the embedded "T-Star Pro" family
// in three weights, and its own drawing of buttons, toggles, combo boxes, text fields, group
// frames, progress bars, tabs, faders and scroll bars. Every modern widget finds its colours
// through the colour lookup, which ends here.
class KivoModernLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // The modern view's palette, beside the framework's colour identifiers.
    enum ColourIds
    {
        knobScaleArcColourId = 0x4000001,
        buttonOffColourId = 0x2000000, // illuminated button off; toggle-button ball
        sectionBackgroundColourId = 0x2000001,
        historyMeterBackgroundColourId = 0x2000002,
        outlineColourId = 0x2000003, // outlines, rules, separators, button outline
        buttonOnColourId = 0x2000005,
        secondaryTextColourId = 0x2000006, // secondary text, off icons and off button text
        primaryTextColourId = 0x2000007,   // on button text and on icons
        faderValueColourId = 0x2000008,
        shadowColourId = 0x2000009,
        lightPanelColourId = 0x200000A, // light panel and talkback
        meterBackgroundColourId = 0x2000101,
        meterCoverColourId = 0x2000102,  // meter cover, stripes, clip lamp off
        meterTopColourId = 0x2000103,    // red; clip lamp on
        meterMiddleColourId = 0x2000104, // yellow
        meterBottomColourId = 0x2000105, // green
        stripColour0Id = 0x2000201,      // strip colours 0 to 4: white, green, blue, red, yellow
        stripColour1Id = 0x2000202,
        stripColour2Id = 0x2000203,
        stripColour3Id = 0x2000204,
        stripColour4Id = 0x2000205,
    };

    KivoModernLookAndFeel();
    ~KivoModernLookAndFeel() override;

    // Scale labels of the faders, "+6" at the top to the infinity sign at the bottom.
    const juce::StringArray& getFaderScaleLabels() const { return faderScaleLabels; }
    // The lowest label of level knobs.
    static const juce::String& getInfinityText();

    juce::Typeface::Ptr getBoldTypeface() const { return boldTypeface; }
    juce::Typeface::Ptr getMediumTypeface() const { return mediumTypeface; }
    juce::Typeface::Ptr getRegularTypeface() const { return regularTypeface; }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getTabButtonFont(juce::TabBarButton&, float height) override;
    // The tab's font, made smaller where the bar squeezed the tab below its text's width, so that
    // every line of the text fits the given length with a little room on both sides.
    juce::Font getFittedTabButtonFont(juce::TabBarButton&, float depth, float length);

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawGroupComponentOutline(juce::Graphics&, int width, int height, const juce::String& text,
                                   const juce::Justification&, juce::GroupComponent&) override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& textToShow) override;

    void drawTabButton(juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    int getTabButtonBestWidth(juce::TabBarButton&, int tabDepth) override;

    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;

    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 13; }

    void drawLevelMeter(juce::Graphics&, int width, int height, float level) override;

    // The cover of a meter over its scale, for a level and a peak from 0 to 1: everything
    // above the level is covered, the lit bar fades into the cover towards its top, and a peak
    // line two pixels thick shows the scale's colour at the peak. Style 0 is vertical, any
    // other horizontal. Nothing is drawn outside (0, 0, width, height); NaN counts as 0.
    // The cover colour is this look's, looked up by the first cover drawn and kept.
    void drawMeterCover(juce::Graphics&, int width, int height, float level, float peak,
                        const juce::ColourGradient& scaleGradient, int style);
    // The same with a given cover colour.
    static void drawMeterCover(juce::Graphics&, int width, int height, float level, float peak,
                               const juce::ColourGradient& scaleGradient, int style, juce::Colour cover);

    // The knobs: a segmented scale arc, two scale labels, a shaded body with a cap and a
    // pointer, and a value arc from the knob's zero point. Reads the component properties
    // "style" (0 pan, 1 level, 2 trim), "shadow", "chamfer" and "ptr".
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The scale labels of a knob style: low and high.
    static std::pair<juce::String, juce::String> getKnobLabels(int style);

    // Geometry of the faders, h being the fader's height less 5 pixels: the y of scale tick i
    // and the y of the cap's centre at a proportion of the travel.
    static float getFaderTickY(float h, int tickIndex)
    {
        return (h - 33.0f) - faderScalePositions[tickIndex] * (h - 66.0f);
    }
    static float getFaderCapCentreY(float h, double proportion)
    {
        return (h - 66.0f) * (float) (1.0 - proportion) + 34.0f;
    }

    // Proportions of the fader travel at which the scale labels stand, top to bottom.
    static constexpr float faderScalePositions[10] = {1.0f,   0.831f, 0.691f, 0.579f, 0.466f,
                                                      0.354f, 0.242f, 0.129f, 0.073f, 0.0f};

private:
    juce::Typeface::Ptr boldTypeface, mediumTypeface, regularTypeface;
    juce::StringArray faderScaleLabels{"+6", "0", "-5", "10", "15", "20", "30", "40", "50"};

    // Looked up once, by the first toggle button or progress bar drawn, and kept.
    std::optional<juce::Colour> toggleBallColour, toggleOutlineColour;
    std::optional<juce::Colour> progressOutlineColour, progressBarColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KivoModernLookAndFeel)
};
