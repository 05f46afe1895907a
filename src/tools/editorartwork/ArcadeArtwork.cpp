// The pictures of the unit's arcade rack. The stacked strips are 641 pixels wide, as the
// tone and contour strips' names say; their widgets sit at fixed places, so the scales, wells
// and captions are drawn around those places:
//   tone      641 x 111  knob (compact, in the top of a 105 frame) at (310, 50)
//   contour   641 x 111  knob (compact, in the top of a 100 frame) at (312, 60)
//   distance  641 x 150  knob 93 at (244, 52), distance picture 226 x 62 at (346, 18)
//   power amp 641 x 170  tubes in (165, 16, 144, 74), knob 105 at (450, 53)
// The mixer rack (641 x 560) holds three modules side by side from x 47: input (98 wide,
// LEDs at (37, 51 + 14 i)), preset level (192, fader at (63, 236)) and master level (298, VU
// meter at (25, 32), mute key at (232, 290), fader at (110, 236)).
#include "EditorArtwork.h"

#include <cmath>

namespace artwork
{
namespace
{
// File names are appended to this directly, so it must keep its trailing slash.
const juce::String arcadeFolder = "arcade-flightcase/";

// The two ends of the plate gradient in drawMetal. The rack ears are darkened from the same pair,
// so a change here shifts plates and ears together.
const juce::Colour metalTop(0xff3c3c41);
const juce::Colour metalBottom(0xff222225);
const juce::Colour ledOn(0xffb9a2e0);

// The angle is in radians, clockwise from straight up, because y grows downwards: 0 gives the
// point above the centre and pi / 2 the one to its right. juce::Path::addCentredArc measures the
// same way, so the VU arcs and their tick marks can share angles.
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

// Fine horizontal grain over an area, the same for every run.
void brush(juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::int64 seed)
{
    // The generator is seeded anew on each call, so one seed repeats one grain; each plate passes
    // its own seed so that neighbours do not look alike.
    juce::Random random(seed);
    // One step is one unscaled unit, so a 111 unit strip draws about 111 lines at scale 1 and at
    // scale 2, and the random sequence falls on the same rows. The scale must be above zero or the
    // loop would not advance.
    for (float y = area.getY(); y < area.getBottom(); y += scale)
    {
        g.setColour(juce::Colours::white.withAlpha(random.nextFloat() * 0.03f));
        g.fillRect(juce::Rectangle<float>(area.getX(), y, area.getWidth(), scale * 0.5f));
    }
}

// A screw head with a cross slot.
void drawArcadeScrew(juce::Graphics& g, juce::Point<float> centre, float scale)
{
    // The centre arrives already in output pixels; only the screw's own measures are multiplied by
    // the scale here.
    const auto head = juce::Rectangle<float>(8.0f * scale, 8.0f * scale).withCentre(centre);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(head.translated(0.0f, 1.0f * scale));
    g.setGradientFill(vertical(juce::Colour(0xff8a8a92), juce::Colour(0xff36363b), head));
    g.fillEllipse(head);
    g.setColour(juce::Colours::black.withAlpha(0.65f));
    g.drawLine(head.getX() + 2.0f * scale, centre.y, head.getRight() - 2.0f * scale, centre.y, 1.0f * scale);
    g.drawLine(centre.x, head.getY() + 2.0f * scale, centre.x, head.getBottom() - 2.0f * scale, 1.0f * scale);
}

// A rack ear: a darker flange with a slotted hole near each end.
void drawArcadeEar(juce::Graphics& g, juce::Rectangle<float> ear, float scale)
{
    g.setGradientFill(juce::ColourGradient(metalTop.darker(0.35f), ear.getX(), ear.getY(), metalBottom.darker(0.4f),
                                           ear.getRight(), ear.getBottom(), false));
    g.fillRect(ear);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The dark line is on the ear's right edge only. On a left ear that is the border with the
    // plate; rackStrip adds the matching line for the right ear.
    g.fillRect(ear.getRight() - 1.0f * scale, ear.getY(), 1.0f * scale, ear.getHeight());
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.fillRect(ear.getX(), ear.getY(), 1.0f * scale, ear.getHeight());
    // The slot is 22 units high unless the ear is under 110 units, where a fifth of its height is
    // less: a 100 unit ear would get 20.
    const float slotHeight = juce::jmin(22.0f * scale, ear.getHeight() * 0.2f);
    // The slots are centred 18 units from either end, so on a 111 unit strip they sit at 18 and
    // 93.
    for (float cy : {ear.getY() + 18.0f * scale, ear.getBottom() - 18.0f * scale})
    {
        const auto slot = juce::Rectangle<float>(9.0f * scale, slotHeight).withCentre({ear.getCentreX(), cy});
        g.setColour(juce::Colours::black.withAlpha(0.85f));
        g.fillRoundedRectangle(slot, 4.5f * scale);
        g.setColour(juce::Colours::white.withAlpha(0.10f));
        // The pale outline lies one unit lower than the hole, so it shows as a lit lower lip and
        // the slot looks cut in.
        g.drawRoundedRectangle(slot.translated(0.0f, 1.0f * scale), 4.5f * scale, 0.8f * scale);
    }
}

// Vent slots cut into a plate.
void drawVents(juce::Graphics& g, juce::Rectangle<float> area, int count, float scale)
{
    // Each slot gets an equal cell of the area and fills 42 percent of it: 340 units with 22 slots
    // makes cells of about 15.5 and slots of about 6.5. The count must be above zero.
    const float pitch = area.getWidth() / (float) count;
    for (int i = 0; i < count; ++i)
    {
        // The added half puts a slot in the middle of its cell, which leaves equal margins at both
        // ends of the row.
        const auto slot = juce::Rectangle<float>(pitch * 0.42f, area.getHeight())
                              .withCentre({area.getX() + pitch * (i + 0.5f), area.getCentreY()});
        g.setColour(juce::Colours::black.withAlpha(0.8f));
        g.fillRoundedRectangle(slot, slot.getWidth() * 0.5f);
        g.setColour(juce::Colours::white.withAlpha(0.09f));
        g.drawRoundedRectangle(slot.translated(0.0f, 1.0f * scale), slot.getWidth() * 0.5f, 0.8f * scale);
    }
}

// A perforated grille of round holes.
void drawGrille(juce::Graphics& g, juce::Rectangle<float> area, float pitch, float scale)
{
    // The casts round down, so only whole cells are used: 66 by 316 at a pitch of 11 gives 6
    // columns and 28 rows. The pitch must be scaled like the area, or the number of holes would
    // change with the scale.
    const int columns = (int) (area.getWidth() / pitch), rows = (int) (area.getHeight() / pitch);
    // Centres the grid, sharing what the rounding left over between both sides. For an area 66
    // wide starting at x 16 the first hole is at 21.5 and the sixth at 76.5.
    const float x0 = area.getCentreX() - pitch * (float) (columns - 1) * 0.5f;
    const float y0 = area.getCentreY() - pitch * (float) (rows - 1) * 0.5f;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns - (row % 2); ++column)
        {
            // Odd rows move half a pitch to the right and have one hole fewer, so the staggered
            // rows stay inside the even ones: with six columns starting at 21.5, an odd row runs
            // from 27 to 71.
            const float x = x0 + pitch * (float) column + (row % 2 == 1 ? pitch * 0.5f : 0.0f);
            const auto hole = juce::Rectangle<float>(pitch * 0.55f, pitch * 0.55f).withCentre({x, y0 + pitch * row});
            g.setColour(juce::Colours::black.withAlpha(0.8f));
            g.fillEllipse(hole);
            g.setColour(juce::Colours::white.withAlpha(0.08f));
            g.drawEllipse(hole.translated(0.0f, 0.8f * scale), 0.7f * scale);
        }
}

// A metal plate lit from above: brushed, bevelled, with an accent line along its top edge.
void drawMetal(juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::int64 seed)
{
    // The order matters: the gradient is opaque and would hide the grain, and the edge lines come
    // last so that the grain does not run over them.
    g.setGradientFill(vertical(metalTop, metalBottom, area));
    g.fillRect(area);
    brush(g, area, scale, seed);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRect(area.withHeight(1.0f * scale));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(area.withTop(area.getBottom() - 1.0f * scale));
}

// The title of a strip or module, in the accent colour with a short rule under it.
void drawTitle(juce::Graphics& g, const Context& c, const juce::String& title, juce::Rectangle<float> area,
               juce::Justification justification)
{
    const float s = c.scale;
    const auto font = c.font(13.0f * s, true).withExtraKerningFactor(0.16f);
    g.setFont(font);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    // The dark copy one unit lower has to be drawn first, as the coloured text then covers all but
    // its lower rim.
    g.drawText(title, area.translated(0.0f, 1.0f * s), justification, false);
    g.setColour(palette::accentLight);
    g.drawText(title, area, justification, false);
    const float width = 26.0f * s;
    // Only horizontally centred text gets a centred rule; every other justification puts it at the
    // left end of the area, one unit in.
    const float x = justification.testFlags(juce::Justification::horizontallyCentred) ? area.getCentreX() - width * 0.5f
                                                                                      : area.getX() + 1.0f * s;
    g.setColour(palette::accent);
    // The rule lies below the given area, not in it: a title box from y 14 to 32 has its rule from
    // 34 to 36, so callers must leave that room free.
    g.fillRect(juce::Rectangle<float>(x, area.getBottom() + 2.0f * s, width, 2.0f * s));
}

// A stacked strip: metal between two rack ears, the title on the left.
juce::Image rackStrip(const Context& c, int width, int height, const juce::String& title, juce::int64 seed)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const float ear = 22.0f * s;
    // Width and height are in unscaled units; from here on the shapes are in output pixels, which
    // is what the drawing helpers expect.
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height) * s;
    drawMetal(g, area, s, seed);
    // The ears are painted over the full-width plate, so anything put on a strip later has to stay
    // clear of the outer 22 units on each side.
    drawArcadeEar(g, area.withWidth(ear), s);
    drawArcadeEar(g, area.withLeft(area.getRight() - ear), s);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // Separates the plate from the right ear, whose own dark line is on its outer edge.
    g.fillRect(area.withLeft(area.getRight() - ear).withWidth(1.0f * s));
    drawTitle(g, c, title, juce::Rectangle<float>(38.0f, 14.0f, 160.0f, 18.0f) * s, juce::Justification::centredLeft);
    return image;
}

// A mixer module: metal with a screw at the top and bottom, the title centred at (x, y).
juce::Image module(const Context& c, int width, int height, const juce::String& title, juce::Point<float> at,
                   juce::int64 seed)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height) * s;
    drawMetal(g, area, s, seed);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    // A pale left edge and a dark right edge keep modules apart when they stand side by side.
    g.fillRect(area.withWidth(1.0f * s));
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(area.withLeft(area.getRight() - 1.0f * s));
    for (float y : {9.0f, (float) height - 9.0f})
        for (float x : {12.0f, (float) width - 12.0f})
            drawArcadeScrew(g, juce::Point<float>(x, y) * s, s);
    // The title's centre is given in unscaled units, so the box is built around it first and
    // multiplied as a whole.
    drawTitle(g, c, title, juce::Rectangle<float>(100.0f, 16.0f).withCentre(at) * s, juce::Justification::centred);
    return image;
}

// A ring of LED dots around a knob, the first `lit` of them glowing.
void drawDotScale(juce::Graphics& g, juce::Point<float> centre, float radius, float sweep, int dots, int lit,
                  float scale)
{
    for (int i = 0; i < dots; ++i)
    {
        // Dividing by dots - 1 puts the first dot exactly at -sweep and the last at +sweep, so at
        // least two dots are needed. With 24 dots over 108 degrees either side, they are about 9.4
        // degrees apart.
        const float angle = -sweep + 2.0f * sweep * (float) i / (float) (dots - 1);
        const auto at = polar(centre, radius, angle);
        const auto dot = juce::Rectangle<float>(4.2f * scale, 4.2f * scale).withCentre(at);
        // A count of 0 leaves the ring dark and a count equal to dots lights all of it, which is
        // why a full strip needs one frame more than it has dots.
        if (i < lit)
        {
            g.setColour(ledOn.withAlpha(0.3f));
            // The halo is painted under its dot and reaches 2.2 units past it on every side, 8.6
            // across against 4.2.
            g.fillEllipse(dot.expanded(2.2f * scale));
            g.setGradientFill(vertical(juce::Colours::white, ledOn, dot));
            g.fillEllipse(dot);
        }
        else
        {
            g.setColour(juce::Colours::black.withAlpha(0.75f));
            g.fillEllipse(dot);
            g.setColour(juce::Colours::white.withAlpha(0.1f));
            g.drawEllipse(dot.translated(0.0f, 0.6f * scale), 0.6f * scale);
        }
    }
}

// A strip whose frames light its knob's scale: one frame per lit dot count.
juce::Image scaleStrip(const Context& c, int width, int height, const juce::String& title, juce::Point<float> centre,
                       float radius, const juce::String& low, const juce::String& high, juce::int64 seed)
{
    constexpr int dots = 24;
    // Drawn once and copied into every frame, so the background stays identical while the dots
    // change. The const covers only the handle: a juce::Image refers to shared pixels, and the
    // Graphics below still draws into them.
    const auto plate = rackStrip(c, width, height, title, seed);
    const float s = c.scale;
    // 108 degrees to either side of the top, leaving the lower part of the ring open for the
    // captions.
    const float sweep = 0.6f * pi;
    {
        // The captions at the scale's ends go into the plate once.
        juce::Graphics g(plate);
        // These points stay unscaled, as engraveText is given unscaled positions. For a centre of
        // (362.5, 79) and radius 44 the ends are near x 320.7 and 404.3 at y 92.6, and the
        // captions go outwards from there.
        const auto left = polar(centre, radius, -sweep), right = polar(centre, radius, sweep);
        engraveText(g, c, low, left.x - 30.0f, left.y - 8.0f, 9.0f);
        engraveText(g, c, high, right.x + 34.0f, right.y - 8.0f, 9.0f);
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        // A dark well behind the knob, 7 units smaller in radius than the ring so that it does not
        // reach the dots: 37 for a ring of 44.
        g.fillEllipse(juce::Rectangle<float>(radius * 2.0f - 14.0f, radius * 2.0f - 14.0f).withCentre(centre) * s);
        drawVents(g, juce::Rectangle<float>(500.0f, 30.0f, 100.0f, (float) height - 60.0f) * s, 9, s);
    }
    // Frames are stacked downwards, one for each count from 0 to 24: 25 frames, or 2775 units for
    // a strip 111 high.
    auto image = canvas(c, width, height * (dots + 1));
    juce::Graphics g(image);
    for (int frame = 0; frame <= dots; ++frame)
    {
        const float y = (float) (height * frame) * s;
        g.drawImageAt(plate, 0, juce::roundToInt(y));
        // Without saving and restoring, the translations would add up and frame 2 would land at
        // the offsets of frames 1 and 2 together.
        g.saveState();
        g.addTransform(juce::AffineTransform::translation(0.0f, y));
        // The frame number is itself the number of lit dots.
        drawDotScale(g, centre * s, radius * s, sweep, dots, frame, s);
        g.restoreState();
    }
    return image;
}

// A compact knob in the top of a square frame (the strips show only the frame's top): a
// knurled skirt, a lit cap and a white pointer from -135 to +135 degrees.
juce::Image compactKnobStrip(const Context& c, int frameSize, float diameter, int frames)
{
    auto image = canvas(c, frameSize, frameSize * frames);
    juce::Graphics g(image);
    const float s = c.scale;
    for (int i = 0; i < frames; ++i)
    {
        // Runs from 0 in the first frame to 1 in the last, so the strip needs at least two frames.
        // With 64 of them the pointer moves about 4.3 degrees a frame.
        const float value = (float) i / (float) (frames - 1);
        const float angle = -0.75f * pi + value * 1.5f * pi;
        // The knob is centred across the frame but sits 3 units below its top: a diameter of 52 in
        // a 105 frame gives (52.5, 29). Added to the widget's place (310, 50) this is (362.5, 79),
        // the centre passed to scaleStrip for the tone strip. Moving either one alone would put
        // the knob off its ring.
        const auto centre = juce::Point<float>(frameSize * 0.5f, diameter * 0.5f + 3.0f) * s +
                            juce::Point<float>(0.0f, (float) (frameSize * i) * s);
        const float r = diameter * 0.5f * s;
        const auto skirt = juce::Rectangle<float>(r * 2.0f, r * 2.0f).withCentre(centre);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillEllipse(skirt.translated(0.0f, 2.0f * s).expanded(1.0f * s));
        g.setGradientFill(vertical(juce::Colour(0xff5b5b62), juce::Colour(0xff141416), skirt));
        g.fillEllipse(skirt);
        // The knurling turns with the knob.
        for (int k = 0; k < 36; ++k)
        {
            // The 36 lines are 10 degrees apart. The step between frames is not a multiple of that
            // at 64 frames, so the turning stays visible.
            const float a = angle + 2.0f * pi * (float) k / 36.0f;
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.drawLine(juce::Line<float>(polar(centre, r * 0.86f, a), polar(centre, r * 0.98f, a)), 1.0f * s);
        }
        // Takes a fifth of the radius off each side, leaving a rim of skirt on which the knurling
        // shows.
        const auto cap = skirt.reduced(r * 0.2f);
        g.setGradientFill(vertical(juce::Colour(0xff707078), juce::Colour(0xff2a2a2e), cap));
        g.fillEllipse(cap);
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.22f), cap.getCentreX(), cap.getY(),
                                               juce::Colours::transparentWhite, cap.getCentreX(), cap.getCentreY(),
                                               false));
        g.fillEllipse(cap.reduced(1.0f * s));
        juce::Path pointer;
        // The pointer starts away from the middle and ends at 0.92 of the radius, beyond the cap
        // and on the skirt.
        pointer.startNewSubPath(polar(centre, r * 0.25f, angle));
        pointer.lineTo(polar(centre, r * 0.92f, angle));
        g.setColour(palette::text);
        g.strokePath(pointer,
                     juce::PathStrokeType(2.4f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    return image;
}

// The distance display: a cabinet on the left and a microphone moving away from it.
juce::Image distanceStrip(const Context& c, int frames)
{
    const int width = 226, height = 62;
    auto image = canvas(c, width, height * frames);
    juce::Graphics g(image);
    const float s = c.scale;
    for (int i = 0; i < frames; ++i)
    {
        g.saveState();
        // Scales first, then moves down by whole frames in output pixels, so everything below can
        // be written in the unscaled coordinates of a single frame.
        g.addTransform(juce::AffineTransform::scale(s).translated(0.0f, (float) (height * i) * s));
        const auto glass = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height);
        g.setGradientFill(vertical(palette::accent.darker(1.2f), juce::Colour(0xff0f0d14), glass));
        g.fillRoundedRectangle(glass, 3.0f);
        g.setColour(palette::accentLight.withAlpha(0.08f));
        for (float x = 12.0f; x < (float) width; x += 12.0f)
            g.fillRect(x, 4.0f, 0.6f, (float) height - 8.0f);
        // Cabinet with its cone.
        const auto cabinet = juce::Rectangle<float>(8.0f, 11.0f, 34.0f, 40.0f);
        g.setColour(palette::accentLight.withAlpha(0.85f));
        g.drawRoundedRectangle(cabinet, 2.5f, 1.4f);
        g.drawEllipse(juce::Rectangle<float>(22.0f, 22.0f).withCentre(cabinet.getCentre()), 1.4f);
        g.fillEllipse(juce::Rectangle<float>(6.0f, 6.0f).withCentre(cabinet.getCentre()));
        // Microphone: capsule towards the cabinet, body behind it.
        const float value = (float) i / (float) (frames - 1);
        // The capsule's centre travels from x 58 to 200. At the far end the body reaches 223, just
        // inside the 226 wide picture; a longer travel or body would be cut off.
        const float x = 58.0f + value * 142.0f, y = 31.0f;
        g.setColour(palette::accentLight.withAlpha(0.5f));
        const float dashes[] = {3.0f, 3.0f};
        juce::Path line;
        // The line runs from x 46 to 6 units before the capsule's centre. In the first frame that
        // is 52, so it shortens to 6 units but never turns back on itself.
        line.startNewSubPath(cabinet.getRight() + 4.0f, y);
        line.lineTo(x - 6.0f, y);
        juce::Path dashed;
        // The result is the outline of the dashes, not a centre line, so it is filled instead of
        // stroked. The last argument is the number of entries in the dash array.
        juce::PathStrokeType(1.0f).createDashedStroke(dashed, line, dashes, 2);
        g.fillPath(dashed);
        g.setColour(palette::text);
        g.fillEllipse(juce::Rectangle<float>(10.0f, 10.0f).withCentre({x, y}));
        // Starts inside the capsule, whose radius is 5, so the two shapes join without a gap.
        g.fillRoundedRectangle(x + 3.0f, y - 3.0f, 20.0f, 6.0f, 2.5f);
        g.restoreState();
    }
    return image;
}

// The face of the VU meter, dark or backlit, filling its whole rectangle (the lit face is
// drawn opaque over the dark one). The scale's arc turns about a pivot below the face.
const juce::Point<float> vuPivot(123.5f, 205.0f);
// Shared by the face and the needle strip, which therefore stay aligned when it changes. About the
// pivot at y 205 the arc's top is at y 65.
constexpr float vuRadius = 140.0f;
constexpr float vuSweep = 0.61f; // radians either side of the centre: -20 to +3 VU

// Maps a place on the scale to an angle for polar: 0 is the left end, 0.5 straight up, 1 the right
// end. It does not clamp, and the needle relies on that to go slightly past both ends.
float vuAngle(float fraction)
{
    return -vuSweep + 2.0f * vuSweep * fraction;
}

// The scale is linear in amplitude, not in decibels, so marks crowd together on the left. An
// amplitude of 0.1 (-20 dB) gives 0 and about 1.41 (+3 dB) gives 1; 0 dB is 0.9 / 1.3125, about
// 0.69, and -10 dB about 0.16.
float vuFraction(float db)
{
    return (std::pow(10.0f, db / 20.0f) - 0.1f) / (std::pow(10.0f, 3.0f / 20.0f) - 0.1f);
}

// Draws at the origin of g, so a caller wanting it elsewhere translates first. Both states share
// all their geometry and differ only in colours and glow, which lets the lit picture cover the
// dark one exactly.
void drawVuFace(juce::Graphics& g, const Context& c, bool lit)
{
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, 247.0f, 176.0f) * s;
    g.setGradientFill(vertical(juce::Colour(0xff505056), juce::Colour(0xff18181a), area));
    g.fillRect(area);
    const auto face = area.reduced(7.0f * s);
    if (lit)
    {
        g.setGradientFill(vertical(juce::Colour(0xfff6e7bd), juce::Colour(0xffd7b46e), face));
        g.fillRoundedRectangle(face, 4.0f * s);
        // The last argument makes this radial: brightest at the middle of the lower edge and gone
        // at a distance equal to the face's height.
        juce::ColourGradient glow(juce::Colours::white.withAlpha(0.45f), face.getCentreX(), face.getBottom(),
                                  juce::Colours::transparentWhite, face.getCentreX(), face.getY(), true);
        g.setGradientFill(glow);
        g.fillRoundedRectangle(face, 4.0f * s);
    }
    else
    {
        g.setGradientFill(vertical(juce::Colour(0xff3b3830), juce::Colour(0xff23211c), face));
        g.fillRoundedRectangle(face, 4.0f * s);
    }
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(face, 4.0f * s, 1.5f * s);

    const auto ink = lit ? juce::Colour(0xff1d1a16) : juce::Colour(0xff6d675a);
    const auto red = lit ? juce::Colour(0xffc0392b) : juce::Colour(0xff6b3a33);
    const auto pivot = vuPivot * s;
    juce::Path arc;
    // The plain arc stops at 0 VU, where the red one below takes over up to +3.
    arc.addCentredArc(pivot.x, pivot.y, vuRadius * s, vuRadius * s, 0.0f, vuAngle(0.0f), vuAngle(vuFraction(0.0f)),
                      true);
    g.setColour(ink);
    g.strokePath(arc, juce::PathStrokeType(1.4f * s));
    juce::Path redArc;
    // The slightly larger radius allows for the thicker stroke: 4 units around 141.5 start at
    // 139.5, close to the inner edge of the thin arc, so the red part grows outwards.
    redArc.addCentredArc(pivot.x, pivot.y, (vuRadius + 1.5f) * s, (vuRadius + 1.5f) * s, 0.0f,
                         vuAngle(vuFraction(0.0f)), vuAngle(1.0f), true);
    g.setColour(red);
    g.strokePath(redArc, juce::PathStrokeType(4.0f * s));

    // The texts carry no sign, as a minus and a plus are drawn at the two ends of the scale.
    // Places come from the decibel value, so a mark can be added here without working out an
    // angle.
    const struct
    {
        float db;
        const char* text;
    } marks[] = {{-20.0f, "20"}, {-10.0f, "10"}, {-7.0f, "7"}, {-5.0f, "5"}, {-3.0f, "3"}, {-2.0f, "2"},
                 {-1.0f, "1"},   {0.0f, "0"},    {1.0f, "1"},  {2.0f, "2"},  {3.0f, "3"}};
    g.setFont(c.font(9.0f * s, true));
    for (const auto& mark : marks)
    {
        const float angle = vuAngle(vuFraction(mark.db));
        // The comparison is strict, so the mark at 0 keeps the ink colour although the red arc
        // begins there.
        g.setColour(mark.db > 0.0f ? red : ink);
        g.drawLine(juce::Line<float>(polar(pivot, vuRadius * s, angle), polar(pivot, (vuRadius + 8.0f) * s, angle)),
                   1.4f * s);
        const auto at = polar(pivot, (vuRadius + 16.0f) * s, angle);
        g.drawText(mark.text, juce::Rectangle<float>(20.0f * s, 11.0f * s).withCentre(at), juce::Justification::centred,
                   false);
    }
    g.setColour(ink);
    g.setFont(c.font(20.0f * s, true).withExtraKerningFactor(0.1f));
    g.drawText("VU", juce::Rectangle<float>(60.0f, 24.0f).withCentre({123.5f, 116.0f}) * s,
               juce::Justification::centred, false);
    g.setFont(c.font(7.5f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(red);
    g.drawText("PEAK", juce::Rectangle<float>(40.0f, 10.0f).withCentre({219.0f, 114.0f}) * s,
               juce::Justification::centred, false);
    g.setColour(ink);
    // Here polar works on the unscaled pivot and the finished box is multiplied, whereas the ticks
    // use the scaled pivot. Mixing the two would apply the scale twice or not at all.
    g.drawText("-",
               juce::Rectangle<float>(12.0f, 12.0f).withCentre(polar(vuPivot, vuRadius - 14.0f, vuAngle(0.02f))) * s,
               juce::Justification::centred, false);
    g.drawText("+",
               juce::Rectangle<float>(12.0f, 12.0f).withCentre(polar(vuPivot, vuRadius - 14.0f, vuAngle(0.98f))) * s,
               juce::Justification::centred, false);
    // The glass over the face catches the light from above.
    g.setGradientFill(vertical(juce::Colours::white.withAlpha(0.12f), juce::Colours::transparentWhite,
                               face.withHeight(face.getHeight() * 0.45f)));
    g.fillRoundedRectangle(face.withHeight(face.getHeight() * 0.45f), 4.0f * s);
}

// The VU needle's film strip: the needle over a transparent face, under the pivot's cover.
juce::Image vuNeedleStrip(const Context& c, int frames)
{
    // The same size as drawVuFace's area, so a frame laid over the face at the same place has its
    // pivot in the right spot.
    const int width = 247, height = 176;
    auto image = canvas(c, width, height * frames);
    juce::Graphics g(image);
    const float s = c.scale;
    for (int i = 0; i < frames; ++i)
    {
        g.saveState();
        // The hood's circle reaches from y 150 to 260 while a frame ends at 176, so without the
        // clip it would spill into the next frame. The rectangle is in output pixels, so the clip
        // has to be set before the transform.
        g.reduceClipRegion(
            (juce::Rectangle<float>(0.0f, (float) (height * i), (float) width, (float) height) * s).toNearestInt());
        g.addTransform(juce::AffineTransform::scale(s).translated(0.0f, (float) (height * i) * s));
        // The travel runs from 4 percent below the scale to 4 percent above it, so the first and
        // last frames lie beyond the end marks. With 64 frames, 0 VU falls near frame 42.
        const float angle = vuAngle(-0.04f + 1.08f * (float) i / (float) (frames - 1));
        // The needle starts 40 units from the pivot, under the hood's radius of 55, so its lower
        // end is hidden. The tip passes the arc by 6 units and stops short of the ticks' outer
        // ends at 8.
        const auto from = polar(vuPivot, 40.0f, angle), to = polar(vuPivot, vuRadius + 6.0f, angle);
        g.setColour(juce::Colours::black.withAlpha(0.18f));
        g.drawLine(juce::Line<float>(from + juce::Point<float>(2.0f, 3.0f), to + juce::Point<float>(2.0f, 3.0f)), 1.6f);
        g.setColour(juce::Colour(0xff141414));
        g.drawLine(juce::Line<float>(from, to), 1.5f);
        g.setColour(juce::Colour(0xffc0392b));
        g.drawLine(juce::Line<float>(polar(vuPivot, vuRadius - 10.0f, angle), to), 1.6f);
        // The pivot's cover: a dark hood at the bottom of the face.
        const auto hood = juce::Rectangle<float>(110.0f, 110.0f).withCentre(vuPivot);
        g.setGradientFill(vertical(juce::Colour(0xff3e3e43), juce::Colour(0xff141416), hood.withTrimmedTop(50.0f)));
        // Must follow the needle, as it covers the needle's lower end.
        g.fillEllipse(hood);
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.drawEllipse(hood, 1.0f);
        g.restoreState();
    }
    return image;
}

// Scale numbers beside a fader whose cap travels from y top to y bottom.
void drawFaderNumbers(juce::Graphics& g, const Context& c, float x, float top, float bottom)
{
    // Marks 0, 5 and 10 count upwards from the bottom. With the cap travelling from 260 to 519,
    // mark 5 is at 389.5, and the 7 taken off lifts its text position to 382.5.
    for (int mark = 0; mark <= 10; mark += 5)
        engraveText(g, c, juce::String(mark), x, bottom - (bottom - top) * (float) mark / 10.0f - 7.0f, 8.0f);
}
} // namespace

// Hands each finished picture to write under its file name. Sizes and places are in unscaled units
// for every scale, and must agree with the widget places listed at the top.
void drawArcadePanels(const WriteImage& write, const Context& c)
{
    const float s = c.scale;

    // The stacked strips. The strips whose background follows a knob are film strips: one
    // size only, as their names carry it.
    if (s == 1.0f)
    {
        write(arcadeFolder + "tone/rack_tone_641x111.png",
              scaleStrip(c, 641, 111, "TONE", {362.5f, 79.0f}, 44.0f, "DARK", "BRIGHT", 11));
        write(arcadeFolder + "contour/rack_contour_641x111.png",
              scaleStrip(c, 641, 111, "CONTOUR", {362.0f, 86.0f}, 40.0f, "FLAT", "DEEP", 12));
        write(arcadeFolder + "tone/large_knob_105x105.png", compactKnobStrip(c, 105, 52.0f, 64));
        write(arcadeFolder + "contour/knob_contour_100x100.png", compactKnobStrip(c, 100, 46.0f, 64));
        write(arcadeFolder + "distance/knob_distance_93x93.png", knobStrip(c, 93, 64));
        write(arcadeFolder + "distance/knob_distance2_226x62.png", distanceStrip(c, 48));
        write(arcadeFolder + "level/vu_247x176.png", vuNeedleStrip(c, 64));
    }
    {
        auto image = rackStrip(c, 641, 150, "DISTANCE", 13);
        juce::Graphics g(image);
        // Leaves a border of 6 units on all sides of the distance picture, which is 226 by 62 at
        // (346, 18).
        drawRecess(g, juce::Rectangle<float>(340.0f, 12.0f, 238.0f, 74.0f) * s, s);
        engraveText(g, c, "CLOSE", 404.0f, 96.0f, 9.0f);
        engraveText(g, c, "FAR", 546.0f, 96.0f, 9.0f);
        // Centred over the knob: its left edge 244 plus half of 93 is 290.5. DRIVE on the power
        // amp strip is placed the same way, 450 plus half of 105.
        engraveText(g, c, "MIC POSITION", 290.5f, 36.0f, 9.0f);
        drawVents(g, juce::Rectangle<float>(60.0f, 112.0f, 150.0f, 18.0f) * s, 10, s);
        write(arcadeFolder + "distance/rack_distance.png", image);
    }
    {
        auto image = rackStrip(c, 641, 170, "POWER AMP", 14);
        juce::Graphics g(image);
        drawRecess(g, juce::Rectangle<float>(157.0f, 14.0f, 136.0f, 78.0f) * s, s);
        engraveText(g, c, "6L6 OUTPUT TUBES", 225.0f, 100.0f, 8.0f);
        engraveText(g, c, "DRIVE", 502.5f, 36.0f, 10.0f);
        drawVents(g, juce::Rectangle<float>(60.0f, 126.0f, 340.0f, 22.0f) * s, 22, s);
        write(arcadeFolder + "power-amp/p_amp_background.png", image);
    }

    // The mixer rack and its modules.
    {
        auto image = canvas(c, 641, 560);
        juce::Graphics g(image);
        const auto area = juce::Rectangle<float>(0.0f, 0.0f, 641.0f, 560.0f) * s;
        g.setColour(juce::Colour(0xff101012));
        // Fills the whole rack first, so the part that the modules are laid over is plain dark and
        // not transparent.
        g.fillRect(area);
        drawArcadeEar(g, area.withWidth(22.0f * s), s);
        // A metal post from the left ear to x 47, where the first module begins.
        drawMetal(g, juce::Rectangle<float>(22.0f, 0.0f, 25.0f, 560.0f) * s, s, 15);
        drawArcadeEar(g, area.withLeft(area.getRight() - 22.0f * s), s);
        write(arcadeFolder + "mixer_rack.png", image);
    }
    {
        auto image = module(c, 98, 560, "INPUT", {49.0f, 26.0f}, 16);
        juce::Graphics g(image);
        // Ten wells 14 units apart put the last at y 51 + 9 * 14 = 177. The captions CLIP and SIG
        // stand level with the first and last well, so they have to move if the count or spacing
        // changes.
        drawLedWells(g, 37.0f, 51.0f, 10, 14.0f, s);
        engraveText(g, c, "CLIP", 20.0f, 50.0f, 7.0f);
        engraveText(g, c, "SIG", 20.0f, 176.0f, 7.0f);
        drawGrille(g, juce::Rectangle<float>(16.0f, 214.0f, 66.0f, 316.0f) * s, 11.0f * s, s);
        write(arcadeFolder + "input/rack_input.png", image);
    }
    write(arcadeFolder + "input/led_input_red.png", levelLed(c, palette::alert.brighter(0.2f)));
    write(arcadeFolder + "input/led_input_yellow.png", levelLed(c, juce::Colour(0xffe8c547)));
    write(arcadeFolder + "input/led_input_green.png", levelLed(c, juce::Colour(0xff62c46a)));
    {
        auto image = module(c, 192, 560, "PRESET", {96.0f, 26.0f}, 17);
        juce::Graphics g(image);
        drawGrille(g, juce::Rectangle<float>(30.0f, 56.0f, 132.0f, 140.0f) * s, 11.0f * s, s);
        engraveText(g, c, "LEVEL", 96.0f, 216.0f, 10.0f);
        // The fader's top is at y 236, and its cap travels from 24 to 283 below that. The master
        // module uses the same two offsets, so both sets of numbers line up across the rack.
        drawFaderNumbers(g, c, 50.0f, 236.0f + 24.0f, 236.0f + 283.0f);
        write(arcadeFolder + "preset-level/rack_preset_level.png", image);
    }
    {
        auto image = module(c, 298, 560, "MASTER", {143.0f, 216.0f}, 18);
        juce::Graphics g(image);
        {
            // Ends the translation with this block; otherwise the fader numbers and grille below
            // would be shifted by the meter's offset as well.
            juce::Graphics::ScopedSaveState state(g);
            // The meter's place in the module. The dark face is part of the background, so this
            // offset must match where the lit face and the needle are shown.
            g.addTransform(juce::AffineTransform::translation(25.0f * s, 32.0f * s));
            drawVuFace(g, c, false);
        }
        drawFaderNumbers(g, c, 97.0f, 236.0f + 24.0f, 236.0f + 283.0f);
        drawGrille(g, juce::Rectangle<float>(196.0f, 338.0f, 88.0f, 196.0f) * s, 11.0f * s, s);
        write(arcadeFolder + "level/rack_level.png", image);
    }
    {
        auto face = canvas(c, 247, 176);
        juce::Graphics g(face);
        // Drawn at the origin without a translation, because this picture holds only the meter.
        drawVuFace(g, c, true);
        write(arcadeFolder + "level/vu_frame_on.png", face);
    }
}
} // namespace artwork
