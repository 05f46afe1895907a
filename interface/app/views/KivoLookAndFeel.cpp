/*
 * Draws knobs, vertical faders and combo boxes from pictures that the constructor loads once, and
 * progress bars from plain shapes. Static helpers turn a slider's value, size, colour and enabled
 * state into a film frame or a picture index, with numPictures standing for "draw nothing". The
 * drawing methods then stack the chosen pictures back to front. Pictures that failed to load are
 * skipped, so the rest of a control still appears. Every font request is answered with one of the
 * two typefaces read in the constructor.
 */
#include "views/KivoLookAndFeel.h"

#include "views/EmbeddedData.h"

#include <cmath>

const char* const KivoLookAndFeel::markerTypefaceName = "delarge marker pen";
const char* const KivoLookAndFeel::sansTypefaceName = "Zurich BdEx BT";

namespace
{
// A typeface read from its serialised form built into the program; when that cannot be read the
// framework's sans serif stands in, so text still shows.
juce::Typeface::Ptr serialisedTypeface(const char* file)
{
    if (auto* f = EmbeddedData::find(file))
    {
        // The stream reads the embedded bytes in place instead of copying them (the false), so the
        // data must outlast the stream.
        juce::MemoryInputStream in(f->data, (size_t) f->size, false);
        juce::Typeface::Ptr face(new juce::CustomTypeface(in));
        // A positive ascent is the test for a typeface that was read; otherwise the face is
        // dropped and the fallback below is used.
        if (face->getAscent() > 0.0f)
            return face;
    }
    return juce::Font::getDefaultTypefaceForFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, 0));
}

// Draws a picture at half its pixel size with its top left at (x, y).
void drawHalf(juce::Graphics& g, const juce::Image& image, float x, float y)
{
    if (image.isValid())
        g.drawImage(image, {x, y, (float) image.getWidth() / 2.0f, (float) image.getHeight() / 2.0f},
                    juce::RectanglePlacement::stretchToFit);
}

bool isRed(juce::Colour c)
{
    // One channel decides, so the order of the tests matters to callers: white has 255 in both red
    // and blue, and counts as red because red is asked first.
    return c.getRed() == 255;
}

bool isBlue(juce::Colour c)
{
    return c.getBlue() == 255;
}
} // namespace

KivoLookAndFeel::KivoLookAndFeel()
{
    // The enum values double as file numbers: index 4 loads ClassicLook-04.png. Renumbering the
    // enum means renaming the pictures.
    for (int i = 0; i < numPictures; ++i)
        pictures[(size_t) i] = EmbeddedData::loadImage("ClassicLook-" + juce::String(i).paddedLeft('0', 2) + ".png");
    marker = serialisedTypeface("classic-marker.typeface");
    sans = serialisedTypeface("classic-sans.typeface");

    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFFBBBBFF));
    setColour(juce::ListBox::outlineColourId, findColour(juce::ComboBox::outlineColourId));
    setColour(juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ScrollBar::thumbColourId, juce::Colours::white);
    setColour(juce::ScrollBar::trackColourId, juce::Colour(0xFF393939));
    setColour(juce::Slider::thumbColourId, juce::Colour(0xFFFFFF00));
    setColour(juce::Slider::trackColourId, juce::Colour(0x7F000000));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xFF008000));
    setColour(juce::ProgressBar::backgroundColourId, juce::Colours::white.withAlpha(0.6f));
    setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xFF008000).withAlpha(0.7f));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF404040));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    // Copies the button colour, so it has to come after that colour is set above.
    setColour(juce::TextEditor::focusedOutlineColourId, findColour(juce::TextButton::buttonColourId));
    // The combo box pictures and the panels are dark: their text, the menus and the menu bar
    // follow them.
    setColour(juce::ComboBox::textColourId, juce::Colour(0xFFE8E9EC));
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xFF26282C));
    setColour(juce::PopupMenu::textColourId, juce::Colour(0xFFE8E9EC));
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xFFE8E9EC));
    setDefaultSansSerifTypefaceName(sansTypefaceName);
}

KivoLookAndFeel::~KivoLookAndFeel() = default;

int KivoLookAndFeel::frameFor(int frames, double proportion)
{
    // Rounding up makes the knob leave its first frame at the slightest turn: with 101 frames,
    // 0.001 gives frame 1 and 0.5 gives frame 50. The frame count must be at least 1.
    const auto frame = (int) std::ceil((frames - 1) * juce::jlimit(0.0, 1.0, proportion));
    return juce::jlimit(0, frames - 1, frame);
}

juce::Image KivoLookAndFeel::filmFrame(const juce::Image& strip, int frames, int frame)
{
    if (!strip.isValid() || frames <= 0)
        return {};
    // Frames are stacked from top to bottom, so a strip 1010 pixels high with 101 frames has
    // frames 10 pixels high. The clipped image refers to the strip's pixels and copies none.
    const int side = strip.getHeight() / frames;
    return strip.getClippedImage({0, side * juce::jlimit(0, frames - 1, frame), strip.getWidth(), side});
}

KivoLookAndFeel::Picture KivoLookAndFeel::ringFor(juce::Colour fill)
{
    if (isRed(fill))
        return smallKnobRingRed;
    if (isBlue(fill))
        return smallKnobRingBlue;
    // An exact match with ringPink of the classic palette (0xB481D0); alpha is not compared.
    if (fill.getRed() == 180 && fill.getGreen() == 129 && fill.getBlue() == 208)
        return smallKnobRingPink;
    return numPictures;
}

KivoLookAndFeel::Picture KivoLookAndFeel::thumbFor(const juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    // Only a height of exactly 96 selects the coloured short thumbs; at other heights the
    // background colour plays no part.
    if (slider.getHeight() != 96)
        return enabled ? thumb : thumbDisabled;
    const auto background = slider.findColour(juce::Slider::backgroundColourId);
    if (isRed(background))
        return enabled ? shortThumbRed : shortThumbRedDisabled;
    if (isBlue(background))
        return enabled ? shortThumbBlue : shortThumbBlueDisabled;
    return numPictures;
}

juce::Typeface::Ptr KivoLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // The match is case sensitive, and each name without this word gets the sans typeface,
    // whatever the font's style.
    return font.getTypefaceName().contains("delarge") ? marker : sans;
}

void KivoLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                       juce::Slider& slider)
{
    // The position comes from the slider's value, not from the arguments. The size then picks the
    // artwork: 120 or 60 pixels square, and nothing is drawn for other sizes.
    const double p = slider.valueToProportionOfLength(slider.getValue());
    const auto fx = (float) x;
    const auto fy = (float) y;
    if (width == 120 && height == 120)
    {
        // The enabled picture lies under the ordinary base, so it must be drawn first.
        if (slider.isEnabled())
            drawHalf(g, getPicture(largeKnobBaseEnabled), fx + 7, fy + 7);
        drawHalf(g, getPicture(largeKnobBase), fx + 7, fy + 7);
        const auto frame = filmFrame(getPicture(largeKnobStrip), largeKnobFrames, frameFor(largeKnobFrames, p));
        if (frame.isValid())
            g.drawImage(frame, {fx + 17, fy + 17, 85, 85}, juce::RectanglePlacement::stretchToFit);
        drawHalf(g, getPicture(largeKnobOverlay), fx, fy);
    }
    else if (width == 60 && height == 60)
    {
        if (slider.isEnabled())
        {
            const auto ring = ringFor(slider.findColour(juce::Slider::rotarySliderFillColourId));
            if (ring != numPictures)
            {
                const auto& image = getPicture(ring);
                // Centres the ring on (30, 30). The picture is drawn at half size, so a quarter of
                // its pixel width is half its drawn width: 100 pixels are drawn 50 wide, starting
                // at 5.
                drawHalf(g, image, fx + 30 - (float) image.getWidth() / 4.0f,
                         fy + 30 - (float) image.getHeight() / 4.0f);
            }
        }
        drawHalf(g, getPicture(smallKnobBase), fx, fy);
        const auto frame = filmFrame(getPicture(smallKnobStrip), smallKnobFrames, frameFor(smallKnobFrames, p));
        if (frame.isValid())
            g.drawImage(frame, {fx + 31 - 22.5f, fy + 31 - 22.5f, 45, 45}, juce::RectanglePlacement::stretchToFit);
        drawHalf(g, getPicture(smallKnobOverlay), fx, fy);
    }
}

void KivoLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int, int, int, float, float, float,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearVertical)
        return;
    const auto index = thumbFor(slider);
    if (index == numPictures)
        return;
    const auto& image = getPicture(index);
    const float t = (float) image.getHeight() / 2.0f;
    const auto h = (float) slider.getHeight();
    const auto p = (float) slider.valueToProportionOfLength(slider.getValue());
    // The thumb's top travels from h - t / 2 at proportion 0 up to 0 at proportion 1, where t is
    // its drawn height.
    drawHalf(g, image, (float) x, h - t / 2.0f - (h - t / 2.0f) * p);
}

void KivoLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool isButtonDown, int, int, int, int,
                                   juce::ComboBox& box)
{
    // Pressed wins over hover. The true also counts the mouse being over the box's children, such
    // as its text label.
    const auto index = isButtonDown ? comboBoxPressed : box.isMouseOver(true) ? comboBoxHover : comboBoxNormal;
    drawHalf(g, getPicture(index), 0, 0);
}

juce::Font KivoLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(9.0f, juce::Font::plain);
}

juce::Font KivoLookAndFeel::getPopupMenuFont()
{
    return juce::Font(12.0f);
}

juce::Font KivoLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

void KivoLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                      const juce::String& textToShow)
{
    // The track in the bar's background colour, so the share reads on any panel.
    g.setColour(bar.findColour(juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, 6.0f);
    // A negative progress leaves the bare track; above 1 the bar stays full. With a width of 104,
    // progress 0.25 fills 25 of 100 pixels.
    if (progress >= 0.0)
    {
        const auto full = (float) (width - 4);
        g.setColour(bar.findColour(juce::ProgressBar::foregroundColourId));
        g.fillRoundedRectangle(2.0f, 2.0f, juce::jlimit(0.0f, full, full * (float) progress), (float) (height - 4),
                               5.0f);
    }
    if (textToShow.isNotEmpty())
    {
        g.setColour(juce::Colour(0xFF101010));
        g.setFont(juce::Font((float) height * 0.4f));
        g.drawText(textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}
