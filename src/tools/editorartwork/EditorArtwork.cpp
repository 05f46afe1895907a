/*
 * Draws the editor's shared controls as images in code and writes them as picture files under a
 * resources folder. drawAll is the driver: it runs one pass per scale, hands a Writer to the
 * drawing functions and folds write failures into one bool. Each picture starts from canvas, takes
 * its sizes in unscaled pixels and multiplies them by the context's scale, so both passes share
 * one set of coordinates. Buttons, boxes and plates get their look from drawBody, so a change
 * there alters them all. Files are written to a temporary first and then moved over the target.
 */
#include "EditorArtwork.h"

#include <cmath>
#include <iostream>

namespace artwork
{
// Takes the size in unscaled pixels and returns a cleared, fully transparent ARGB image of the
// scaled size, so whatever a drawing leaves untouched stays transparent. A 48 x 26 canvas at scale
// 2 has 96 x 52 pixels.
juce::Image canvas(const Context& c, int width, int height)
{
    return juce::Image(juce::Image::ARGB, juce::roundToInt(width * c.scale), juce::roundToInt(height * c.scale), true);
}

// The gradient's end points are absolute positions taken from the area's top and bottom edges, not
// relative to the shape filled later. Pass the bounds of the shape itself, already scaled, or the
// fill shows only part of the blend.
juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return juce::ColourGradient(top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false);
}

// A rounded body lit from above: a soft shadow below it, a gradient fill, an outline and a
// thin highlight along the upper edge (or, for a pressed body, a shade along it).
void drawBody(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom,
              juce::Colour outlineColour, bool pressed, float scale)
{
    // The area arrives already scaled, while the shared corner and stroke sizes do not, so they
    // are scaled here.
    const float r = cornerRadius * scale, s = strokeWidth * scale;
    // The shadow reaches one scaled pixel below the area, so callers must leave that much room
    // under a raised body or the canvas edge cuts it off. A pressed body gets no shadow and so
    // looks sunk.
    if (!pressed)
    {
        g.setColour(palette::shadow.withMultipliedAlpha(0.6f));
        g.fillRoundedRectangle(area.translated(0.0f, 1.0f * scale), r);
    }
    g.setGradientFill(vertical(top, bottom, area));
    g.fillRoundedRectangle(area, r);

    // The highlight follows a path inset by a whole stroke width, which keeps it clear of the
    // outline drawn last. Only its upper corners are rounded, since the lower half is clipped
    // away.
    juce::Path edge;
    const auto inner = area.reduced(s);
    edge.addRoundedRectangle(inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), r - s * 0.5f,
                             r - s * 0.5f, true, true, false, false);
    // Clipping to the upper half leaves just the top edge and the upper parts of the sides of the
    // stroked path. The state must be restored before the outline is drawn, or the outline would
    // lose its lower half too.
    g.saveState();
    g.reduceClipRegion(inner.withHeight(inner.getHeight() * 0.5f).toNearestInt());
    g.setColour(pressed ? juce::Colours::black.withAlpha(0.35f) : juce::Colours::white.withAlpha(0.14f));
    g.strokePath(edge, juce::PathStrokeType(s));
    g.restoreState();

    g.setColour(outlineColour);
    // A stroke is centred on its path, so insetting by half its width keeps the outline inside the
    // area.
    g.drawRoundedRectangle(area.reduced(s * 0.5f), r, s);
}

// Maps a button state to colours for drawBody. It draws the plate only: callers that put an icon
// or text on it move that down by one scaled pixel themselves when the state is down.
void drawButtonBody(juce::Graphics& g, juce::Rectangle<float> area, ButtonState state, float scale)
{
    switch (state)
    {
        case ButtonState::normal:
            drawBody(g, area, palette::raised, palette::widget, palette::outline.withAlpha(0.45f), false, scale);
            break;
        case ButtonState::over:
            drawBody(g, area, palette::raised.brighter(0.25f), palette::widget.brighter(0.2f), palette::accentLight,
                     false, scale);
            break;
        case ButtonState::down:
            drawBody(g, area, palette::window.darker(0.4f), palette::widget, palette::accent, true, scale);
            break;
    }
}

// Hovered and pressed buttons share the full text colour; a button at rest is slightly
// translucent, so its icon brightens under the mouse.
juce::Colour buttonIconColour(ButtonState state)
{
    return state == ButtonState::normal ? palette::text.withAlpha(0.85f) : palette::text;
}

namespace
{
const char* suffix(ButtonState state)
{
    switch (state)
    {
        case ButtonState::over:
            return "_over";
        case ButtonState::down:
            return "_down";
        default:
            return "";
    }
}

// A square button with a chevron pointing left or right.
juce::Image navigationButton(const Context& c, bool right, ButtonState state)
{
    auto image = canvas(c, 32, 32);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 30.0f, 29.0f) * s;
    drawButtonBody(g, area, state, s);
    const float push = state == ButtonState::down ? 1.0f * s : 0.0f;
    // The chevron sits 1.5 pixels off centre towards the side it points to. The area's centre is x
    // 16, so at scale 1 the middle is 17.5 for right and 14.5 for left.
    const float cx = area.getCentreX() + (right ? 1.5f : -1.5f) * s, cy = area.getCentreY() + push;
    juce::Path chevron;
    const float w = 4.5f * s, h = 7.0f * s;
    // Swapping the sign of w mirrors the shape. For right the ends lie at x 13 and the tip at 22;
    // for left the ends lie at 19 and the tip at 10.
    chevron.startNewSubPath(cx - (right ? w : -w), cy - h);
    chevron.lineTo(cx + (right ? w : -w), cy);
    chevron.lineTo(cx - (right ? w : -w), cy + h);
    g.setColour(buttonIconColour(state));
    g.strokePath(chevron, juce::PathStrokeType(2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// A wide button without text: the widget draws its own label on it.
juce::Image textButton(const Context& c, ButtonState state)
{
    auto image = canvas(c, 140, 34);
    juce::Graphics g(image);
    // The plate ends at y 32 on a canvas 34 high, which leaves room for the shadow below it.
    drawButtonBody(g, juce::Rectangle<float>(1.0f, 1.0f, 138.0f, 31.0f) * c.scale, state, c.scale);
    return image;
}

// A wide button with its text drawn in.
juce::Image labelledButton(const Context& c, const juce::String& text, ButtonState state)
{
    auto image = canvas(c, 140, 30);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 138.0f, 27.0f) * s;
    drawButtonBody(g, area, state, s);
    g.setColour(buttonIconColour(state));
    g.setFont(c.font(11.5f * s, true).withExtraKerningFactor(0.08f));
    // The text area is rounded to whole pixels because drawFittedText takes integer bounds. The
    // text is held to a single line and moves down with a pressed plate.
    g.drawFittedText(text, area.translated(0.0f, state == ButtonState::down ? s : 0.0f).toNearestInt(),
                     juce::Justification::centred, 1);
    return image;
}

// The tick box: a recessed square, filled with the accent and ticked when on.
juce::Image checkBox(const Context& c, bool ticked)
{
    auto image = canvas(c, 18, 18);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 16.0f, 16.0f) * s;
    if (ticked)
    {
        drawBody(g, area, palette::accentLight, palette::accent, palette::accentLight.brighter(0.2f), false, s);
        juce::Path tick;
        // At scale 1 the area spans 1 to 17, so the tick runs from (5, 9.5) down to (8, 12.5) and
        // up to (13.5, 5.5).
        tick.startNewSubPath(area.getX() + 4.0f * s, area.getCentreY() + 0.5f * s);
        tick.lineTo(area.getX() + 7.0f * s, area.getBottom() - 4.5f * s);
        tick.lineTo(area.getRight() - 3.5f * s, area.getY() + 4.5f * s);
        g.setColour(palette::text);
        g.strokePath(tick, juce::PathStrokeType(2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        // The recessed look comes from passing pressed as true: no shadow below and a dark shade
        // along the upper edge.
        drawBody(g, area, palette::window.darker(0.5f), palette::widget, palette::outline.withAlpha(0.7f), true, s);
    }
    return image;
}

// A round lamp; unlit it is a dark glass dome.
juce::Image lamp(const Context& c, juce::Colour colour, bool lit)
{
    auto image = canvas(c, 18, 18);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(3.0f, 3.0f, 12.0f, 12.0f) * s;
    if (lit)
    {
        // A radial gradient from the lamp's centre at (9, 9) to y 0, so its radius is 9 at scale
        // 1. The ellipse filled with it spans 0 to 18, the whole canvas, and the glow therefore
        // reaches zero just at the border. Enlarging the lamp without the canvas would cut the
        // glow off.
        juce::ColourGradient glow(colour.withAlpha(0.55f), area.getCentreX(), area.getCentreY(), colour.withAlpha(0.0f),
                                  area.getCentreX(), area.getY() - 3.0f * s, true);
        g.setGradientFill(glow);
        g.fillEllipse(area.expanded(3.0f * s));
    }
    // A dark rim one pixel wider than the lamp; it covers the middle of the glow, so it must come
    // after the glow and before the lamp itself.
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillEllipse(area.expanded(1.0f * s));
    // Unlit, the colour keeps 35 percent of its saturation and is darkened, so lamps of different
    // colours still differ a little when off.
    const auto body = lit ? colour : colour.withSaturation(colour.getSaturation() * 0.35f).darker(1.6f);
    // The bright spot lies at 30 percent of the height, above the middle, and the radial blend
    // reaches the plain body colour at the bottom edge: centre y 6.6 and radius 8.4 at scale 1.
    juce::ColourGradient fill(body.brighter(lit ? 0.9f : 0.4f), area.getCentreX(),
                              area.getY() + area.getHeight() * 0.3f, body, area.getCentreX(), area.getBottom(), true);
    g.setGradientFill(fill);
    g.fillEllipse(area);
    // Reflection of the light from above.
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.55f : 0.18f));
    g.fillEllipse(area.getX() + area.getWidth() * 0.28f, area.getY() + area.getHeight() * 0.12f,
                  area.getWidth() * 0.44f, area.getHeight() * 0.3f);
    return image;
}

// The on/off switch: a pill-shaped track with a round thumb; the hover pictures ring the
// thumb with the accent.
juce::Image onOffSwitch(const Context& c, bool on, bool hover)
{
    auto image = canvas(c, 48, 26);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto track = juce::Rectangle<float>(2.0f, 4.0f, 44.0f, 18.0f) * s;
    // Half the track's height, 9 at scale 1, serves both as the corner radius that makes the ends
    // round and as the distance of the thumb's centre from either end.
    const float r = track.getHeight() * 0.5f;
    g.setColour(palette::shadow.withMultipliedAlpha(0.5f));
    g.fillRoundedRectangle(track.translated(0.0f, 1.0f * s), r);
    if (on)
        g.setGradientFill(vertical(palette::accent.darker(0.3f), palette::accentLight, track));
    else
        g.setGradientFill(vertical(palette::window.darker(0.6f), palette::highlight, track));
    g.fillRoundedRectangle(track, r);
    g.setColour(on ? palette::accentLight : palette::outline.withAlpha(0.55f));
    g.drawRoundedRectangle(track.reduced(strokeWidth * s * 0.5f), r, strokeWidth * s);

    // The thumb is wider than the track is high, so it overhangs. Its centre is x 37 when on and
    // 11 when off, which makes it span 26 to 48 or 0 to 22: it touches the sides of the 48 pixel
    // canvas, and a larger thumb would be cut.
    const float d = 22.0f * s;
    const auto thumb =
        juce::Rectangle<float>(d, d).withCentre({on ? track.getRight() - r : track.getX() + r, track.getCentreY()});
    g.setColour(palette::shadow);
    g.fillEllipse(thumb.translated(0.0f, 1.0f * s));
    g.setGradientFill(vertical(juce::Colour(0xfff4f4f6), juce::Colour(0xffb9bcc2), thumb));
    g.fillEllipse(thumb);
    g.setColour(hover ? palette::accentLight : juce::Colours::black.withAlpha(0.35f));
    // The ring is twice as thick under the mouse as at rest, 1.4 against 0.7 of the stroke width,
    // besides changing colour.
    g.drawEllipse(thumb.reduced(strokeWidth * s * 0.5f), hover ? strokeWidth * s * 1.4f : strokeWidth * s * 0.7f);
    return image;
}

// One frame of a knob: a lit cap over a value ring running from the lower left (-135
// degrees) to the lower right (+135 degrees).
void drawKnobFrame(juce::Graphics& g, juce::Rectangle<float> frame, float value, float scale)
{
    // Nearly all sizes are fractions of the frame's width, so one drawing serves both knob sizes.
    // The ring's outer edge lies at about 0.46 of the width from the centre; it has to stay below
    // 0.5, as nothing clips a frame and paint beyond it would land in its neighbour.
    const float size = frame.getWidth();
    const auto centre = frame.getCentre();
    const float ringRadius = size * 0.44f;
    const float ringWidth = juce::jmax(2.0f * scale, size * 0.045f);
    const float start = -0.75f * pi, end = 0.75f * pi;
    // Expects a value from 0 to 1. Angles run clockwise from straight up, so 0 gives -135 degrees,
    // 0.5 gives 0 (pointing up) and 1 gives +135 degrees.
    const float angle = start + value * (end - start);

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, ringRadius, ringRadius, 0.0f, start, end, true);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.strokePath(track, juce::PathStrokeType(ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // At zero the arc has no length and is left out, so the first frame shows the bare track.
    if (value > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc(centre.x, centre.y, ringRadius, ringRadius, 0.0f, start, angle, true);
        g.setColour(palette::accentLight);
        g.strokePath(arc, juce::PathStrokeType(ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const float capRadius = size * 0.33f;
    const auto cap = juce::Rectangle<float>(capRadius * 2.0f, capRadius * 2.0f).withCentre(centre);
    g.setColour(palette::shadow);
    g.fillEllipse(cap.translated(0.0f, size * 0.025f).expanded(size * 0.01f));
    g.setGradientFill(vertical(juce::Colour(0xff55555b), juce::Colour(0xff1e1e20), cap));
    g.fillEllipse(cap);
    const auto face = cap.reduced(size * 0.04f);
    g.setGradientFill(vertical(palette::raised.brighter(0.15f), palette::widget.darker(0.2f), face));
    g.fillEllipse(face);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawEllipse(face, strokeWidth * scale * 0.7f);

    juce::Path pointer;
    // The pointer runs from a quarter of the cap's radius to 82 percent of it, so it stays on the
    // cap.
    const float inner = capRadius * 0.25f, outer = capRadius * 0.82f;
    // Sine gives x and negated cosine gives y, because the angle starts at the top and y grows
    // downwards. At +135 degrees both offsets are positive, which is the lower right.
    pointer.startNewSubPath(centre.x + inner * std::sin(angle), centre.y - inner * std::cos(angle));
    pointer.lineTo(centre.x + outer * std::sin(angle), centre.y - outer * std::cos(angle));
    g.setColour(palette::text);
    g.strokePath(pointer, juce::PathStrokeType(juce::jmax(2.0f * scale, size * 0.035f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

} // namespace

// A film strip of a knob: the frames stacked vertically, named with their size.
juce::Image knobStrip(const Context& c, int frameSize, int frames)
{
    auto image = canvas(c, frameSize, frameSize * frames);
    juce::Graphics g(image);
    const float size = frameSize * c.scale;
    // Dividing by frames - 1 makes the first frame exactly 0 and the last exactly 1; with 64
    // frames, frame 63 gives 63 / 63. The strip therefore needs at least two frames.
    for (int i = 0; i < frames; ++i)
        drawKnobFrame(g, juce::Rectangle<float>(0.0f, size * i, size, size), (float) i / (float) (frames - 1), c.scale);
    return image;
}

// A plate for panels: dark, lit from above, with an accent line along its top.
juce::Image panelBackground(const Context& c, int width, int height)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height) * s;
    // The extra pixel trimmed from the bottom is room for the body's shadow. For 420 x 120 the
    // plate spans y 1 to 118 and the shadow ends at 119.
    const auto plate = area.reduced(1.0f * s).withTrimmedBottom(1.0f * s);
    drawBody(g, plate, palette::highlight, palette::window.darker(0.25f), palette::outline.withAlpha(0.3f), false, s);
    g.setColour(palette::accent);
    // The accent line is shortened by the corner radius at both ends to stay off the rounded
    // corners, and moved down by a stroke width to lie under the outline.
    g.fillRect(plate.withHeight(2.0f * s).reduced(cornerRadius * s, 0.0f).translated(0.0f, strokeWidth * s));
    // Screws in the corners, lit from above like everything else.
    for (auto corner : {plate.getTopLeft(), plate.getTopRight(), plate.getBottomLeft(), plate.getBottomRight()})
    {
        // Comparing a corner with the plate's centre picks the direction that leads inwards. On a
        // 420 x 120 panel the upper left screw is centred at (11, 13) and the lower right one at
        // (409, 108).
        const auto at = juce::Point<float>(corner.x + (corner.x < plate.getCentreX() ? 10.0f : -10.0f) * s,
                                           corner.y + (corner.y < plate.getCentreY() ? 12.0f : -10.0f) * s);
        const auto screw = juce::Rectangle<float>(7.0f * s, 7.0f * s).withCentre(at);
        g.setGradientFill(vertical(juce::Colour(0xff6a6a70), juce::Colour(0xff2a2a2c), screw));
        g.fillEllipse(screw);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawLine(screw.getX() + 1.5f * s, screw.getCentreY(), screw.getRight() - 1.5f * s, screw.getCentreY(),
                   1.0f * s);
    }
    return image;
}

namespace
{
// Turns a picture's relative path into a file for one scale and remembers whether a write has
// failed. It refers to the context instead of copying it, so the context must outlive the Writer.
struct Writer
{
    juce::File root;
    const Context& context;
    bool ok = true;

    void operator()(const juce::String& path, const juce::Image& image)
    {
        auto name = path;
        if (context.scale != 1.0f)
            name = path.upToLastOccurrenceOf(".", false, false) + "@" + juce::String((int) context.scale) + "x" +
                   path.fromLastOccurrenceOf(".", true, false);
        // writePng stands on the left of && so that it runs even after an earlier failure; swapped
        // round, the first failure would skip the remaining pictures.
        ok = writePng(image, root.getChildFile(name)) && ok;
    }
};
} // namespace

// A null typeface gives JUCE's default font at the same height, so text is still drawn. A missing
// bold does not fall back to the regular typeface.
juce::Font Context::font(float height, bool useBold) const
{
    auto typeface = useBold ? bold : regular;
    return (typeface != nullptr ? juce::Font(typeface) : juce::Font()).withHeight(height);
}

// Returns false when the folder cannot be made, the image cannot be encoded or the target cannot
// be replaced. The first two also print a message and leave an existing target as it was.
bool writePng(const juce::Image& image, const juce::File& target)
{
    if (!target.getParentDirectory().createDirectory())
    {
        std::cerr << "editor_artwork: cannot create " << target.getParentDirectory().getFullPathName() << "\n";
        return false;
    }
    // The temporary is a sibling of the target and is deleted when this object goes out of scope,
    // so an early return leaves no partial file behind.
    juce::TemporaryFile temp(target);
    {
        // The inner block closes the stream before the temporary replaces the target; an open
        // stream could still hold unwritten data or keep the file from being moved.
        juce::FileOutputStream out(temp.getFile());
        juce::PNGImageFormat png;
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.95f);
        // The extension picks the format: "jpg" gives JPEG, anything else PNG. The cast gives both
        // branches the common base type, without which the conditional would not compile.
        juce::ImageFileFormat& format = target.hasFileExtension("jpg") ? (juce::ImageFileFormat&) jpeg : png;
        if (!out.openedOk() || !format.writeImageToStream(image, out))
        {
            std::cerr << "editor_artwork: cannot write " << target.getFullPathName() << "\n";
            return false;
        }
    }
    return temp.overwriteTargetFileWithTemporary();
}

// Copies the two fonts unchanged but under other names. A failed copy does not stop the next one;
// the result is true only when both succeeded.
bool copyFonts(const juce::File& resourcesRoot, const juce::File& fontFolder)
{
    const auto fonts = resourcesRoot.getChildFile("ui/default/common/fonts");
    if (!fonts.createDirectory())
        return false;
    // Each pair holds the file to read from the font folder and the name it gets in the resources.
    const std::pair<const char*, const char*> table[] = {
        {"DejaVuSans.ttf", "futura_lt_medium.ttf"}, // the interface font
        {"DejaVuSansMono.ttf", "screen_font.ttf"},  // the units' display screens
    };
    bool ok = true;
    for (const auto& [source, name] : table)
    {
        juce::TemporaryFile temp(fonts.getChildFile(name));
        // The replacement is tried only after the copy worked, so a missing source leaves a font
        // that is already there in place.
        if (!fontFolder.getChildFile(source).copyFileTo(temp.getFile()) || !temp.overwriteTargetFileWithTemporary())
        {
            std::cerr << "editor_artwork: cannot copy " << fontFolder.getChildFile(source).getFullPathName() << "\n";
            ok = false;
        }
    }
    return ok;
}

// Draws the pictures once at scale 1 and once at scale 2, then the placeholder cabinets a single
// time. Drawing goes on after a failure, so false means that something is missing, not that the
// work stopped there.
bool drawAll(const juce::File& resourcesRoot, const Context& base)
{
    bool ok = true;
    for (float scale : {1.0f, 2.0f})
    {
        // A copy per pass keeps the fonts of the base context and replaces its scale, so whatever
        // scale the caller set has no effect. It is declared before the Writer, which refers to
        // it.
        Context c = base;
        c.scale = scale;
        Writer write{resourcesRoot.getChildFile("ui/default"), c};
        const juce::String images = "common/images/";

        write("dialogs/common/box_checkbox_on.png", checkBox(c, true));
        write("dialogs/common/box_checkbox_off.png", checkBox(c, false));
        // The cabinet panel's source filters use the same boxes from their own folder.
        write("vaz-preset-panel/box_checkbox_on.png", checkBox(c, true));
        write("vaz-preset-panel/box_checkbox_off.png", checkBox(c, false));

        for (auto state : {ButtonState::normal, ButtonState::over, ButtonState::down})
        {
            write(images + "nav_left" + suffix(state) + ".png", navigationButton(c, false, state));
            write(images + "nav_right" + suffix(state) + ".png", navigationButton(c, true, state));
            write(images + "text_button" + suffix(state) + ".png", textButton(c, state));
        }
        write("buttons/change_room.png", labelledButton(c, "CHANGE ROOM", ButtonState::normal));
        // The same picture as the normal state of text_button, written under a second name.
        write(images + "text_button_up.png", textButton(c, ButtonState::normal));

        write(images + "led.png", lamp(c, palette::accentLight, false));
        write(images + "led_on.png", lamp(c, palette::accentLight, true));
        write(images + "led_alert.png", lamp(c, palette::alert, true));

        write(images + "simu_on_up_off.png", onOffSwitch(c, false, false));
        write(images + "simu_on_up_on.png", onOffSwitch(c, true, false));
        // The two names with "down" hold the hover pictures: the thumb is ringed but does not
        // move.
        write(images + "simu_on_down_off.png", onOffSwitch(c, false, true));
        write(images + "simu_on_down_on.png", onOffSwitch(c, true, true));

        // Film strips carry their frame size in their name: one size only.
        if (scale == 1.0f)
        {
            // The number in the name and the frame size passed to knobStrip must be changed
            // together. This strip is 105 pixels wide and 64 x 105 = 6720 high.
            write(images + "large_knob_105x105.png", knobStrip(c, 105, 64));
            write(images + "small_knob_70x70.png", knobStrip(c, 70, 64));
            drawRooms([&write](const juce::String& path, const juce::Image& image) { write(path, image); });
        }

        write(images + "panel_background.png", panelBackground(c, 420, 120));
        // The lambda captures the Writer by reference, here and in the calls below, so failures
        // land in the one ok flag read at the end of the pass. A copied Writer would record them
        // in a flag of its own.
        drawDialogs([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawFrontPanels([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawArcadePanels([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawUnitPanels([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawUserIRViews([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawMicStrips([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawCabinetPickers([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawSimulationViews([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawRackUnits([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        drawMainRack([&write](const juce::String& path, const juce::Image& image) { write(path, image); }, c);
        ok = write.ok && ok;
    }
    // The call stands before && so that the cabinets are drawn even when a picture above could not
    // be written.
    return drawPlaceholderCabinets(resourcesRoot.getChildFile("cabinets")) && ok;
}
} // namespace artwork
