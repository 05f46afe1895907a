#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The look of the classic mixer window: the framework's third look with the program's colours,
// two built-in typefaces and pictures for knobs, vertical faders, combo boxes and progress bars.
// Every picture is stored at twice its size and drawn at half its pixel size.
class KivoLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // The pictures, by index.
    enum Picture
    {
        largeKnobStrip = 0, // 101 frames
        largeKnobOverlay = 1,
        largeKnobBase = 2,
        largeKnobBaseEnabled = 3,
        shortThumbRedDisabled = 4,
        shortThumbRed = 5,
        shortThumbBlueDisabled = 6,
        shortThumbBlue = 7,
        smallKnobOverlay = 8,
        smallKnobStrip = 9, // 61 frames
        smallKnobBase = 10,
        smallKnobRingRed = 11,
        smallKnobRingBlue = 12,
        smallKnobRingPink = 13,
        thumbDisabled = 14,
        thumb = 15,
        comboBoxNormal = 16,
        comboBoxHover = 17,
        comboBoxPressed = 18,
        numPictures = 19
    };

    static constexpr int largeKnobFrames = 101;
    static constexpr int smallKnobFrames = 61;
    static const char* const markerTypefaceName; // "delarge marker pen"
    static const char* const sansTypefaceName;   // "Zurich BdEx BT"

    KivoLookAndFeel();
    ~KivoLookAndFeel() override;

    const juce::Image& getPicture(Picture index) const { return pictures[(size_t) index]; }
    // The frame of a film strip of n frames shown for the proportion p of the travel.
    static int frameFor(int frames, double proportion);
    // The part of a film strip that holds the given frame.
    static juce::Image filmFrame(const juce::Image& strip, int frames, int frame);
    // The ring drawn under an enabled small knob of that fill colour; numPictures for none.
    static Picture ringFor(juce::Colour fill);
    // The thumb drawn for a vertical slider; numPictures for none.
    static Picture thumbFor(const juce::Slider&);

    juce::Typeface::Ptr getMarkerTypeface() const { return marker; }
    juce::Typeface::Ptr getSansTypeface() const { return sans; }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowFont() override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& textToShow) override;

private:
    std::array<juce::Image, numPictures> pictures;
    juce::Typeface::Ptr marker;
    juce::Typeface::Ptr sans;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KivoLookAndFeel)
};
