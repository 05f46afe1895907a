// The eight rooms the reverb places the cabinet in, drawn as the photographs behind the
// simulation, arcade and user-IR pages: two studios, a basement, a loft, two halls, a crypt and
// a cathedral. Each is an interior seen in one-point perspective, its vanishing point in the
// middle of the part of the page beside the front panel (where the cabinet stands), lit dimly
// enough for the controls drawn over it to stay readable.
#include "EditorArtwork.h"

#include <cmath>

namespace artwork
{
namespace
{
// Paints eight room pictures in code and hands each one to a writer supplied by the caller. Every
// room function follows one path: a cleared page-sized image, a random generator with its own
// fixed seed, a Room holding the box's dimensions, drawShell for the plain surfaces, then helpers
// and direct drawing for the details, and finish for the vignette and grain. Room supplies the
// perspective; the helpers keep no state beyond the graphics context and generator passed to them.
// There is no depth test, so later calls cover earlier ones and their order decides what hides
// what.
constexpr int pageWidth = 2412;
constexpr int pageHeight = 1357;

// The room as a box seen from inside: coordinates in page pixels as they appear at depth 1
// (the picture plane); a point at depth z appears pulled towards the vanishing point by 1 / z.
struct Room
{
    // No room changes this point, and several drawing calls and finish repeat its x of 1615 as a
    // literal. Moving it means moving those lamps, glows and the vignette centre as well.
    juce::Point<float> vp{1615.0f, 600.0f};
    // Page pixels at depth 1, mostly outside the 2412 by 1357 page so that the near edges of the
    // box are cut off. With depth 3 the floor line of the back wall lands at 600 + (1520 - 600) /
    // 3 = 907.
    float left = -300.0f, right = 3500.0f, ceiling = -220.0f, floor = 1520.0f;
    // Depths count from 1, the picture plane, so this must be greater than 1. Raising it shrinks
    // the back wall: the default box, 3800 px wide, leaves 1267 px at depth 3.
    float depth = 3.0f; // of the back wall

    // Divides the offset from the vanishing point by z, so z must not be zero. At z = 1 the point
    // comes back unchanged; at z = 2 the point (-300, 1520) moves to (657.5, 1060), halfway to the
    // vanishing point.
    juce::Point<float> at(float x, float y, float z) const { return {vp.x + (x - vp.x) / z, vp.y + (y - vp.y) / z}; }
    // The same projection as at(), but as a transform for a whole shape lying at one depth. A
    // stroke width chosen after the transform is not scaled by it, so callers divide widths by z
    // themselves.
    juce::AffineTransform plane(float z) const { return juce::AffineTransform::scale(1.0f / z, 1.0f / z, vp.x, vp.y); }
    juce::Rectangle<float> crossSection(float z) const
    {
        // A slice parallel to the picture plane stays a rectangle under the projection, which is
        // why the back wall can be filled and divided up as a plain Rectangle.
        return juce::Rectangle<float>::leftTopRightBottom(left, ceiling, right, floor).transformedBy(plane(z));
    }
    juce::Rectangle<float> backWall() const { return crossSection(depth); }

    // The corners must be given in order around the outline; swapping two neighbours would make
    // the edges cross and fill a bow tie instead of a patch.
    static juce::Path quad(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
    {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        p.lineTo(c);
        p.lineTo(d);
        p.closeSubPath();
        return p;
    }
    // A patch of the floor (y = floor) or the ceiling between two depths and two x positions.
    juce::Path horizontal(float y, float x0, float x1, float z0, float z1) const
    {
        // Goes along the near edge from x0 to x1, then back along the far edge. The far edge comes
        // out shorter on the page, which gives the patch its perspective.
        return quad(at(x0, y, z0), at(x1, y, z0), at(x1, y, z1), at(x0, y, z1));
    }
    // A patch of a side wall (x = left or right) between two depths and two heights.
    juce::Path side(float x, float y0, float y1, float z0, float z1) const
    {
        // A side wall has one x, so the outline goes into the depth at height y0 and returns at
        // height y1.
        return quad(at(x, y0, z0), at(x, y0, z1), at(x, y1, z1), at(x, y1, z0));
    }
};

// The surfaces of the box in flat colours, darker towards the camera where the light does not
// reach; the details are drawn over them.
void drawShell(juce::Graphics& g, const Room& r, juce::Colour floorColour, juce::Colour wallColour,
               juce::Colour ceilingColour, juce::Colour backColour)
{
    const auto back = r.backWall();
    // Fades each surface from about half brightness at nearPoint to its full colour at farPoint.
    // Beyond the two points the gradient holds its end colours.
    auto shade = [&](juce::Path path, juce::Colour colour, juce::Point<float> nearPoint, juce::Point<float> farPoint)
    {
        g.setGradientFill(juce::ColourGradient(colour.darker(0.9f), nearPoint, colour, farPoint, false));
        g.fillPath(path);
    };
    // The near end of the gradient is the page's bottom edge, not the floor's own edge at depth 1.
    // The default floor starts at y = 1520, below the page, so part of the fade would otherwise be
    // spent out of sight.
    shade(r.horizontal(r.floor, r.left, r.right, 1.0f, r.depth), floorColour, {r.vp.x, (float) pageHeight},
          {r.vp.x, back.getBottom()});
    shade(r.horizontal(r.ceiling, r.left, r.right, 1.0f, r.depth), ceilingColour, {r.vp.x, 0.0f},
          {r.vp.x, back.getY()});
    shade(r.side(r.left, r.ceiling, r.floor, 1.0f, r.depth), wallColour, {0.0f, r.vp.y}, {back.getX(), r.vp.y});
    shade(r.side(r.right, r.ceiling, r.floor, 1.0f, r.depth), wallColour, {(float) pageWidth, r.vp.y},
          {back.getRight(), r.vp.y});
    // The back wall lies at a single depth, so it takes one flat colour. It is filled after the
    // four other surfaces, which all end at its edges.
    g.setColour(backColour);
    g.fillRect(back);
}

// Wooden floorboards running towards the back wall, each board its own shade, the joints
// staggered.
void drawFloorboards(juce::Graphics& g, const Room& r, juce::Colour wood, float boardWidth, juce::Random& random)
{
    for (float x = r.left; x < r.right; x += boardWidth)
    {
        float z = 1.0f;
        while (z < r.depth)
        {
            // A length is drawn between 0.35 and 1.25 in depth and cut off at the back wall. The
            // minimum of 0.35 guarantees progress, so the loop ends when z reaches the depth.
            // Separate draws for each strip are what stagger the joints.
            const float next = juce::jmin(r.depth, z + 0.35f + random.nextFloat() * 0.9f);
            const auto board = r.horizontal(r.floor, x, x + boardWidth, z, next);
            // Brightness rises with depth to match the shell's fade, plus up to 0.18 at random. At
            // z = 1 in a room 3.1 deep it lies between 0.66 and 0.84.
            const float light = 0.55f + 0.35f * (z / r.depth) + random.nextFloat() * 0.18f;
            g.setColour(wood.withMultipliedBrightness(light));
            g.fillPath(board);
            g.setColour(juce::Colours::black.withAlpha(0.35f));
            g.strokePath(board, juce::PathStrokeType(1.2f));
            // Taken over exactly, so that the next board begins where this one ends and no gap
            // shows between them.
            z = next;
        }
    }
}

// Square flags or tiles on the floor.
void drawFlags(juce::Graphics& g, const Room& r, juce::Colour stone, float size, float depthStep, juce::Random& random)
{
    int row = 0;
    for (float z = 1.0f; z < r.depth; z += depthStep, ++row)
    {
        // Odd rows start half a flag to the left of the wall, which breaks the joints between rows
        // and still leaves no gap at the wall.
        const float offset = (row % 2) * size * 0.5f;
        for (float x = r.left - offset; x < r.right; x += size)
        {
            // The last row is shortened to the back wall. Without the limit its far edge would be
            // projected past the wall's floor line and painted over the wall.
            const auto flag = r.horizontal(r.floor, x, x + size, z, juce::jmin(r.depth, z + depthStep));
            g.setColour(stone.withMultipliedBrightness(0.55f + 0.45f * (z / r.depth) + random.nextFloat() * 0.12f));
            g.fillPath(flag);
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.strokePath(flag, juce::PathStrokeType(1.5f));
        }
    }
}

// Bricks on a flat area of a wall facing the camera.
void drawBricks(juce::Graphics& g, juce::Rectangle<float> area, float brickWidth, float brickHeight, juce::Colour brick,
                juce::Random& random)
{
    g.saveState();
    // Odd courses start half a brick outside the area, and the last brick and course can run past
    // the far edges. The clip cuts them off; the saved state removes it again for the caller.
    g.reduceClipRegion(area.toNearestInt());
    int course = 0;
    for (float y = area.getY(); y < area.getBottom(); y += brickHeight, ++course)
        for (float x = area.getX() - (course % 2) * brickWidth * 0.5f; x < area.getRight(); x += brickWidth)
        {
            g.setColour(brick.withMultipliedBrightness(0.8f + random.nextFloat() * 0.35f));
            // Leaves 1.5 px free on each side, so neighbours stand 3 px apart. The joints are not
            // drawn: they are whatever colour was already on the wall, so the wall must be filled
            // first.
            g.fillRect(x + 1.5f, y + 1.5f, brickWidth - 3.0f, brickHeight - 3.0f);
        }
    g.restoreState();
}

// Bricks on a side wall, in perspective.
void drawSideBricks(juce::Graphics& g, const Room& r, float x, juce::Colour brick, juce::Random& random)
{
    const float courseHeight = 46.0f, brickDepth = 0.22f;
    int course = 0;
    // The phase of the odd courses lies in depth here: they start at z = 1.11, half of 0.22 behind
    // the picture plane, and the wall's shell colour shows in front of their first brick.
    for (float y = r.ceiling; y < r.floor; y += courseHeight, ++course)
        for (float z = 1.0f + (course % 2) * brickDepth * 0.5f; z < r.depth; z += brickDepth)
        {
            // The joints come from gaps again: 6 px between courses at depth 1, and 8% of a
            // brick's depth between neighbours. Both narrow towards the back because the
            // projection shrinks them.
            const auto b = r.side(x, y + 3.0f, y + courseHeight - 3.0f, z, juce::jmin(r.depth, z + brickDepth * 0.92f));
            g.setColour(brick.withMultipliedBrightness(0.45f + 0.5f * (z / r.depth) + random.nextFloat() * 0.2f));
            g.fillPath(b);
        }
}

// A pool of warm or cold light: a soft ellipse added over what is drawn.
void glow(juce::Graphics& g, juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour)
{
    g.saveState();
    // Squashes the vertical axis about the centre, so the round gradient and circle below come out
    // as an ellipse. With radii 900 and 420 the factor is 0.467. radiusX must not be zero, and the
    // saved state keeps the scaling from reaching later drawing.
    g.addTransform(juce::AffineTransform::scale(1.0f, radiusY / radiusX, centre.x, centre.y));
    // Fades to the same colour at zero alpha, reaching it at the rim so that no edge shows. This
    // is ordinary blending, not light being summed: a black colour darkens, which the basement
    // uses for its stains.
    juce::ColourGradient light(colour, centre, colour.withAlpha(0.0f), {centre.x + radiusX, centre.y}, true);
    g.setGradientFill(light);
    g.fillEllipse(centre.x - radiusX, centre.y - radiusX, radiusX * 2.0f, radiusX * 2.0f);
    g.restoreState();
}

// A hanging lamp: its cord from the ceiling, a shade and the light under it.
void pendant(juce::Graphics& g, const Room& r, float x, float z, float drop, juce::Colour light)
{
    const auto top = r.at(x, r.ceiling, z);
    // The drop is measured at depth 1 and shrinks with z. A drop of 420 at z = 2.1 hangs 200 px on
    // the page, and the shade's size becomes 70 / 2.1 = 33 px.
    const auto bulb = r.at(x, r.ceiling + drop, z);
    const float size = 70.0f / z;
    g.setColour(juce::Colour(0xff101010));
    // The cord thins with distance but never below one pixel, so that it stays visible in deep
    // rooms.
    g.drawLine({top, bulb}, juce::jmax(1.0f, 3.0f / z));
    juce::Path shade;
    shade.startNewSubPath(bulb.x - size * 0.25f, bulb.y);
    shade.lineTo(bulb.x + size * 0.25f, bulb.y);
    shade.lineTo(bulb.x + size * 0.6f, bulb.y + size * 0.5f);
    shade.lineTo(bulb.x - size * 0.6f, bulb.y + size * 0.5f);
    shade.closeSubPath();
    g.setColour(juce::Colour(0xff1b1a18));
    g.fillPath(shade);
    // The glow is centred just below the shade's rim and drawn over the shade, tinting it. The
    // bright ellipse follows last so that the glow does not wash over it.
    glow(g, {bulb.x, bulb.y + size * 0.55f}, size * 4.0f, size * 2.2f, light.withAlpha(0.45f));
    g.setColour(light.brighter(0.6f));
    g.fillEllipse(bulb.x - size * 0.18f, bulb.y + size * 0.38f, size * 0.36f, size * 0.2f);
}

// A rug on the floor, where the cabinet stands.
void rug(juce::Graphics& g, const Room& r, float x0, float x1, float z0, float z1, juce::Colour colour)
{
    const auto area = r.horizontal(r.floor, x0, x1, z0, z1);
    g.setColour(colour);
    g.fillPath(area);
    g.setColour(colour.brighter(0.35f));
    // The border is inset by 40 px at depth 1 on the sides and by 0.05 in depth at the ends, so a
    // rug must be wider than 80 px and longer than 0.1 for the inner outline to keep its order.
    g.strokePath(r.horizontal(r.floor, x0 + 40.0f, x1 - 40.0f, z0 + 0.05f, z1 - 0.05f), juce::PathStrokeType(3.0f));
}

// A wooden slat diffuser: vertical slats of random depths lit from above.
void diffuser(juce::Graphics& g, juce::Rectangle<float> area, int slats, juce::Colour wood, juce::Random& random)
{
    const float w = area.getWidth() / (float) slats;
    for (int i = 0; i < slats; ++i)
    {
        // Narrowing each slat by 1 px on both sides leaves a 2 px line of background between
        // neighbours. The slat count must be above zero, as the width was divided by it.
        const auto slat =
            juce::Rectangle<float>(area.getX() + i * w, area.getY(), w, area.getHeight()).reduced(1.0f, 0);
        // The random depth moves nothing; it only changes the brightness. A value of 0 gives 0.7
        // at the top and 0.35 at the bottom, a value near 1 gives about 1.3 and 0.65, so the slats
        // seem to stand out by different amounts.
        const float depth = random.nextFloat();
        g.setGradientFill(juce::ColourGradient(wood.withMultipliedBrightness(0.7f + depth * 0.6f), slat.getTopLeft(),
                                               wood.withMultipliedBrightness(0.35f + depth * 0.3f),
                                               slat.getBottomLeft(), false));
        g.fillRect(slat);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(slat.withWidth(1.5f));
    }
}

// Fabric absorbers: rounded dark panels with a faint edge.
void absorber(juce::Graphics& g, const juce::Path& panel, juce::Colour fabric)
{
    // Takes a finished path, so one function serves both wall panels from Room::side and ceiling
    // panels from Room::horizontal.
    g.setColour(fabric);
    g.fillPath(panel);
    g.setColour(fabric.brighter(0.25f).withAlpha(0.8f));
    g.strokePath(panel, juce::PathStrokeType(2.0f));
}

// A tall window seen from inside, its glass lit by the daylight or the night outside.
void window(juce::Graphics& g, juce::Rectangle<float> area, int columns, int rows, juce::Colour sky, juce::Colour frame,
            float mullion)
{
    g.setGradientFill(
        juce::ColourGradient(sky.brighter(0.3f), area.getTopLeft(), sky.darker(0.2f), area.getBottomLeft(), false));
    g.fillRect(area);
    g.setColour(frame);
    g.drawRect(area, mullion * 1.6f);
    // Starts at 1 because the outer edges already have the frame: four columns need three bars,
    // and one column draws none. Each bar is centred on its division by moving it back half a
    // mullion.
    for (int c = 1; c < columns; ++c)
        g.fillRect(area.getX() + area.getWidth() * c / columns - mullion * 0.5f, area.getY(), mullion,
                   area.getHeight());
    for (int row = 1; row < rows; ++row)
        g.fillRect(area.getX(), area.getY() + area.getHeight() * row / rows - mullion * 0.5f, area.getWidth(), mullion);
}

// A round arch opening in room coordinates at depth 1: a rectangle with a half circle on top.
juce::Path archOpening(float centreX, float springY, float halfWidth, float bottom, bool pointed)
{
    juce::Path p;
    p.startNewSubPath(centreX - halfWidth, bottom);
    p.lineTo(centreX - halfWidth, springY);
    if (pointed)
    {
        // The apex stands 1.35 half widths above the springing line, higher than the single half
        // width of a round arch. For a half width of 1400 springing at y = 500 it reaches y =
        // -1390, just under the cathedral's ceiling at -1400.
        const float rise = halfWidth * 1.35f;
        p.quadraticTo(centreX - halfWidth, springY - rise * 0.75f, centreX, springY - rise);
        p.quadraticTo(centreX + halfWidth, springY - rise * 0.75f, centreX + halfWidth, springY);
    }
    else
    {
        // Path angles run clockwise from twelve o'clock, so minus to plus a quarter turn goes from
        // the left springing point over the top to the right one. The last argument joins the arc
        // to the line already drawn instead of starting a new outline.
        p.addCentredArc(centreX, springY, halfWidth, halfWidth, 0.0f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, false);
    }
    p.lineTo(centreX + halfWidth, bottom);
    p.closeSubPath();
    return p;
}

// Arches across the room at several depths, from the back to the front: each a stone wall
// with an opening, darker towards the camera.
void archway(juce::Graphics& g, const Room& r, const std::vector<float>& depths, float halfWidth, float springY,
             juce::Colour stone, bool pointed)
{
    // The depths must be in ascending order. Walking them backwards paints the farthest wall
    // first, and each nearer one then covers all but what its own opening shows.
    for (auto it = depths.rbegin(); it != depths.rend(); ++it)
    {
        const float z = *it;
        juce::Path wall;
        wall.addRectangle(juce::Rectangle<float>::leftTopRightBottom(r.left, r.ceiling, r.right, r.floor));
        // With the even-odd rule the opening, lying inside the rectangle, counts as outside the
        // shape and stays a hole. Everything drawn earlier remains visible through it.
        wall.setUsingNonZeroWinding(false);
        wall.addPath(archOpening(r.vp.x, springY, halfWidth, r.floor, pointed));
        wall.applyTransform(r.plane(z));
        // Runs from 0.3 for a wall close to the camera towards 1 at the back: z = 1.3 in a room 5
        // deep gives 0.48.
        const float light = 0.3f + 0.7f * (z / r.depth);
        g.setColour(stone.withMultipliedBrightness(light));
        g.fillPath(wall);
        // The soffit's edge catches the light.
        auto edge = archOpening(r.vp.x, springY, halfWidth, r.floor, pointed);
        // The outline is built again because the opening has been merged into the wall path. It is
        // stroked after the projection, so its width is divided by z separately, with 2 px as the
        // least.
        edge.applyTransform(r.plane(z));
        g.setColour(stone.brighter(0.4f).withMultipliedBrightness(light).withAlpha(0.7f));
        g.strokePath(edge, juce::PathStrokeType(juce::jmax(2.0f, 14.0f / z)));
    }
}

// Square columns standing against a side wall at the depths given.
void columns(juce::Graphics& g, const Room& r, float x, float width, const std::vector<float>& depths,
             juce::Colour stone)
{
    for (auto it = depths.rbegin(); it != depths.rend(); ++it)
    {
        const float z = *it;
        // x is the middle of the column at depth 1. Only a flat front face is drawn, and the fade
        // from left to right stands in for its roundness or relief.
        const auto face =
            juce::Rectangle<float>::leftTopRightBottom(x - width * 0.5f, r.ceiling, x + width * 0.5f, r.floor)
                .transformedBy(r.plane(z));
        const float light = 0.35f + 0.65f * (z / r.depth);
        g.setGradientFill(juce::ColourGradient(stone.withMultipliedBrightness(light * 1.1f), face.getTopLeft(),
                                               stone.withMultipliedBrightness(light * 0.7f), face.getTopRight(),
                                               false));
        g.fillRect(face);
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.drawRect(face, 2.0f);
    }
}

// The last touch of every photograph: a vignette, a little grain, and the whole darkened at the
// top where the navigation bar lies.
void finish(juce::Image& image, float vignette, juce::Random& random)
{
    {
        // Runs in its own scope so that this context is gone before the pixels are opened directly
        // below. Callers run finish last, since the vignette and grain must lie over everything.
        juce::Graphics g(image);
        const juce::Point<float> centre(1615.0f, 650.0f);
        // The radius is the distance to the second point, sqrt(1500² + 700²) = 1655 px. The page's
        // left edge at mid height is 1615 px away, so it gets nearly the full vignette.
        juce::ColourGradient shade(juce::Colours::transparentBlack, centre, juce::Colours::black.withAlpha(vignette),
                                   {centre.x + 1500.0f, centre.y + 700.0f}, true);
        g.setGradientFill(shade);
        g.fillAll();
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), 0.0f, 0.0f,
                                               juce::Colours::transparentBlack, 0.0f, 220.0f, false));
        g.fillRect(0, 0, pageWidth, 220);
    }
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        auto* pixel = data.getLinePointer(y);
        // Steps by the stride the bitmap reports, because an RGB image may use more than three
        // bytes for a pixel.
        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            // One draw from -3 to 3 shared by the three channels, so the grain changes brightness
            // and not hue.
            const int noise = random.nextInt(7) - 3;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = (juce::uint8) juce::jlimit(0, 255, pixel[channel] + noise);
        }
    }
}

juce::Image studioA()
{
    // The last argument clears the image to black, which is what remains wherever no shape
    // reaches.
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    // The fixed seed makes repeated runs draw the same picture. All details share this one
    // sequence, so adding or removing a draw changes every random detail after it, down to the
    // grain.
    juce::Random random(11);
    Room r;
    r.depth = 3.1f;
    drawShell(g, r, juce::Colour(0xff6b4a2f), juce::Colour(0xff2c3036), juce::Colour(0xff1e1f22),
              juce::Colour(0xff3a3026));
    drawFloorboards(g, r, juce::Colour(0xff7a5434), 150.0f, random);
    const auto back = r.backWall();
    // Margins of 8% and 12% and another 60 px below leave about 1030 by 367 px of the back wall,
    // so each of the 34 slats is some 30 px wide.
    diffuser(g, back.reduced(back.getWidth() * 0.08f, back.getHeight() * 0.12f).withTrimmedBottom(60.0f), 34,
             juce::Colour(0xffa0744a), random);
    // Absorbers along both side walls, and clouds hanging from the ceiling.
    for (float z = 1.15f; z < r.depth - 0.3f; z += 0.55f)
    {
        absorber(g, r.side(r.left, 120.0f, 1050.0f, z, z + 0.38f), juce::Colour(0xff34404e));
        absorber(g, r.side(r.right, 120.0f, 1050.0f, z, z + 0.38f), juce::Colour(0xff34404e));
        // The clouds lie 60 px below the ceiling at depth 1. They are drawn before the pendants so
        // that the cords pass in front of them.
        absorber(g, r.horizontal(r.ceiling + 60.0f, 700.0f, 2530.0f, z, z + 0.35f), juce::Colour(0xff2a2f36));
    }
    pendant(g, r, 1250.0f, 2.1f, 420.0f, juce::Colour(0xffffc27a));
    pendant(g, r, 1980.0f, 2.1f, 420.0f, juce::Colour(0xffffc27a));
    rug(g, r, 950.0f, 2300.0f, 1.25f, 2.3f, juce::Colour(0xff5a2d2a));
    glow(g, {1615.0f, 700.0f}, 900.0f, 420.0f, juce::Colour(0x38ffb060));
    finish(image, 0.7f, random);
    return image;
}

juce::Image studioB()
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(12);
    Room r;
    // Both walls stand 1415 px from the vanishing point, so the back wall is centred on it, 590 px
    // to each side at depth 2.4. The left wall's near edge falls at x = 200, and the page to the
    // left of it keeps the cleared black.
    r.left = 200.0f;
    r.right = 3030.0f;
    r.depth = 2.4f;
    drawShell(g, r, juce::Colour(0xff3b3f47), juce::Colour(0xff26282c), juce::Colour(0xff1a1b1d),
              juce::Colour(0xff2b2d31));
    // Carpet: a fine texture of short strokes.
    for (int i = 0; i < 26000; ++i)
    {
        // Depth is drawn evenly, but the projection squeezes far depths together. The strokes
        // therefore crowd towards the back wall while each gets smaller, from 3 by 2 px down to
        // 1.25 by 0.83.
        const float z = 1.0f + random.nextFloat() * (r.depth - 1.0f);
        const auto p = r.at(r.left + random.nextFloat() * (r.right - r.left), r.floor, z);
        g.setColour(juce::Colour(0xff4a4f58).withMultipliedBrightness(0.6f + random.nextFloat() * 0.6f));
        g.fillRect(p.x, p.y, 3.0f / z, 2.0f / z);
    }
    // Foam wedges on every wall: a chequer of light and shadow.
    auto foam = [&](juce::Path wall, juce::Rectangle<float> bounds)
    {
        g.saveState();
        // Cells are laid over the whole bounding box and cut to the wall's path, so the last row
        // and column may overrun it.
        g.reduceClipRegion(wall);
        const float cell = 34.0f;
        for (float y = bounds.getY(); y < bounds.getBottom(); y += cell)
            for (float x = bounds.getX(); x < bounds.getRight(); x += cell)
            {
                // Adding the column and row numbers gives the chequer: cell (0, 0) is even and
                // runs from light to dark, its neighbour (1, 0) is odd and runs the other way.
                const bool flip = ((int) ((x - bounds.getX()) / cell) + (int) ((y - bounds.getY()) / cell)) % 2 == 0;
                g.setGradientFill(juce::ColourGradient(juce::Colour(flip ? 0xff3b3e45 : 0xff202226), x, y,
                                                       juce::Colour(flip ? 0xff202226 : 0xff3b3e45), x + cell, y + cell,
                                                       false));
                g.fillRect(x, y, cell, cell);
            }
        g.restoreState();
    };
    const auto back = r.backWall();
    juce::Path backPath;
    backPath.addRectangle(back);
    // The foam goes on the back wall only; the side walls keep the shell's colour and receive
    // absorbers further down.
    foam(backPath, back);
    // The window into the control room, the console's lights glowing behind it.
    const auto glass = juce::Rectangle<float>(back.getCentreX() - 300.0f, back.getY() + 70.0f, 600.0f, 230.0f);
    window(g, glass, 2, 1, juce::Colour(0xff1d2a36), juce::Colour(0xff17181a), 14.0f);
    for (int i = 0; i < 60; ++i)
    {
        // Picks green or orange with equal chance. The dots come after the window, since its glass
        // fill would hide them.
        g.setColour(juce::Colour::fromHSV(random.nextBool() ? 0.33f : 0.08f, 0.8f, 1.0f, 0.8f));
        g.fillEllipse(glass.getX() + 30.0f + random.nextFloat() * (glass.getWidth() - 60.0f),
                      glass.getBottom() - 60.0f + random.nextFloat() * 40.0f, 4.0f, 4.0f);
    }
    glow(g, {glass.getCentreX(), glass.getBottom() - 40.0f}, 320.0f, 90.0f, juce::Colour(0x3060c0ff));
    for (float z = 1.1f; z < r.depth - 0.15f; z += 0.45f)
    {
        absorber(g, r.side(r.left, 40.0f, 1200.0f, z, z + 0.3f), juce::Colour(0xff2e3238));
        absorber(g, r.side(r.right, 40.0f, 1200.0f, z, z + 0.3f), juce::Colour(0xff2e3238));
    }
    rug(g, r, 1000.0f, 2250.0f, 1.2f, 2.1f, juce::Colour(0xff463226));
    pendant(g, r, 1615.0f, 1.7f, 330.0f, juce::Colour(0xffffd9a0));
    finish(image, 0.72f, random);
    return image;
}

juce::Image basement()
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(13);
    Room r;
    // Lower than the default ceiling and within the page: the room is 1460 px high at depth 1
    // instead of 1740.
    r.ceiling = 60.0f;
    r.depth = 2.8f;
    drawShell(g, r, juce::Colour(0xff55524d), juce::Colour(0xff5a3a2c), juce::Colour(0xff35332f),
              juce::Colour(0xff5a3a2c));
    // The concrete floor: stains and a crack.
    for (int i = 0; i < 40; ++i)
    {
        const float z = 1.0f + random.nextFloat() * (r.depth - 1.0f);
        const auto p = r.at(r.left + random.nextFloat() * (r.right - r.left), r.floor, z);
        // Black at about 13% opacity, so overlapping stains deepen gradually. Width and height
        // both shrink with z, which keeps the stains lying flat on the floor.
        glow(g, p, (160.0f + random.nextFloat() * 200.0f) / z, 40.0f / z, juce::Colour(0x22000000));
    }
    drawSideBricks(g, r, r.left, juce::Colour(0xff7a4631), random);
    drawSideBricks(g, r, r.right, juce::Colour(0xff7a4631), random);
    const auto back = r.backWall();
    drawBricks(g, back, 82.0f, 28.0f, juce::Colour(0xff7e4a34), random);
    // A small window high up, the street light falling in.
    const auto slot = juce::Rectangle<float>(back.getX() + back.getWidth() * 0.62f, back.getY() + 28.0f, 230.0f, 70.0f);
    window(g, slot, 3, 1, juce::Colour(0xff8a9aa8), juce::Colour(0xff202020), 8.0f);
    // Pipes along the ceiling.
    for (float x : {700.0f, 1100.0f, 2300.0f})
    {
        const auto a = r.at(x, r.ceiling + 40.0f, 1.0f), b = r.at(x, r.ceiling + 40.0f, r.depth);
        // The gradient follows the pipe from its near end to its far end, so the darkening alone
        // suggests depth; the line keeps one width.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8a8a88), a, juce::Colour(0xff3a3a38), b, false));
        g.drawLine({a, b}, 26.0f);
        g.drawLine({a, b}, 6.0f);
    }
    // A bare bulb.
    const auto bulb = r.at(1615.0f, r.ceiling + 260.0f, 1.9f);
    g.setColour(juce::Colour(0xff151515));
    g.drawLine({r.at(1615.0f, r.ceiling, 1.9f), bulb}, 2.0f);
    // Two layers: a wide faint glow lights the room, then a small opaque one forms the bulb itself
    // and has to come second to stay bright.
    glow(g, bulb, 900.0f, 620.0f, juce::Colour(0x50ffb45a));
    glow(g, bulb, 60.0f, 60.0f, juce::Colour(0xfffff0c0));
    finish(image, 0.78f, random);
    return image;
}

juce::Image loft()
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(14);
    Room r;
    r.ceiling = -520.0f;
    r.depth = 3.4f;
    drawShell(g, r, juce::Colour(0xff8a6a48), juce::Colour(0xffb8b2a8), juce::Colour(0xff6e6a64),
              juce::Colour(0xffbdb6aa));
    drawFloorboards(g, r, juce::Colour(0xff8f6a44), 190.0f, random);
    const auto back = r.backWall();
    drawBricks(g, back, 78.0f, 26.0f, juce::Colour(0xffc9c2b6), random);
    // Three tall factory windows with the evening sky.
    for (int i = 0; i < 3; ++i)
    {
        const float w = back.getWidth() * 0.22f;
        // Starts at 8%, 39% and 70% of the wall and a width of 22% leave 9% between the windows
        // and 8% at each end. Changing the width or the step alone would put the row off centre.
        const auto pane = juce::Rectangle<float>(back.getX() + back.getWidth() * (0.08f + 0.31f * i),
                                                 back.getY() + 60.0f, w, back.getHeight() * 0.72f);
        window(g, pane, 4, 6, juce::Colour(0xffd89a68), juce::Colour(0xff222426), 6.0f);
        // Centred 160 px below the back wall's floor line with a vertical radius of 120, so the
        // light falls wholly on the floor.
        glow(g, {pane.getCentreX(), back.getBottom() + 160.0f}, w * 1.4f, 120.0f, juce::Colour(0x30ffb070));
    }
    // Steel beams across the ceiling.
    for (float z = 1.3f; z < r.depth; z += 0.55f)
    {
        const auto beam = r.horizontal(r.ceiling + 40.0f, r.left, r.right, z, z + 0.05f);
        g.setColour(juce::Colour(0xff2a2b2d));
        g.fillPath(beam);
        const auto a = r.at(r.left, r.ceiling + 40.0f, z), b = r.at(r.right, r.ceiling + 40.0f, z);
        // The strip is the beam's underside; this line gives it a front face, 46 px thick at z =
        // 1.3 and thinner with distance.
        g.drawLine({a, b}, 60.0f / z);
    }
    rug(g, r, 900.0f, 2350.0f, 1.3f, 2.4f, juce::Colour(0xff2f4a5a));
    glow(g, {1615.0f, 900.0f}, 1100.0f, 300.0f, juce::Colour(0x28ffc080));
    finish(image, 0.65f, random);
    return image;
}

// Draws two rooms of one kind. The flag selects the seed, box, colours and floor, then one of two
// separate sets of details.
juce::Image hall(bool second)
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(second ? 16 : 15);
    Room r;
    r.ceiling = second ? -900.0f : -650.0f;
    r.left = second ? -900.0f : -600.0f;
    r.right = second ? 4100.0f : 3800.0f;
    r.depth = second ? 5.5f : 4.2f;
    const auto wall = second ? juce::Colour(0xffa49e92) : juce::Colour(0xff6e4630);
    drawShell(g, r, second ? juce::Colour(0xff8c8880) : juce::Colour(0xff8a5c36), wall,
              second ? juce::Colour(0xff5c5a56) : juce::Colour(0xff3a2a20), wall.brighter(0.1f));
    if (second)
        drawFlags(g, r, juce::Colour(0xffb4aea2), 260.0f, 0.3f, random);
    else
        drawFloorboards(g, r, juce::Colour(0xff9a6a3c), 120.0f, random);
    const auto back = r.backWall();
    // Used by the stone hall's columns only. The values rise, as columns expects when it walks
    // them from the back.
    std::vector<float> depths;
    for (float z = 1.5f; z < r.depth - 0.2f; z += second ? 0.6f : 0.5f)
        depths.push_back(z);
    if (second)
    {
        // A stone hall: columns along both walls, a coffered ceiling, a great doorway at the end.
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        for (float z = 1.2f; z < r.depth; z += 0.45f)
            g.strokePath(r.horizontal(r.ceiling, r.left, r.right, z, z + 0.45f), juce::PathStrokeType(4.0f));
        for (float x = r.left; x < r.right; x += 400.0f)
        {
            g.setColour(juce::Colours::black.withAlpha(0.2f));
            g.drawLine({r.at(x, r.ceiling, 1.0f), r.at(x, r.ceiling, r.depth)}, 3.0f);
        }
        // Centred 260 px from the wall and 240 px wide at depth 1, each column leaves 140 px
        // between itself and the wall.
        columns(g, r, r.left + 260.0f, 240.0f, depths, juce::Colour(0xffc8c0b0));
        columns(g, r, r.right - 260.0f, 240.0f, depths, juce::Colour(0xffc8c0b0));
        // The size is in page pixels and does not follow the room's depth. At 5.5 the back wall is
        // 2420 / 5.5 = 440 px high and holds the 420 px door; at 6 it would be only 403 px.
        const auto door = juce::Rectangle<float>(back.getCentreX() - 140.0f, back.getBottom() - 420.0f, 280.0f, 420.0f);
        g.setColour(juce::Colour(0xff2a2620));
        g.fillRect(door);
        glow(g, {door.getCentreX(), door.getBottom()}, 500.0f, 160.0f, juce::Colour(0x40fff0d0));
        glow(g, {1615.0f, 400.0f}, 1300.0f, 600.0f, juce::Colour(0x30e0e8ff));
    }
    else
    {
        // A concert hall seen from its stage: wood panelling, a red curtain on the far wall
        // and a row of wall lamps.
        for (float z = 1.0f; z < r.depth; z += 0.18f)
        {
            g.setColour(juce::Colours::black.withAlpha(0.3f));
            g.strokePath(r.side(r.left, r.ceiling, r.floor, z, z + 0.18f), juce::PathStrokeType(2.0f));
            g.strokePath(r.side(r.right, r.ceiling, r.floor, z, z + 0.18f), juce::PathStrokeType(2.0f));
        }
        juce::Rectangle<float> curtain =
            back.reduced(back.getWidth() * 0.04f, 0.0f).withTrimmedTop(back.getHeight() * 0.1f);
        // One fold is 28 px wide with its own light-to-dark fade. The last one may pass the
        // curtain's right edge, and the 4% margin, about 42 px here, keeps it on the back wall.
        for (float x = curtain.getX(); x < curtain.getRight(); x += 28.0f)
        {
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8a1c1c), x, 0.0f, juce::Colour(0xff3a0a0c),
                                                   x + 28.0f, 0.0f, false));
            g.fillRect(x, curtain.getY(), 28.0f, curtain.getHeight());
        }
        g.setColour(juce::Colour(0xffb08a40));
        g.fillRect(curtain.withHeight(18.0f));
        // The balcony's front across the hall.
        const float z = 2.6f;
        g.setColour(juce::Colour(0xff4a2c1c));
        // Projected as one slice at depth 2.6, the 130 px band becomes 50 px high. It is nearer
        // than the curtain and so must be painted after it.
        g.fillRect(
            juce::Rectangle<float>::leftTopRightBottom(r.left, 200.0f, r.right, 330.0f).transformedBy(r.plane(z)));
        for (float d = 1.3f; d < r.depth; d += 0.5f)
            for (float x : {r.left, r.right})
            {
                const auto lamp = r.at(x, 420.0f, d);
                // The glow comes before the lamp's ellipse, and both are divided by the depth so
                // that the lamps shrink together along the walls.
                glow(g, lamp, 180.0f / d, 130.0f / d, juce::Colour(0x60ffc070));
                g.setColour(juce::Colour(0xffffe0a0));
                g.fillEllipse(lamp.x - 10.0f / d, lamp.y - 14.0f / d, 20.0f / d, 28.0f / d);
            }
        glow(g, {1615.0f, 620.0f}, 1200.0f, 500.0f, juce::Colour(0x24ffa050));
    }
    finish(image, 0.7f, random);
    return image;
}

juce::Image crypt()
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(17);
    Room r;
    r.ceiling = 120.0f;
    r.depth = 4.0f;
    const juce::Colour stone(0xff6a6258);
    drawShell(g, r, stone.darker(0.2f), stone, stone.darker(0.3f), stone.darker(0.6f));
    drawFlags(g, r, juce::Colour(0xff6e665a), 240.0f, 0.28f, random);
    drawSideBricks(g, r, r.left, juce::Colour(0xff70675a), random);
    drawSideBricks(g, r, r.right, juce::Colour(0xff70675a), random);
    // Low round arches, one behind the other, into the dark.
    std::vector<float> depths;
    // Gives seven arches from 1.25 to 3.77, in the rising order that archway needs.
    for (float z = 1.25f; z < r.depth - 0.1f; z += 0.42f)
        depths.push_back(z);
    g.setColour(juce::Colour(0xff0c0b0a));
    // Replaces the shell's stone back wall with near black, so that the view through the last arch
    // ends in darkness. It has to happen before the arches are drawn.
    g.fillRect(r.backWall());
    archway(g, r, depths, 760.0f, 860.0f, juce::Colour(0xff857b6c), false);
    // Candles on the floor along the walls.
    for (float z = 1.4f; z < r.depth; z += 0.55f)
        for (float x : {r.left + 450.0f, r.right - 450.0f})
        {
            // Candles stand 450 px in from the walls at depth 1, outside the arch opening, so they
            // are drawn after the arches, whose stone would cover them.
            const auto base = r.at(x, r.floor, z);
            const float h = 90.0f / z, w = 18.0f / z;
            glow(g, {base.x, base.y - h}, 320.0f / z, 240.0f / z, juce::Colour(0x58ff9a40));
            g.setColour(juce::Colour(0xffe8dcc0));
            g.fillRect(base.x - w * 0.5f, base.y - h, w, h);
            g.setColour(juce::Colour(0xffffd080));
            // The flame is 1.5 candle widths high and starts 1.6 widths above the wax, which
            // leaves a gap of a tenth of a width below it.
            g.fillEllipse(base.x - w * 0.4f, base.y - h - w * 1.6f, w * 0.8f, w * 1.5f);
        }
    finish(image, 0.82f, random);
    return image;
}

juce::Image cathedral()
{
    juce::Image image(juce::Image::RGB, pageWidth, pageHeight, true);
    juce::Graphics g(image);
    juce::Random random(18);
    Room r;
    r.ceiling = -1400.0f;
    r.depth = 5.0f;
    r.left = -700.0f;
    r.right = 3900.0f;
    const juce::Colour stone(0xff9a9080);
    drawShell(g, r, stone.darker(0.3f), stone, stone.darker(0.4f), stone.darker(0.2f));
    drawFlags(g, r, juce::Colour(0xffa49a88), 300.0f, 0.32f, random);
    const auto back = r.backWall();
    // The rose window: rings of coloured glass with tracery.
    const juce::Point<float> rose(back.getCentreX(), back.getY() + back.getHeight() * 0.26f);
    const float radius = back.getWidth() * 0.17f;
    g.setColour(juce::Colour(0xff141418));
    g.fillEllipse(rose.x - radius, rose.y - radius, radius * 2.0f, radius * 2.0f);
    const juce::Colour glass[] = {juce::Colour(0xff2a56c8), juce::Colour(0xffc8302a), juce::Colour(0xffe0b030),
                                  juce::Colour(0xff2a9a5a), juce::Colour(0xff7a3ab0)};
    for (int ring = 3; ring >= 1; --ring)
    {
        // Dividing by 3.2 instead of 3 ends the outermost ring at 94% of the radius, so a rim of
        // the dark disc stays visible around the glass.
        const float rr = radius * ring / 3.2f;
        const int petals = 8 * ring;
        for (int i = 0; i < petals; ++i)
        {
            const float a0 = juce::MathConstants<float>::twoPi * i / petals,
                        a1 = a0 + juce::MathConstants<float>::twoPi / petals;
            juce::Path petal;
            // The last argument is the inner radius as a share of the outer one. Ring 3 starts at
            // 2/3 of its own radius, exactly where ring 2 ends, and ring 1 reaches the centre. The
            // cast keeps the division from truncating to zero.
            petal.addPieSegment(rose.x - rr, rose.y - rr, rr * 2.0f, rr * 2.0f, a0, a1,
                                ring == 1 ? 0.0f : (ring - 1) / (float) ring);
            g.setColour(glass[(i + ring) % 5].withMultipliedBrightness(0.9f + random.nextFloat() * 0.3f));
            g.fillPath(petal);
            g.setColour(juce::Colour(0xff18181c));
            g.strokePath(petal, juce::PathStrokeType(4.0f));
        }
    }
    glow(g, rose, radius * 1.8f, radius * 1.8f, juce::Colour(0x40a0b0ff));
    // Tall lancet windows on the back wall under the rose.
    for (int i = 0; i < 5; ++i)
    {
        // Subtracting 2 puts the third of the five windows on the wall's centre. Steps of 130 px
        // with a width of 70 leave 60 px of stone between them.
        const float w = 70.0f, x = back.getCentreX() + (i - 2) * 130.0f - w * 0.5f;
        // The arch helper is used in page pixels here, without a projection. The tips rise 47 px
        // above the springing line and so stay about 63 px clear of the rose.
        const auto lancet =
            archOpening(x + w * 0.5f, rose.y + radius + 110.0f, w * 0.5f, back.getBottom() - 20.0f, true);
        g.setGradientFill(juce::ColourGradient(glass[i % 5].brighter(0.2f), x, rose.y + radius,
                                               glass[(i + 2) % 5].darker(0.3f), x, back.getBottom(), false));
        g.fillPath(lancet);
        g.setColour(juce::Colour(0xff18181c));
        g.strokePath(lancet, juce::PathStrokeType(5.0f));
    }
    // The nave's pointed arches and columns.
    std::vector<float> depths;
    for (float z = 1.3f; z < r.depth - 0.3f; z += 0.55f)
        depths.push_back(z);
    // Drawn after the windows, which then show through the openings. The deepest arch, at 4.6,
    // opens 1400 / 4.6 = 304 px to each side, just enough for the lancets, which reach 295 px from
    // the centre.
    archway(g, r, depths, 1400.0f, 500.0f, stone, true);
    // Shafts of light from the high windows.
    for (int i = 0; i < 3; ++i)
    {
        juce::Path shaft;
        const float x = 1000.0f + i * 520.0f;
        // The shafts are page shapes without perspective, laid over the arches. Each is 160 px
        // wide at the top and 300 at the bottom, leans to the right and fades out completely on
        // the way down.
        shaft.startNewSubPath(x, 0.0f);
        shaft.lineTo(x + 160.0f, 0.0f);
        shaft.lineTo(x + 560.0f, (float) pageHeight);
        shaft.lineTo(x + 260.0f, (float) pageHeight);
        shaft.closeSubPath();
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x30fff4d8), x, 0.0f, juce::Colour(0x00fff4d8), x + 400.0f,
                                               (float) pageHeight, false));
        g.fillPath(shaft);
    }
    finish(image, 0.68f, random);
    return image;
}
} // namespace

void drawRooms(const WriteImage& write)
{
    // Each call builds its picture from scratch with its own generator, so the rooms can be
    // reordered or dropped without changing the others. The paths are relative, and the callback
    // decides what to do with them.
    write("rooms/studio_a.jpg", studioA());
    write("rooms/studio_b.jpg", studioB());
    write("rooms/basement.jpg", basement());
    write("rooms/loft.jpg", loft());
    write("rooms/hall_1.jpg", hall(false));
    write("rooms/hall_2.jpg", hall(true));
    write("rooms/crypt.jpg", crypt());
    write("rooms/cathedral.jpg", cathedral());
}
} // namespace artwork
