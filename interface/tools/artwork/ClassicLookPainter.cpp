/*
 * Paints a numbered set of 19 control pictures (rotary knobs, fader caps and a drop-down box) in
 * memory and returns them keyed by file name. paintAll fixes which picture gets which number;
 * filmStrip calls knobCap once per frame, and the other painters fill one image each. Each painter
 * starts from a transparent image and works back to front, so the order of its drawing calls is
 * part of the result. The painters share no changing state, and the pointer and the tick marks
 * agree because both take their angles from knobAngle.
 */
#include "ClassicLookPainter.h"

#include "views/KivoClassicPalette.h"

#include <cmath>

namespace
{
using juce::Colour;
namespace P = KivoClassicPalette;
constexpr float s = 2.0f; // pixels per logical pixel
constexpr float pi = juce::MathConstants<float>::pi;

// The angle of a knob at proportion p, clockwise from twelve o'clock.
float knobAngle(float p)
{
    // Half the sweep lies on each side of twelve o'clock, so p = 0.5 gives angle 0 and an upright
    // pointer. The clamp holds a p outside 0..1 at the end stops.
    const float sweep = P::knobSweepDegrees * pi / 180.0f;
    return -sweep / 2.0f + sweep * juce::jlimit(0.0f, 1.0f, p);
}

// How much light a surface facing the given angle (clockwise from twelve o'clock) catches from
// the top left: 1 facing the light, 0 facing away.
float lightFacing(float angle)
{
    // The light sits at minus 45 degrees. The cosine is moved from -1..1 to 0..1 so that it can
    // feed an alpha: -45 degrees gives 1, 45 degrees gives 0.5 and 135 degrees (bottom right)
    // gives 0.
    const float light = -pi / 4.0f;
    return 0.5f + 0.5f * std::cos(angle - light);
}

juce::Point<float> onCircle(juce::Point<float> c, float radius, float angle)
{
    // Image y grows downwards, so the cosine is subtracted: angle 0 lands straight above c and a
    // quarter turn lands to its right.
    return {c.x + radius * std::sin(angle), c.y - radius * std::cos(angle)};
}

void softShadow(juce::Graphics& g, juce::Point<float> c, float radius, float blur, float alpha)
{
    // The disc only gives the shadow its shape and is not painted itself. The shadow has no offset
    // of its own, so a caller that wants it to fall to one side moves c.
    juce::Path disc;
    disc.addEllipse(c.x - radius, c.y - radius, 2 * radius, 2 * radius);
    juce::DropShadow(Colour(0xFF000000).withAlpha(alpha), juce::roundToInt(blur), {}).drawForPath(g, disc);
}

// Tick marks around a knob's travel: long at the ends and the middle, short between.
void scaleTicks(juce::Graphics& g, juce::Point<float> c, float inner, float outer, int ticks, float width)
{
    for (int i = 0; i < ticks; ++i)
    {
        // Dividing by ticks - 1 puts the first tick on p = 0 and the last on p = 1, so ticks must
        // be at least 2.
        const float a = knobAngle((float) i / (float) (ticks - 1));
        // The middle test can match only for an odd count: 11 ticks pick i = 5 and 7 ticks pick i
        // = 3. With an even count just the two ends are long.
        const bool major = i == 0 || i == ticks - 1 || i * 2 == ticks - 1;
        // A short tick starts 40% of the way out and ends on the same outer circle: with inner 106
        // and outer 116 it runs from 110 to 116.
        const float from = major ? inner : inner + (outer - inner) * 0.4f;
        juce::Path tick;
        tick.startNewSubPath(onCircle(c, from, a));
        tick.lineTo(onCircle(c, outer, a));
        // The dark stroke, wider by s and shifted one pixel right and down, has to come first so
        // that it shows as an edge around the light one.
        g.setColour(Colour(0xFF000000).withAlpha(0.6f));
        g.strokePath(tick, juce::PathStrokeType(width + s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(0.5f * s, 0.5f * s));
        g.setColour(Colour(P::scale).withAlpha(major ? 1.0f : 0.75f));
        g.strokePath(tick, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace

// Pads the number to two digits, so 3 gives ClassicLook-03.png. Up to 99 the names therefore sort
// in number order, also as map keys.
juce::String ClassicLookPainter::fileName(int index)
{
    return "ClassicLook-" + juce::String(index).paddedLeft('0', 2) + ".png";
}

// Draws one knob position for filmStrip. Radii and stroke widths scale with the picture size,
// apart from fixed offsets of about a pixel, so the same code serves the 170 and the 90 pixel
// knob. Only ridges, grooves and pointer use the angle; the gradients stay put, so the light seems
// to stand still while the knob turns.
juce::Image ClassicLookPainter::knobCap(int pixels, float p) const
{
    juce::Image img(juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g(img);
    const float size = (float) pixels;
    const juce::Point<float> c(size / 2, size / 2);
    // For 170 pixels this is 85 - 5 - 1 = 79, which makes face 63.2.
    const float outer = size / 2 - 2.5f * s * size / 170.0f - 1.0f;
    const float face = outer * 0.8f;
    const float angle = knobAngle(p);

    // Knurled skirt: dark metal, its ridges turning with the knob and catching the fixed light.
    juce::Path skirt;
    skirt.addEllipse(c.x - outer, c.y - outer, 2 * outer, 2 * outer);
    g.setGradientFill(juce::ColourGradient(Colour(P::capLight), c.x - outer, c.y - outer, Colour(P::capDark),
                                           c.x + outer, c.y + outer, false));
    g.fillPath(skirt);
    // The 170 pixel knob gets 40 ridges 9 degrees apart, the 90 pixel one 24 at 15 degrees, as its
    // shorter rim has less room for them.
    const int ridges = pixels > 120 ? 40 : 24;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + 2 * pi * (float) i / (float) ridges;
        const float lit = lightFacing(a);
        juce::Path ridge;
        ridge.startNewSubPath(onCircle(c, face + 1.0f, a));
        ridge.lineTo(onCircle(c, outer - 0.8f, a));
        // Squaring lit narrows the highlight: a ridge facing the light gets alpha 0.5, one at a
        // right angle to it 0.185 and one facing away 0.08.
        g.setColour(Colour(0xFFFFFFFF).withAlpha(0.08f + 0.42f * lit * lit));
        g.strokePath(ridge, juce::PathStrokeType(size / 110.0f));
        juce::Path groove;
        // Half a ridge step further on, so each groove falls midway between two ridges.
        const float b = a + pi / (float) ridges;
        groove.startNewSubPath(onCircle(c, face + 1.0f, b));
        groove.lineTo(onCircle(c, outer - 0.8f, b));
        g.setColour(Colour(0xFF000000).withAlpha(0.45f));
        g.strokePath(groove, juce::PathStrokeType(size / 110.0f));
    }
    g.setColour(Colour(0xFF000000).withAlpha(0.8f));
    g.drawEllipse(c.x - outer, c.y - outer, 2 * outer, 2 * outer, size / 120.0f);

    // The face: a shallow dish, dark where the light comes from, with a bright bevel on its far rim.
    juce::Path dish;
    dish.addEllipse(c.x - face, c.y - face, 2 * face, 2 * face);
    g.setGradientFill(juce::ColourGradient(Colour(P::capDark), c.x - face * 0.7f, c.y - face * 0.7f,
                                           Colour(P::capLight).brighter(0.1f), c.x + face * 0.7f, c.y + face * 0.7f,
                                           false));
    g.fillPath(dish);
    g.setGradientFill(juce::ColourGradient(Colour(0xFFFFFFFF).withAlpha(0.55f), c.x - face, c.y - face,
                                           Colour(0xFF000000).withAlpha(0.6f), c.x + face, c.y + face, false));
    g.drawEllipse(c.x - face, c.y - face, 2 * face, 2 * face, size / 70.0f);
    // The radius of this radial gradient reaches to the corner point, about 1.41 times face, so at
    // the rim of the dish the sheen has come to only some 71% of its full alpha.
    juce::ColourGradient sheen(Colour(0x00FFFFFF), c.x, c.y, Colour(0x18FFFFFF), c.x + face, c.y + face, true);
    g.setGradientFill(sheen);
    g.fillPath(dish);

    // The pointer: a cream line from near the centre to the rim, with its own small shadow.
    juce::Path line;
    // The line runs past the edge of the face onto the skirt: at 170 pixels from about 20 to 76,
    // where the skirt ends at 79.
    line.startNewSubPath(onCircle(c, face * 0.32f, angle));
    line.lineTo(onCircle(c, outer - size / 60.0f, angle));
    const float width = size / 26.0f;
    g.setColour(Colour(0xFF000000).withAlpha(0.55f));
    g.strokePath(line, juce::PathStrokeType(width * 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                 juce::AffineTransform::translation(size / 170.0f, size / 110.0f));
    g.setColour(Colour(P::pointer));
    g.strokePath(line, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return img;
}

// Stacks the frames from top to bottom, frame i starting at row i * pixels, from the minimum to
// the maximum of the travel. Dividing by frames - 1 needs at least 2 frames. With 101 frames each
// step is 1% of the travel, and at 170 pixels the strip is 17170 pixels high.
juce::Image ClassicLookPainter::filmStrip(int frames, int pixels) const
{
    juce::Image strip(juce::Image::ARGB, pixels, pixels * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
        g.drawImageAt(knobCap(pixels, (float) i / (float) (frames - 1)), 0, i * pixels);
    return strip;
}

juce::Image ClassicLookPainter::largeOverlay() const
{
    // 120 x 120 logical, centred on the knob: the scale around it and a faint gloss on its face.
    juce::Image img(juce::Image::ARGB, 240, 240, true);
    juce::Graphics g(img);
    const juce::Point<float> c(119, 119);
    scaleTicks(g, c, 53 * s, 58 * s, 11, 1.6f * s);
    // The gloss is centred up and to the left of the knob's centre, towards the light, and fades
    // over about 60 pixels; the ellipse bounds it.
    g.setGradientFill(juce::ColourGradient(Colour(0x22FFFFFF), c.x - 20 * s, c.y - 26 * s, Colour(0x00FFFFFF), c.x,
                                           c.y - 4 * s, true));
    g.fillEllipse(c.x - 30 * s, c.y - 34 * s, 40 * s, 28 * s);
    return img;
}

juce::Image ClassicLookPainter::largeBase() const
{
    // 105 x 105 logical: the knob's shadow and the aluminium collar it turns in.
    juce::Image img(juce::Image::ARGB, 210, 210, true);
    juce::Graphics g(img);
    const juce::Point<float> c(105, 105);
    // The shadow disc is smaller than the collar painted over it (radius 88 against 92), so it
    // shows only where the shift to the lower right and the blur carry it past the edge.
    softShadow(g, c.translated(1.0f * s, 2.0f * s), 44 * s, 3 * s, 0.55f);
    const float collar = 46 * s;
    juce::Path ring;
    ring.addEllipse(c.x - collar, c.y - collar, 2 * collar, 2 * collar);
    g.setGradientFill(juce::ColourGradient(Colour(P::aluminiumLight), c.x - collar, c.y - collar,
                                           Colour(P::aluminiumDark), c.x + collar, c.y + collar, false));
    g.fillPath(ring);
    // Brushed: fine concentric lines.
    for (float r = 41 * s; r < collar; r += 0.75f * s)
    {
        g.setColour(Colour(0xFFFFFFFF).withAlpha(((int) (r * 7.0f) % 3) == 0 ? 0.12f : 0.0f));
        g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 0.5f);
    }
    g.setColour(Colour(0xFF000000).withAlpha(0.7f));
    g.drawEllipse(c.x - collar, c.y - collar, 2 * collar, 2 * collar, 1.0f * s);
    // The well the cap sits in.
    g.setColour(Colour(P::capDark));
    // Covers the collar inside a radius of 83 pixels and leaves a metal band about 9 wide. The cap
    // in the 170 pixel strip has a radius of 79, so a dark gap of 4 pixels stays around it when
    // both share a centre.
    g.fillEllipse(c.x - 41.5f * s, c.y - 41.5f * s, 83 * s, 83 * s);
    return img;
}

juce::Image ClassicLookPainter::largeGlow() const
{
    // Under the collar: a warm light that shows around it while the knob is enabled.
    juce::Image img(juce::Image::ARGB, 210, 210, true);
    juce::Graphics g(img);
    const juce::Point<float> c(105, 105);
    juce::ColourGradient halo(Colour(P::glow), c.x, c.y, Colour(P::glow).withAlpha(0.0f), c.x + 52 * s, c.y, true);
    // Stops are fractions of the 104 pixel radius: 46/52 lies at 92 pixels, the collar's radius in
    // largeBase. From there the light drops to alpha 0.7 at 97 pixels and to nothing at 104. A
    // change to the collar's size has to be followed here.
    halo.addColour(46.0 / 52.0, Colour(P::glow).brighter(0.3f));
    halo.addColour(48.5 / 52.0, Colour(P::glow).withAlpha(0.7f));
    g.setGradientFill(halo);
    g.fillEllipse(c.x - 52 * s, c.y - 52 * s, 104 * s, 104 * s);
    return img;
}

juce::Image ClassicLookPainter::smallOverlay() const
{
    juce::Image img(juce::Image::ARGB, 120, 120, true);
    juce::Graphics g(img);
    // smallBase builds its shadow around the same centre, so the two 120 pixel pictures line up
    // when drawn at one place.
    const juce::Point<float> c(62, 62);
    scaleTicks(g, c, 26 * s, 29 * s, 7, 1.2f * s);
    g.setGradientFill(juce::ColourGradient(Colour(0x1EFFFFFF), c.x - 9 * s, c.y - 12 * s, Colour(0x00FFFFFF), c.x,
                                           c.y - 2 * s, true));
    g.fillEllipse(c.x - 15 * s, c.y - 17 * s, 20 * s, 14 * s);
    return img;
}

juce::Image ClassicLookPainter::smallBase() const
{
    // The small knob's shadow on the panel, inside its ring.
    juce::Image img(juce::Image::ARGB, 120, 120, true);
    juce::Graphics g(img);
    softShadow(g, {62.0f + 1.0f * s, 62.0f + 1.5f * s}, 21 * s, 3 * s, 0.85f);
    return img;
}

juce::Image ClassicLookPainter::smallRing(Colour colour) const
{
    // 50 x 50 logical: a lit ring in the channel's colour, brightest where it faces the light.
    juce::Image img(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(img);
    const juce::Point<float> c(50, 50);
    const float outer = 24.5f * s;
    const float inner = 20.5f * s;
    juce::Path ring;
    ring.addEllipse(c.x - outer, c.y - outer, 2 * outer, 2 * outer);
    ring.addEllipse(c.x - inner, c.y - inner, 2 * inner, 2 * inner);
    // Even-odd filling turns the inner circle into a hole; with non-zero winding the two circles,
    // which run the same way, would fill as a solid disc.
    ring.setUsingNonZeroWinding(false);
    // Without an offset the shadow becomes an even halo in the ring's own colour, spreading into
    // the hole as well as outwards. At the sides only 1 pixel lies between the ring's radius of 49
    // and the image edge, which cuts the outer halo short there.
    juce::DropShadow(colour.withAlpha(0.75f), juce::roundToInt(2 * s), {}).drawForPath(g, ring);
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.5f), c.x - outer, c.y - outer, colour.darker(0.35f),
                                           c.x + outer, c.y + outer, false));
    g.fillPath(ring);
    g.setColour(Colour(0xFF000000).withAlpha(0.5f));
    g.strokePath(ring, juce::PathStrokeType(0.5f * s));
    return img;
}

// The enabled flag changes colours and alphas but no geometry, so the two states can be swapped
// without the cap appearing to move.
juce::Image ClassicLookPainter::shortThumb(Colour track, bool enabled) const
{
    // 25 x 30 logical: a small cap with grip lines and the track's colour across its middle.
    juce::Image img(juce::Image::ARGB, 50, 60, true);
    juce::Graphics g(img);
    const auto r = juce::Rectangle<float>(2.5f * s, 2 * s, 20 * s, 26 * s);
    juce::Path body;
    body.addRoundedRectangle(r, 2.5f * s);
    juce::DropShadow(Colour(0xA0000000), juce::roundToInt(2 * s), {juce::roundToInt(0.5f * s), juce::roundToInt(s)})
        .drawForPath(g, body);
    const Colour top = enabled ? Colour(0xFF4A4D54) : Colour(0xFF34363A);
    const Colour bottom = enabled ? Colour(0xFF17181B) : Colour(0xFF1E1F22);
    g.setGradientFill(juce::ColourGradient::vertical(top, r.getY(), bottom, r.getBottom()));
    g.fillPath(body);
    for (int i = 0; i < 3; ++i)
        for (float dy : {-1.0f, 1.0f})
        {
            // Three pairs of lines mirror each other about the middle at y = 30: 20, 14 and 8
            // above, 40, 46 and 52 below. The first distance of 10 pixels keeps them clear of the
            // colour line, which reaches 2.5 each way.
            const float y = r.getCentreY() + dy * (5.0f + 3.0f * (float) i) * s;
            g.setColour(Colour(0xFF000000).withAlpha(0.6f));
            g.fillRect(r.getX() + 3 * s, y, r.getWidth() - 6 * s, 0.75f * s);
            // A light line directly under the dark one makes the pair read as a groove lit from
            // above.
            g.setColour(Colour(0xFFFFFFFF).withAlpha(enabled ? 0.16f : 0.07f));
            g.fillRect(r.getX() + 3 * s, y + 0.75f * s, r.getWidth() - 6 * s, 0.5f * s);
        }
    // Disabled keeps the track's hue but sets the saturation to 0.15 and cuts the brightness to
    // 55%.
    const Colour line = enabled ? track : track.withSaturation(0.15f).withMultipliedBrightness(0.55f);
    g.setColour(line);
    g.fillRoundedRectangle(r.getX() + 1.5f * s, r.getCentreY() - 1.25f * s, r.getWidth() - 3 * s, 2.5f * s, 1.0f * s);
    g.setColour(Colour(0xFFFFFFFF).withAlpha(enabled ? 0.35f : 0.1f));
    g.drawRoundedRectangle(r.reduced(0.5f * s), 2.5f * s, 0.6f * s);
    return img;
}

juce::Image ClassicLookPainter::tallThumb(bool enabled) const
{
    // 40 x 60 logical: a console fader cap, a concave grip with a white line where the level reads.
    juce::Image img(juce::Image::ARGB, 80, 120, true);
    juce::Graphics g(img);
    const auto r = juce::Rectangle<float>(4 * s, 4 * s, 32 * s, 52 * s);
    juce::Path body;
    body.addRoundedRectangle(r, 3 * s);
    juce::DropShadow(Colour(0xB0000000), juce::roundToInt(4 * s), {juce::roundToInt(1 * s), juce::roundToInt(2.5f * s)})
        .drawForPath(g, body);
    const Colour light = enabled ? Colour(0xFF5A5E66) : Colour(0xFF3A3C40);
    const Colour dark = enabled ? Colour(0xFF141518) : Colour(0xFF1C1D20);
    // Two slopes meeting at the line: lit above, shaded below.
    auto upper = r.withBottom(r.getCentreY());
    auto lower = r.withTop(r.getCentreY());
    g.saveState();
    // The halves and grip lines are plain rectangles over the full width, and the clip trims them
    // to the rounded corners. It has to be lifted before the outline, which straddles the edge of
    // r and would lose its outer half.
    g.reduceClipRegion(body);
    g.setGradientFill(juce::ColourGradient::vertical(light, upper.getY(), dark, upper.getBottom()));
    g.fillRect(upper);
    g.setGradientFill(
        juce::ColourGradient::vertical(dark.brighter(0.15f), lower.getY(), light.darker(0.25f), lower.getBottom()));
    g.fillRect(lower);
    for (int i = 1; i <= 5; ++i)
        for (float dy : {-1.0f, 1.0f})
        {
            // The lines lie 8 to 40 pixels from the middle at y = 60, so they run from 20 to 100,
            // inside the cap's 8 to 112.
            const float y = r.getCentreY() + dy * 4.0f * (float) i * s;
            g.setColour(Colour(0xFF000000).withAlpha(0.45f));
            g.fillRect(r.getX(), y, r.getWidth(), 0.75f * s);
            g.setColour(Colour(0xFFFFFFFF).withAlpha(enabled ? 0.12f : 0.05f));
            g.fillRect(r.getX(), y + 0.75f * s, r.getWidth(), 0.5f * s);
        }
    g.restoreState();
    g.setColour(enabled ? Colour(P::pointer) : Colour(P::pointer).withAlpha(0.35f));
    // Covers the seam between the two slopes, 4 pixels high and centred on it, so it must follow
    // both fills.
    g.fillRect(r.getX(), r.getCentreY() - 1.0f * s, r.getWidth(), 2.0f * s);
    g.setColour(Colour(0xFFFFFFFF).withAlpha(enabled ? 0.3f : 0.1f));
    g.drawRoundedRectangle(r.reduced(0.5f * s), 3 * s, 0.6f * s);
    g.setColour(Colour(0xFF000000).withAlpha(0.8f));
    g.drawRoundedRectangle(r, 3 * s, 0.6f * s);
    return img;
}

// Hover and pressed share the glowing border and arrow. Only hover lightens the field, and only
// pressed shifts the key and turns its gradient over.
juce::Image ClassicLookPainter::comboBox(BoxLook look) const
{
    // 224 x 24 logical: a recessed field with the arrow in its own key at the right.
    juce::Image img(juce::Image::ARGB, 448, 48, true);
    juce::Graphics g(img);
    const auto r = juce::Rectangle<float>(1 * s, 1 * s, 222 * s, 22 * s);
    const float radius = 3 * s;
    g.setGradientFill(juce::ColourGradient::vertical(
        Colour(P::well), r.getY(), Colour(P::panel).brighter(look == BoxLook::hover ? 0.2f : 0.08f), r.getBottom()));
    g.fillRoundedRectangle(r, radius);
    // The inner shadow fades over the top 10 pixels. Below that the gradient holds its transparent
    // end colour, so filling the whole shape leaves the rest unchanged and still follows the
    // rounded corners.
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(0x70000000), r.getY(), Colour(0x00000000), r.getY() + 5 * s));
    g.fillRoundedRectangle(r, radius);
    g.setColour(look == BoxLook::normal ? Colour(0xFF000000) : Colour(P::glow).withAlpha(0.8f));
    g.drawRoundedRectangle(r.reduced(0.5f * s), radius, 1.0f * s);

    // The right-hand 44 pixels of the field, inset by 4 on each side, give a key 36 pixels square
    // at (406, 6).
    auto key = r.withLeft(r.getRight() - 22 * s).reduced(2 * s);
    const bool down = look == BoxLook::pressed;
    // The shift of 1 pixel comes before the gradient and the arrow take their positions from key,
    // so both move with it.
    if (down)
        key.translate(0, 0.5f * s);
    g.setGradientFill(juce::ColourGradient::vertical(down ? Colour(P::panel) : Colour(P::panelLight).brighter(0.15f),
                                                     key.getY(), down ? Colour(P::panelLight) : Colour(P::panel),
                                                     key.getBottom()));
    g.fillRoundedRectangle(key, radius * 0.7f);
    g.setColour(Colour(0xFFFFFFFF).withAlpha(down ? 0.08f : 0.22f));
    g.drawRoundedRectangle(key.reduced(0.5f * s), radius * 0.7f, 0.6f * s);
    juce::Path arrow;
    const auto ac = key.getCentre();
    arrow.addTriangle(ac.x - 4 * s, ac.y - 2 * s, ac.x + 4 * s, ac.y - 2 * s, ac.x, ac.y + 3 * s);
    g.setColour(look == BoxLook::normal ? Colour(P::scale) : Colour(P::glow));
    g.fillPath(arrow);
    return img;
}

// The number is all that tells one picture from another in the result, so changing an index here
// puts a different picture under that file name. Short thumbs go red before blue, and both kinds
// of thumb go disabled before enabled.
std::map<juce::String, juce::Image> ClassicLookPainter::paintAll() const
{
    std::map<juce::String, juce::Image> out;
    out[fileName(0)] = filmStrip(101, 170);
    out[fileName(1)] = largeOverlay();
    out[fileName(2)] = largeBase();
    out[fileName(3)] = largeGlow();
    const Colour red(P::ringRed), blue(P::ringBlue);
    out[fileName(4)] = shortThumb(red, false);
    out[fileName(5)] = shortThumb(red, true);
    out[fileName(6)] = shortThumb(blue, false);
    out[fileName(7)] = shortThumb(blue, true);
    out[fileName(8)] = smallOverlay();
    // The small knob has 61 frames, each 1/60 of the travel apart, in a strip of 90 x 5490 pixels.
    out[fileName(9)] = filmStrip(61, 90);
    out[fileName(10)] = smallBase();
    out[fileName(11)] = smallRing(red);
    out[fileName(12)] = smallRing(blue);
    out[fileName(13)] = smallRing(Colour(P::ringPink));
    out[fileName(14)] = tallThumb(false);
    out[fileName(15)] = tallThumb(true);
    out[fileName(16)] = comboBox(BoxLook::normal);
    out[fileName(17)] = comboBox(BoxLook::hover);
    out[fileName(18)] = comboBox(BoxLook::pressed);
    return out;
}
