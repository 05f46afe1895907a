/*
 * Paints the buttons, marks and dialogue backgrounds in memory at two image pixels per logical
 * pixel. The painting methods keep no state between calls: each makes a new image and layers
 * shadow, halo, surface and outline on it from back to front, with shared helpers for the light
 * and violet looks. The one field is the bold typeface used for lettering. paintAll calls the
 * painters for each look and returns the images by file name, while the SVG icon is built
 * separately as text.
 */
#include "ArtworkPainter.h"

#include "views/KivoPalette.h"

namespace
{
using juce::Colour;
constexpr float s = 2.0f; // pixels per logical pixel

// Blur is given in logical pixels: the default 3 becomes a radius of 6 image pixels, and the
// palette's offsets are scaled alike.
juce::DropShadow castShadow(float blur = 3.0f)
{
    return juce::DropShadow(
        Colour(KivoPalette::shadow), juce::roundToInt(blur * s),
        {juce::roundToInt(KivoPalette::shadowOffsetX * s), juce::roundToInt(KivoPalette::shadowOffsetY * s)});
}

// Two unshifted shadows, a wide one of 10 px and a tighter, lighter one of 4 px, make an even
// halo. Callers draw it before filling the shape, which then covers the part inside.
void glow(juce::Graphics& g, const juce::Path& shape)
{
    juce::DropShadow(Colour(KivoPalette::violet).withAlpha(0.9f), juce::roundToInt(5 * s), {}).drawForPath(g, shape);
    juce::DropShadow(Colour(KivoPalette::violetLight).withAlpha(0.6f), juce::roundToInt(2 * s), {})
        .drawForPath(g, shape);
}

// A light surface lit from above: nearly white at the top, the light panel grey at the bottom.
juce::ColourGradient lightSurface(juce::Rectangle<float> r)
{
    return juce::ColourGradient::vertical(Colour(0xFFF8F9FB), r.getY(), Colour(KivoPalette::lightPanel), r.getBottom());
}

juce::ColourGradient violetSurface(juce::Rectangle<float> r, bool pressed)
{
    return pressed ? juce::ColourGradient::vertical(Colour(KivoPalette::violet), r.getY(),
                                                    Colour(KivoPalette::violetDark).darker(0.2f), r.getBottom())
                   : juce::ColourGradient::vertical(Colour(KivoPalette::violetLight), r.getY(),
                                                    Colour(KivoPalette::violetDark), r.getBottom());
}

// The rim of light along the upper edge of a raised shape.
void topHighlight(juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, float alpha)
{
    // White fades to nothing at the middle height, so the lower half of the stroke does not show.
    g.setGradientFill(juce::ColourGradient::vertical(Colour(0xFFFFFFFF).withAlpha(alpha), r.getY(), Colour(0x00FFFFFF),
                                                     r.getCentreY()));
    // Shrunk about the centre by 4 px in width and in height, so that the line lies 2 px inside
    // the edge: a plate of 208 x 88 is stroked at 204 x 84.
    g.strokePath(shape, juce::PathStrokeType(KivoPalette::strokeWidth * s),
                 juce::AffineTransform::scale(1.0f - 2.0f * s / r.getWidth(), 1.0f - 2.0f * s / r.getHeight(),
                                              r.getCentreX(), r.getCentreY()));
}
} // namespace

ArtworkPainter::ArtworkPainter(juce::Typeface::Ptr boldFace) : bold(std::move(boldFace)) {}

// Uses the given typeface or, when it is null, the default sans serif in bold. Either way
// withHeight sets the final size, and the letters are spaced by a further tenth of it.
juce::Font ArtworkPainter::boldFont(float height) const
{
    juce::Font f = bold != nullptr ? juce::Font(bold)
                                   : juce::Font(juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::bold);
    return f.withHeight(height).withExtraKerningFactor(0.1f);
}

// The layers go from back to front: shadow, halo, surface, edge light or inner shadow, rim, word.
// Changing the order would let the shadow or the halo darken or tint the surface.
juce::Image ArtworkPainter::plate(const juce::String& word, PlateLook look) const
{
    juce::Image img(juce::Image::ARGB, 240, 120, true);
    juce::Graphics g(img);
    // Pressed shares the violet fill with the two on looks; hover differs from normal in its halo
    // and rim alone.
    const bool violetFill = look == PlateLook::pressed || look == PlateLook::on || look == PlateLook::onHover;
    const bool pressed = look == PlateLook::pressed;
    const bool glowing = look == PlateLook::hover || look == PlateLook::onHover;

    // In logical pixels the plate is 104 x 44 in an image of 120 x 60; the margin of 8 leaves room
    // for the halo, whose radius is 5.
    auto r = juce::Rectangle<float>(8 * s, 8 * s, 104 * s, 44 * s);
    if (pressed)
        r.translate(0, 0.5f * s);
    juce::Path shape;
    shape.addRoundedRectangle(r, KivoPalette::cornerRadius * s);

    castShadow(pressed ? 1.5f : 3.0f).drawForPath(g, shape);
    if (glowing)
        glow(g, shape);

    g.setGradientFill(violetFill ? violetSurface(r, pressed) : lightSurface(r));
    g.fillPath(shape);
    if (!pressed)
        topHighlight(g, shape, r, violetFill ? 0.45f : 1.0f);
    else
    {
        // Pressed in: the shadow falls inside, along the upper edge.
        g.setGradientFill(
            juce::ColourGradient::vertical(Colour(0x40000000), r.getY(), Colour(0x00000000), r.getY() + 6 * s));
        g.fillPath(shape);
    }

    // Glowing is tested first, so on with hover gets the bright violet rim and not the dark one of
    // on and pressed.
    const Colour rim = glowing      ? Colour(KivoPalette::violet)
                       : violetFill ? Colour(KivoPalette::violetDark).darker(0.3f)
                                    : Colour(KivoPalette::secondaryText).withAlpha(0.7f);
    g.setColour(rim);
    g.strokePath(shape, juce::PathStrokeType(KivoPalette::strokeWidth * s));

    g.setFont(boldFont(17 * s));
    g.setColour(violetFill ? Colour(KivoPalette::primaryText) : Colour(KivoPalette::section));
    // The word sits half a logical pixel below the key's centre and follows a pressed key, since r
    // has already moved.
    g.drawText(word, r.translated(0, 0.5f * s), juce::Justification::centred, false);
    return img;
}

juce::Image ArtworkPainter::radioMark(bool on, bool hover) const
{
    juce::Image img(juce::Image::ARGB, 50, 50, true);
    juce::Graphics g(img);
    const auto r = juce::Rectangle<float>(4.5f * s, 4.5f * s, 16 * s, 16 * s);
    juce::Path ring;
    ring.addEllipse(r);
    castShadow(2.0f).drawForPath(g, ring);
    if (hover)
        glow(g, ring);
    g.setGradientFill(lightSurface(r));
    g.fillPath(ring);
    g.setColour(hover ? Colour(KivoPalette::violet) : Colour(KivoPalette::secondaryText).withAlpha(0.8f));
    g.strokePath(ring, juce::PathStrokeType(KivoPalette::strokeWidth * s));
    if (on)
    {
        // Taken 9 px in from the ring on each side: 32 - 18 gives a dot of 14 px.
        const auto dot = r.reduced(4.5f * s);
        juce::Path d;
        d.addEllipse(dot);
        g.setGradientFill(violetSurface(dot, false));
        g.fillPath(d);
        g.setColour(Colour(0xFFFFFFFF).withAlpha(0.55f));
        g.fillEllipse(dot.getX() + dot.getWidth() * 0.22f, dot.getY() + dot.getHeight() * 0.15f, dot.getWidth() * 0.3f,
                      dot.getHeight() * 0.22f);
    }
    return img;
}

// Builds the picture in two groups, first the page with its fold and text, then the glass on top.
// Hover adds the halo round the page and turns the outlines and the metal violet.
juce::Image ArtworkPainter::browse(bool hover) const
{
    juce::Image img(juce::Image::ARGB, 80, 90, true);
    juce::Graphics g(img);
    // A page with its top right corner folded, lines of text, and a magnifying glass over it.
    const auto page = juce::Rectangle<float>(7 * s, 5 * s, 22 * s, 29 * s);
    const float fold = 7 * s;
    juce::Path p;
    // Runs clockwise from the top left and cuts from (44, 10) to (58, 24), where the corner is
    // folded away; the page spans x 14 to 58 and y 10 to 68.
    p.startNewSubPath(page.getX(), page.getY());
    p.lineTo(page.getRight() - fold, page.getY());
    p.lineTo(page.getRight(), page.getY() + fold);
    p.lineTo(page.getRight(), page.getBottom());
    p.lineTo(page.getX(), page.getBottom());
    p.closeSubPath();
    p = p.createPathWithRoundedCorners(1.5f * s);
    castShadow().drawForPath(g, p);
    if (hover)
        glow(g, p);
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(0xFFFFFFFF), page.getY(), Colour(0xFFE6E7EA), page.getBottom()));
    g.fillPath(p);
    g.setColour(hover ? Colour(KivoPalette::violet) : Colour(KivoPalette::secondaryText));
    g.strokePath(p, juce::PathStrokeType(KivoPalette::strokeWidth * s));
    // The flap is the triangle between the two ends of the cut and the point (44, 24). The fill
    // closes it by itself, while the stroke leaves the diagonal to the page's own outline.
    juce::Path corner;
    corner.startNewSubPath(page.getRight() - fold, page.getY());
    corner.lineTo(page.getRight() - fold, page.getY() + fold);
    corner.lineTo(page.getRight(), page.getY() + fold);
    g.setColour(Colour(KivoPalette::lightPanel).darker(0.15f));
    g.fillPath(corner);
    g.setColour(hover ? Colour(KivoPalette::violet) : Colour(KivoPalette::secondaryText));
    g.strokePath(corner, juce::PathStrokeType(KivoPalette::strokeWidth * s, juce::PathStrokeType::curved));
    g.setColour(Colour(KivoPalette::lightPanel).darker(0.25f));
    // The lines start at y 30 and follow every 8 px. The last is 16 px wide instead of 26 and ends
    // at x 37, about where the glass begins.
    for (int i = 0; i < 4; ++i)
        g.fillRoundedRectangle(page.getX() + 3.5f * s, page.getY() + (10.0f + 4.0f * (float) i) * s,
                               (i == 3 ? 8.0f : 13.0f) * s, 1.4f * s, 0.7f * s);

    // The glass: a dark rim with a light edge so it reads on dark and light backgrounds.
    const juce::Point<float> c(26 * s, 29 * s);
    const float radius = 6.5f * s;
    juce::Path handle;
    // 0.72 is just over the cosine of 45 degrees (0.707), so the handle starts on the rim. It ends
    // at about (72, 78), which keeps its round cap within the 80 x 90 image.
    handle.startNewSubPath(c.x + radius * 0.72f, c.y + radius * 0.72f);
    handle.lineTo(c.x + radius * 1.55f, c.y + radius * 1.55f);
    juce::Path glassRim;
    glassRim.addEllipse(c.x - radius, c.y - radius, 2 * radius, 2 * radius);
    const Colour metal = hover ? Colour(KivoPalette::violetDark) : Colour(KivoPalette::outline);
    juce::Path both(glassRim);
    juce::Path handleStroke;
    juce::PathStrokeType(3.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(handleStroke, handle);
    juce::Path rimStroke;
    juce::PathStrokeType(2.2f * s).createStrokedPath(rimStroke, glassRim);
    // Rim and handle become one path, so that neither casts a shadow on the other.
    both = rimStroke;
    both.addPath(handleStroke);
    castShadow().drawForPath(g, both);
    // The lens is a thin white veil with a brighter glint, painted before the metal so that the
    // rim covers its edge.
    g.setColour(Colour(0xFFFFFFFF).withAlpha(0.35f));
    g.fillPath(glassRim);
    g.setColour(Colour(0xFFFFFFFF).withAlpha(0.75f));
    g.fillEllipse(c.x - radius * 0.55f, c.y - radius * 0.6f, radius * 0.55f, radius * 0.4f);
    g.setColour(metal);
    g.fillPath(both);
    g.setColour(Colour(0xFFFFFFFF).withAlpha(0.5f));
    g.strokePath(both, juce::PathStrokeType(0.5f * s));
    return img;
}

// Strokes two crossing diagonals into one outline, so that shadow, halo and gradient treat the
// cross as a single shape.
juce::Image ArtworkPainter::deleteCross(bool hover) const
{
    juce::Image img(juce::Image::ARGB, 80, 80, true);
    juce::Graphics g(img);
    juce::Path lines;
    // The diagonals run from 24 to 56 px; with a stroke 8 px wide and round caps the cross spans
    // 20 to 60, exactly the range of the gradient below.
    lines.startNewSubPath(12 * s, 12 * s);
    lines.lineTo(28 * s, 28 * s);
    lines.startNewSubPath(28 * s, 12 * s);
    lines.lineTo(12 * s, 28 * s);
    juce::Path cross;
    juce::PathStrokeType(4.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(cross, lines);
    castShadow().drawForPath(g, cross);
    if (hover)
        glow(g, cross);
    g.setGradientFill(juce::ColourGradient::vertical(Colour(0xFFFFFFFF), 10 * s, Colour(0xFFDCDDE1), 30 * s));
    g.fillPath(cross);
    if (hover)
    {
        g.setColour(Colour(KivoPalette::violet));
        g.strokePath(cross, juce::PathStrokeType(0.75f * s));
    }
    return img;
}

// Coordinates here are image pixels already, twice the logical ones; just the palette's corner
// radius and stroke width still need the factor s.
juce::Image ArtworkPainter::dialogueBackground() const
{
    // The classic message box, 400 x 300: title band, a framed body area and a footer for the
    // two plates. Dark, so the white title and body text read on it.
    juce::Image img(juce::Image::RGB, 800, 600, true);
    juce::Graphics g(img);
    g.setGradientFill(juce::ColourGradient::vertical(Colour(KivoPalette::section).brighter(0.12f), 0,
                                                     Colour(KivoPalette::buttonOff), 600));
    g.fillAll();

    // Title band with a violet rule below it.
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(KivoPalette::outline), 0, Colour(KivoPalette::section), 112));
    g.fillRect(0, 0, 800, 112);
    g.setColour(Colour(KivoPalette::violet));
    g.fillRect(0, 112, 800, 2);
    g.setColour(Colour(KivoPalette::violet).withAlpha(0.25f));
    g.fillRect(0, 114, 800, 4);

    // Body well, sunk in: shadow along its top and left.
    const auto well = juce::Rectangle<float>(64, 160, 672, 256);
    g.setColour(Colour(KivoPalette::meterCover));
    g.fillRoundedRectangle(well, KivoPalette::cornerRadius * s);
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(0x50000000), well.getY(), Colour(0x00000000), well.getY() + 16));
    g.fillRoundedRectangle(well, KivoPalette::cornerRadius * s);
    g.setColour(Colour(KivoPalette::outline));
    g.drawRoundedRectangle(well.reduced(1), KivoPalette::cornerRadius * s, KivoPalette::strokeWidth * s);

    // Footer rule.
    g.setColour(Colour(KivoPalette::outline));
    g.fillRect(0, 420, 800, 2);
    g.setColour(Colour(0x10FFFFFF));
    g.fillRect(0, 422, 800, 2);
    return img;
}

// Each call paints a fresh background, so the title marks no other image. The text is centred in
// the 112 px title band.
juce::Image ArtworkPainter::titledDialogueBackground(const juce::String& title) const
{
    auto img = dialogueBackground();
    juce::Graphics g(img);
    g.setFont(boldFont(30.0f));
    g.setColour(Colour(0xFFFFFFFF));
    g.drawText(title, 0, 0, 800, 112, juce::Justification::centred);
    return img;
}

// Paints the load dialogue when manager is true and the save dialogue otherwise. They share
// heading, browse row and footer, but load is 1200 px high to hold a list and save 600 px for one
// name field.
juce::Image ArtworkPainter::presetDialogueBackground(bool manager) const
{
    const int w = 800;
    const int h = manager ? 1200 : 600;
    juce::Image img(juce::Image::RGB, w, h, true);
    juce::Graphics g(img);
    g.setGradientFill(juce::ColourGradient::vertical(Colour(KivoPalette::section).brighter(0.12f), 0,
                                                     Colour(KivoPalette::buttonOff), (float) h));
    g.fillAll();

    // Heading band with the violet rule, as on the message boxes.
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(KivoPalette::outline), 0, Colour(KivoPalette::section), 100));
    g.fillRect(0, 0, w, 100);
    g.setColour(Colour(KivoPalette::violet));
    g.fillRect(0, 100, w, 2);
    g.setColour(Colour(KivoPalette::violet).withAlpha(0.25f));
    g.fillRect(0, 102, w, 4);
    g.setColour(Colour(0xFFFFFFFF));
    g.setFont(boldFont(28.0f));
    g.drawText(manager ? "LOAD MIXER CONFIGURATION" : "SAVE MIXER CONFIGURATION", 0, 0, w, 100,
               juce::Justification::centred);

    // The browse button sits at (180, 62) 40 x 45; its caption to the right of it.
    g.setColour(Colour(KivoPalette::lightPanel));
    g.setFont(boldFont(24.0f));
    // The button covers x 360 to 440 and y 124 to 214 in image pixels, so the caption starts 16 px
    // after it and has the same height.
    g.drawText(manager ? "Load from file" : "Save to file", 456, 124, 300, 90, juce::Justification::centredLeft);
    g.setColour(Colour(KivoPalette::outline));
    g.fillRect(64, 236, w - 128, 2);
    g.setColour(Colour(0x10FFFFFF));
    g.fillRect(64, 238, w - 128, 2);

    // The well behind the list (50, 152, 300 x 328) or the name field (56, 153, 288 x 24).
    const auto well = manager ? juce::Rectangle<float>(92, 296, 616, 664) : juce::Rectangle<float>(100, 294, 600, 64);
    g.setColour(Colour(KivoPalette::secondaryText));
    g.setFont(boldFont(22.0f));
    g.drawText(manager ? "PRESETS" : "PRESET", (int) well.getX() + 4, (int) well.getY() - 42, 400, 36,
               juce::Justification::bottomLeft);
    // The well reaches past its control on the left, top and right: by 8 px for the list (x 100
    // becomes 92) and by 12 px for the name field (x 112 becomes 100).
    g.setColour(Colour(KivoPalette::meterCover));
    g.fillRoundedRectangle(well, KivoPalette::cornerRadius * s);
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(0x50000000), well.getY(), Colour(0x00000000), well.getY() + 16));
    g.fillRoundedRectangle(well, KivoPalette::cornerRadius * s);
    g.setColour(Colour(KivoPalette::outline));
    g.drawRoundedRectangle(well.reduced(1), KivoPalette::cornerRadius * s, KivoPalette::strokeWidth * s);

    // Footer rule above Cancel and OK / Save (at h - 84 logical).
    const int footer = h - 200;
    // The rule lies at y 1000 for load and 400 for save, below wells that end at 960 and 358.
    g.setColour(Colour(KivoPalette::outline));
    g.fillRect(0, footer, w, 2);
    g.setColour(Colour(0x10FFFFFF));
    g.fillRect(0, footer + 2, w, 2);
    if (manager)
    {
        // The delete cross sits between Cancel and OK (x 180 to 220, y 528 to 568): named below it.
        g.setColour(Colour(KivoPalette::secondaryText));
        g.setFont(boldFont(17.0f));
        // Centred on x 400, the middle of the cross, and 4 px below its lower edge at y 1136.
        g.drawText("DELETE", 300, 1140, 200, 34, juce::Justification::centred);
    }
    return img;
}

// The headphone output's mark in the routing tabs, where other outputs have their STEREO/MONO
// button: a headband over two ear cups, light on the dark panel (60 x 47, drawn smaller).
juce::Image ArtworkPainter::headphone() const
{
    // The shapes here are given directly in image pixels; the factor s enters through the shadow
    // alone.
    juce::Image img(juce::Image::ARGB, 60, 47, true);
    juce::Graphics g(img);
    juce::Path band;
    // Symmetric about x 30. Both ends stand inside the cups, and the curve peaks at y 9.25, short
    // of its control points at y 4.
    band.startNewSubPath(9.5f, 31.0f);
    band.lineTo(9.5f, 25.0f);
    band.cubicTo(9.5f, 4.0f, 50.5f, 4.0f, 50.5f, 25.0f);
    band.lineTo(50.5f, 31.0f);
    juce::Path stroke;
    juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(stroke, band);

    juce::Path cups;
    cups.addRoundedRectangle(4.0f, 27.0f, 12.0f, 18.0f, 3.5f);
    cups.addRoundedRectangle(44.0f, 27.0f, 12.0f, 18.0f, 3.5f);

    // Joined for the shadow, so that neither part casts one on the other.
    juce::Path whole(stroke);
    whole.addPath(cups);
    castShadow(2.0f).drawForPath(g, whole);
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(KivoPalette::primaryText), 4.0f, Colour(KivoPalette::lightPanel), 45.0f));
    g.fillPath(stroke);
    g.fillPath(cups);
    // The cushions: a darker inner edge towards the head.
    g.setColour(Colour(KivoPalette::faderValue));
    g.fillRoundedRectangle(13.0f, 29.0f, 3.0f, 14.0f, 1.5f);
    g.fillRoundedRectangle(44.0f, 29.0f, 3.0f, 14.0f, 1.5f);
    return img;
}

// Paints a round key with a chain on it: on gives the violet surface and joined links, hover the
// halo and a lighter rim, pressed a lower key with a shadow inside its upper edge.
juce::Image ArtworkPainter::channelLink(bool on, bool hover, bool pressed) const
{
    juce::Image img(juce::Image::ARGB, 70, 70, true);
    juce::Graphics g(img);
    auto r = juce::Rectangle<float>(4.0f * s, 3.5f * s, 27.0f * s, 27.0f * s);
    if (pressed)
        r.translate(0, 0.5f * s);
    juce::Path key;
    key.addEllipse(r);

    castShadow(pressed ? 1.5f : 3.0f).drawForPath(g, key);
    if (hover)
        glow(g, key);

    if (on)
        g.setGradientFill(violetSurface(r, pressed));
    else
        g.setGradientFill(juce::ColourGradient::vertical(Colour(KivoPalette::buttonOn), r.getY(),
                                                         Colour(KivoPalette::buttonOff), r.getBottom()));
    g.fillPath(key);
    if (pressed)
    {
        g.setGradientFill(
            juce::ColourGradient::vertical(Colour(0x50000000), r.getY(), Colour(0x00000000), r.getY() + 8 * s));
        g.fillPath(key);
    }
    else
        topHighlight(g, key, r, on ? 0.45f : 0.18f);
    // Hover outranks on for the rim, while for the ink of the links further down on outranks
    // hover.
    g.setColour(hover ? Colour(KivoPalette::violetLight)
                : on  ? Colour(KivoPalette::violetDark).darker(0.3f)
                      : Colour(KivoPalette::outline).brighter(0.25f));
    g.strokePath(key, juce::PathStrokeType(KivoPalette::strokeWidth * s));

    // Two chain links on the diagonal: apart when off, interlocked when on.
    const auto centre = r.getCentre();
    // Half the distance between the link centres: 6.4 px when on, 15.2 when off. A link is 20 px
    // long, so centres 30.4 px apart leave a gap and centres 12.8 px apart overlap by 7.2.
    const float apart = on ? 3.2f * s : 7.6f * s;
    juce::Path links;
    for (float side : {-1.0f, 1.0f})
    {
        juce::Path link;
        // Built round the origin, so that the rotation turns the link in place before it is moved.
        // The corner radius is half the height, which makes the ends semicircles.
        link.addRoundedRectangle(-5.0f * s, -2.8f * s, 10.0f * s, 5.6f * s, 2.8f * s);
        // The turn of -45 degrees makes the link rise to the right, and 0.7071 spreads the
        // distance equally over x and y along that line: when off, 15.2 px becomes 10.75 each way.
        link.applyTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4.0f)
                                .translated(centre.x + side * apart * 0.7071f, centre.y - side * apart * 0.7071f));
        links.addPath(link);
    }
    juce::Path stroke;
    juce::PathStrokeType(1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(stroke, links);
    const Colour ink = on      ? Colour(KivoPalette::primaryText)
                       : hover ? Colour(KivoPalette::primaryText).withAlpha(0.85f)
                               : Colour(KivoPalette::secondaryText).brighter(0.35f);
    juce::DropShadow(Colour(0x60000000), juce::roundToInt(1.0f * s), {0, juce::roundToInt(0.5f * s)})
        .drawForPath(g, stroke);
    g.setColour(ink);
    g.fillPath(stroke);
    return img;
}

// Builds an i in a ringed disc as SVG text with the palette's colours. The black circle, shifted 1
// right and 2 down, is the shadow and so has to come first.
juce::String ArtworkPainter::dialogueIconSvg()
{
    // Drops the alpha byte and pads to the six digits an SVG colour needs: FF001A2B becomes 1a2b
    // and then #001a2b.
    const auto hex = [](juce::uint32 argb)
    { return "#" + juce::String::toHexString((int) (argb & 0xFFFFFF)).paddedLeft('0', 6); };
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"90\" viewBox=\"0 0 90 90\">\n"
        << "  <circle cx=\"46\" cy=\"47\" r=\"40\" fill=\"#000000\" fill-opacity=\"0.31\"/>\n"
        << "  <circle cx=\"45\" cy=\"45\" r=\"40\" fill=\"" << hex(KivoPalette::buttonOn) << "\" stroke=\""
        << hex(KivoPalette::primaryText) << "\" stroke-width=\"4\"/>\n"
        << "  <circle cx=\"45\" cy=\"26\" r=\"6\" fill=\"" << hex(KivoPalette::primaryText) << "\"/>\n"
        << "  <rect x=\"39.5\" y=\"38\" width=\"11\" height=\"32\" rx=\"5.5\" fill=\"" << hex(KivoPalette::primaryText)
        << "\"/>\n"
        << "</svg>\n";
    return svg;
}

// Gathers the images under their file names and writes nothing to disk. The numbers in the names
// start at 1 and follow the order of each table of looks, so reordering a table changes which file
// shows which state.
std::map<juce::String, juce::Image> ArtworkPainter::paintAll() const
{
    std::map<juce::String, juce::Image> out;
    using L = PlateLook;
    // Cancel and Next: normal, hover, pressed, on.
    for (auto word : {"CANCEL", "NEXT"})
    {
        // Converted to juce::String so that the comparison is of text and not of pointers.
        const juce::String name = juce::String(word) == "CANCEL" ? "CancelButton" : "NextButton";
        const L looks[] = {L::normal, L::hover, L::pressed, L::on};
        for (int i = 0; i < 4; ++i)
            out[name + "-" + juce::String(i + 1) + ".png"] = plate(word, looks[i]);
    }
    // OK and Update: normal, hover, on, on with hover.
    for (auto word : {"OK", "UPDATE"})
    {
        const juce::String name = juce::String(word) == "OK" ? "OkButton" : "UpdateButton";
        // Picture 3 is on here but pressed for Cancel and Next, so the two groups cannot share one
        // table.
        const L looks[] = {L::normal, L::hover, L::on, L::onHover};
        for (int i = 0; i < 4; ++i)
            out[name + "-" + juce::String(i + 1) + ".png"] = plate(word, looks[i]);
    }
    // Save: normal, hover, pressed.
    const L saveLooks[] = {L::normal, L::hover, L::pressed};
    for (int i = 0; i < 3; ++i)
        out["LargeSaveButton-" + juce::String(i + 1) + ".png"] = plate("SAVE", saveLooks[i]);
    // Radio mark: off, off with hover, on, on with hover.
    out["RadioButton-1.png"] = radioMark(false, false);
    out["RadioButton-2.png"] = radioMark(false, true);
    out["RadioButton-3.png"] = radioMark(true, false);
    out["RadioButton-4.png"] = radioMark(true, true);
    out["BrowseButton-1.png"] = browse(false);
    out["BrowseButton-2.png"] = browse(true);
    out["DeleteButton-1.png"] = deleteCross(false);
    out["DeleteButton-2.png"] = deleteCross(true);
    out["DialogueBackground.png"] = dialogueBackground();
    out["FirmwareUpdateBackground.png"] = titledDialogueBackground("UPDATE FIRMWARE");
    out["UpdateSourceBackground.png"] = titledDialogueBackground("FIRMWARE SOURCE");
    out["LoadPresetBackground.png"] = presetDialogueBackground(true);
    out["SavePresetBackground.png"] = presetDialogueBackground(false);
    // Link button: off normal, hover, pressed, then on normal, hover, pressed.
    for (int i = 0; i < 6; ++i)
        out["ChannelLinkButton-" + juce::String(i + 1) + ".png"] = channelLink(i >= 3, i % 3 == 1, i % 3 == 2);
    out["Headphone.png"] = headphone();
    return out;
}
