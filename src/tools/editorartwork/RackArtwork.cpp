// The main window's rack: an equipment rack seen from the front, its two steel rails with the
// square holes of the standard spacing, frame bars at top and bottom, and the empty height
// closed by blanking plates screwed to the rails. The units connected later are racked over
// the plates, inside the 37-pixel frame: 800 pixels wide like their fronts plus the frame, and
// twelve rack units of 67 pixels high.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
constexpr float frame = 37.0f;      // the frame around the rack's inner area
constexpr float unitHeight = 67.0f; // one rack unit

juce::Rectangle<float> scaled(float x, float y, float w, float h, float s)
{
    return juce::Rectangle<float>(x, y, w, h) * s;
}

// A flat-head screw with a cross recess.
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float s)
{
    const auto head = juce::Rectangle<float>(9.0f * s, 9.0f * s).withCentre(centre * s);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(head.translated(0.0f, 1.0f * s).expanded(0.5f * s));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffb9bcc2), head.getX(), head.getY(), juce::Colour(0xff55585e),
                                           head.getRight(), head.getBottom(), false));
    g.fillEllipse(head);
    g.setColour(juce::Colour(0xff2a2b2e));
    g.fillRect(juce::Rectangle<float>(5.0f * s, 1.3f * s).withCentre(head.getCentre()));
    g.fillRect(juce::Rectangle<float>(1.3f * s, 5.0f * s).withCentre(head.getCentre()));
}

// One rail: brushed steel with a square hole at each of the three positions of every unit.
void drawRail(juce::Graphics& g, float x, float top, float bottom, float s)
{
    const auto rail = scaled(x, top, 24.0f, bottom - top, s);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff6e7177), rail.getX(), 0.0f, juce::Colour(0xff3c3e43),
                                           rail.getRight(), 0.0f, false));
    g.fillRect(rail);
    juce::Random brush(11);
    for (int i = 0; i < (int) ((bottom - top) * 0.8f); ++i)
    {
        g.setColour(juce::Colours::white.withAlpha(brush.nextFloat() * 0.05f));
        g.fillRect(rail.getX() + brush.nextFloat() * rail.getWidth(),
                   rail.getY() + brush.nextFloat() * rail.getHeight(), 0.6f * s, 6.0f * s);
    }
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRect(rail, 1.0f * s);
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.fillRect(rail.withWidth(1.0f * s).translated(1.0f * s, 0.0f));
    for (float u = top + 4.0f; u + unitHeight <= bottom; u += unitHeight)
        for (float offset : {unitHeight / 7.0f, unitHeight * 0.5f, unitHeight * 6.0f / 7.0f})
        {
            const auto hole = scaled(x + 8.5f, u + offset - 3.5f, 7.0f, 7.0f, s);
            g.setColour(juce::Colours::black.withAlpha(0.9f));
            g.fillRect(hole);
            g.setColour(juce::Colours::white.withAlpha(0.12f));
            g.fillRect(hole.withTop(hole.getBottom() - 0.8f * s));
        }
}

// A blanking plate of the given number of units across the inner width, with its vent slots
// (for plates of two units or more) and a screw at each end.
void drawBlankingPlate(juce::Graphics& g, float left, float right, float y, int units, float s)
{
    const float height = unitHeight * (float) units;
    const auto plate = scaled(left, y + 0.5f, right - left, height - 1.0f, s);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(plate.translated(0.0f, 1.5f * s));
    g.setGradientFill(vertical(juce::Colour(0xff303136), juce::Colour(0xff1f2023), plate));
    g.fillRect(plate);
    g.setColour(juce::Colours::white.withAlpha(0.09f));
    g.fillRect(plate.withHeight(1.0f * s));
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.fillRect(plate.withTop(plate.getBottom() - 1.0f * s));

    if (units >= 2)
    {
        const float slotWidth = 30.0f, slotHeight = 6.0f, gap = 11.0f;
        const int rows = units * 3;
        const float usable = right - left - 120.0f;
        const int columns = (int) ((usable + gap) / (slotWidth + gap));
        const float startX = left + (right - left - ((float) columns * (slotWidth + gap) - gap)) * 0.5f;
        const float startY = y + (height - ((float) rows * (slotHeight + 10.0f) - 10.0f)) * 0.5f;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const auto slot = scaled(startX + (float) column * (slotWidth + gap),
                                         startY + (float) row * (slotHeight + 10.0f), slotWidth, slotHeight, s);
                g.setColour(juce::Colour(0xff0b0b0c));
                g.fillRoundedRectangle(slot, 2.5f * s);
                g.setColour(juce::Colours::white.withAlpha(0.08f));
                g.fillRoundedRectangle(slot.withTop(slot.getBottom() - 0.8f * s), 0.4f * s);
            }
    }
    for (float x : {left + 12.0f, right - 12.0f})
        for (int unit = 0; unit < units; unit += 2)
            drawScrew(g, {x, y + unitHeight * ((float) unit + 0.5f)}, s);
}

juce::Image mainRack(const Context& c, int width, int height)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt((float) width * c.scale),
                      juce::roundToInt((float) height * c.scale), true);
    juce::Graphics g(image);
    const float s = c.scale;
    const float w = (float) width, h = (float) height;
    const auto whole = scaled(0.0f, 0.0f, w, h, s);

    // The cabinet's sides and the dark depth behind the rails.
    g.setGradientFill(vertical(juce::Colour(0xff232326), juce::Colour(0xff161618), whole));
    g.fillRect(whole);
    g.setColour(juce::Colour(0xff0d0d0e));
    g.fillRect(scaled(frame - 4.0f, frame - 4.0f, w - 2.0f * frame + 8.0f, h - 2.0f * frame + 8.0f, s));

    drawRail(g, 9.0f, frame - 4.0f, h - frame + 4.0f, s);
    drawRail(g, w - 33.0f, frame - 4.0f, h - frame + 4.0f, s);

    // Frame bars at top and bottom, with their bolts.
    for (float y : {0.0f, h - frame})
    {
        const auto bar = scaled(0.0f, y, w, frame, s);
        g.setGradientFill(vertical(juce::Colour(0xff3a3b40), juce::Colour(0xff222327), bar));
        g.fillRect(bar);
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.fillRect(bar.withHeight(1.0f * s));
        g.setColour(juce::Colours::black.withAlpha(0.8f));
        g.fillRect(bar.withTop(bar.getBottom() - 1.0f * s));
        for (float x : {20.0f, w - 20.0f})
            drawScrew(g, {x, y + frame * 0.5f}, s);
    }
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    g.setFont(c.font(9.0f * s, true));
    g.drawText("SARNET  AUDIO  ENGINEERING", scaled(0.0f, h - frame, w, frame, s), juce::Justification::centred, false);

    // The inner height closed by blanking plates, the larger ones at the bottom.
    const float left = frame, right = w - frame;
    const int unitsAvailable = (int) ((h - 2.0f * frame) / unitHeight);
    const int pattern[] = {1, 2, 1, 3, 2, 1, 2, 2, 1, 3};
    float y = frame + ((h - 2.0f * frame) - (float) unitsAvailable * unitHeight) * 0.5f;
    int used = 0;
    for (int units : pattern)
    {
        if (used + units > unitsAvailable)
            units = unitsAvailable - used;
        if (units <= 0)
            break;
        drawBlankingPlate(g, left, right, y, units, s);
        y += unitHeight * (float) units;
        used += units;
    }

    // A faint grain over everything, as on painted steel.
    juce::Random grain(23);
    for (int i = 0; i < width * height / 40; ++i)
    {
        g.setColour(
            (grain.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha(grain.nextFloat() * 0.03f));
        g.fillRect(grain.nextFloat() * whole.getWidth(), grain.nextFloat() * whole.getHeight(), s, s);
    }
    return image;
}
} // namespace

void drawMainRack(const WriteImage& write, const Context& context)
{
    write("main-flightcase/rack_main.jpg", mainRack(context, 800, 878));
}
} // namespace artwork
