// The units as the main window's rack shows them: one front per unit type, drawn to fill the
// rack's inner width (726 pixels: an 800-pixel rack less its 37-pixel rails on each side), two
// rack units high (134) for the large floor units and one (67) for the compact ones, plus the
// plate of a unit that stopped answering. Same light, metal and accent as the unit's own panels.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
// Paints the fronts shown in the main window's rack and hands each finished image to the caller's
// write callback under a path in main-flightcase. A table in drawRackUnits describes the units;
// each row passes through unitFront, which lays down metal and ears first and then places name,
// display, knobs and power block from left to right. The front for a silent unit is built
// separately from the same ears and width. Sizes are written in unscaled pixels and multiplied by
// the context's scale once, so the drawing helpers receive coordinates that are already scaled and
// use s only for their own fixed details.
constexpr int unitWidth = 726;
constexpr int singleHeight = 67;
constexpr int doubleHeight = 134;

// Colours are written as alpha, red, green, blue, so the leading ff makes each one opaque;
// translucent variants are derived with withAlpha where they are drawn.
const juce::Colour plateTop(0xff4a4a50);
const juce::Colour plateBottom(0xff2b2b30);
const juce::Colour earColour(0xff202024);
const juce::Colour lcdBack(0xff0d0b12);
const juce::Colour lcdText(0xffc7b8ea);

// One row of the table in drawRackUnits. The rows are initialised by position, so reordering these
// members means reordering every row. The layout code compares height with doubleHeight for
// equality, so any other value gets the compact layout.
struct UnitFront
{
    juce::String path;  // below "main-flightcase/"
    juce::String name;  // the model name engraved on the left
    juce::String role;  // the caption under it
    int height;         // singleHeight or doubleHeight
    int knobs;          // in the control row
    juce::String badge; // a sub-type badge beside the name; empty for none
};

// Creates a cleared, transparent image at output size. Both sides are rounded because a scale can
// give a fraction: 67 pixels at a scale of 1.5 come to 100.5. The drawing itself keeps using the
// unrounded sizes.
juce::Image blank(const Context& c, int width, int height)
{
    return juce::Image(juce::Image::ARGB, juce::roundToInt((float) width * c.scale),
                       juce::roundToInt((float) height * c.scale), true);
}

// A rack ear with its two mounting slots.
void drawEar(juce::Graphics& g, juce::Rectangle<float> ear, float s)
{
    g.setGradientFill(vertical(earColour.brighter(0.25f), earColour, ear));
    g.fillRect(ear);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.fillRect(ear.withWidth(1.0f * s));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(ear.withLeft(ear.getRight() - 1.0f * s));
    // The height is already scaled, so the threshold is scaled too. 100 lies between the two unit
    // heights: a 134-pixel ear gets slots centred at about 27 and 107 pixels, a 67-pixel ear gets
    // a single one in the middle.
    const bool tall = ear.getHeight() > 100.0f * s;
    for (float fraction : tall ? std::initializer_list<float>{0.2f, 0.8f} : std::initializer_list<float>{0.5f})
    {
        const auto slot = juce::Rectangle<float>(12.0f * s, 7.0f * s)
                              .withCentre({ear.getCentreX(), ear.getY() + ear.getHeight() * fraction});
        g.setColour(juce::Colours::black.withAlpha(0.9f));
        g.fillRoundedRectangle(slot, 3.5f * s);
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        g.drawRoundedRectangle(slot.translated(0.0f, 1.0f * s), 3.5f * s, 0.8f * s);
    }
}

// The unit's face between the ears: brushed-looking metal lit from above.
void drawFace(juce::Graphics& g, juce::Rectangle<float> face, float s)
{
    g.setGradientFill(vertical(plateTop, plateBottom, face));
    g.fillRect(face);
    // The fixed seed gives the same streaks on every run and on every front, so repeated runs draw
    // the same metal.
    juce::Random random(17);
    // Every second row gets a one-pixel streak with an alpha between 0.012 and 0.03, which leaves
    // the gradient visible between the streaks.
    for (float y = face.getY(); y < face.getBottom(); y += 2.0f * s)
    {
        g.setColour(juce::Colours::white.withAlpha(0.012f + 0.018f * random.nextFloat()));
        g.fillRect(face.getX(), y, face.getWidth(), 1.0f * s);
    }
    // The lit top edge and the dark bottom edge come after the streaks so that no streak lies over
    // them.
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.fillRect(face.withHeight(1.0f * s));
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillRect(face.withTop(face.getBottom() - 1.0f * s));
}

// Draws shadow, body, cap and pointer in that order, each partly covering the one before. Centre
// and diameter are in scaled pixels; turn runs from 0 at the left stop to 1 at the right stop.
void drawKnob(juce::Graphics& g, juce::Point<float> centre, float diameter, float turn, float s)
{
    const auto body = juce::Rectangle<float>(diameter, diameter).withCentre(centre);
    g.setColour(palette::shadow);
    g.fillEllipse(body.translated(0.0f, 1.5f * s).expanded(1.0f * s));
    g.setGradientFill(vertical(juce::Colour(0xff3c3c42), juce::Colour(0xff121214), body));
    g.fillEllipse(body);
    const auto cap = body.reduced(diameter * 0.16f);
    g.setGradientFill(vertical(juce::Colour(0xff5a5a62), juce::Colour(0xff26262a), cap));
    g.fillEllipse(cap);
    g.setColour(juce::Colours::white.withAlpha(0.14f));
    g.drawEllipse(cap.reduced(0.5f * s), 0.8f * s);
    // The sweep covers 270 degrees: turn 0 gives -135 degrees, 0.5 gives 0, which is straight up,
    // and 1 gives +135.
    const float angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * turn);
    // Angles are measured clockwise from the top, and y grows downwards, hence sine for x and
    // negative cosine for y. At turn 0.5 the direction is (0, -1). The tip lies at 0.36 of the
    // diameter, just past the cap's edge at 0.34.
    const auto tip = centre + juce::Point<float>(std::sin(angle), -std::cos(angle)) * (diameter * 0.36f);
    const auto base = centre + juce::Point<float>(std::sin(angle), -std::cos(angle)) * (diameter * 0.1f);
    g.setColour(juce::Colours::white.withAlpha(0.9f));
    g.drawLine({base, tip}, strokeWidth * s);
}

// The model name, a rule in the accent colour and the caption, from (x, top).
void drawNameBlock(juce::Graphics& g, const Context& c, const UnitFront& unit, float x, float top, float height)
{
    const float s = c.scale;
    const bool tall = unit.height == doubleHeight;
    const float nameSize = (tall ? 21.0f : 15.0f) * s;
    const float captionSize = (tall ? 10.0f : 8.5f) * s;
    // The block is centred by this nominal height. For a tall unit it is 21 + 10 + 8 = 39, so the
    // name starts 47.5 pixels down the 134.
    const float blockHeight = nameSize + captionSize + 8.0f * s;
    const float y = top + (height - blockHeight) * 0.5f;
    const auto nameFont = c.font(nameSize, true).withExtraKerningFactor(0.04f);
    g.setFont(nameFont);
    const auto nameArea = juce::Rectangle<float>(x, y, 230.0f * s, nameSize * 1.2f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawText(unit.name, nameArea.translated(0.0f, 1.0f * s), juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(0xffeeeeF2));
    g.drawText(unit.name, nameArea, juce::Justification::centredLeft, false);
    // Measured with the same font, extra kerning included, that drew the name, so the badge stays
    // 8 pixels behind the text whatever its length.
    float badgeX = x + nameFont.getStringWidthFloat(unit.name) + 8.0f * s;
    if (unit.badge.isNotEmpty())
    {
        const auto badgeFont = c.font(captionSize, true);
        const auto badge =
            juce::Rectangle<float>(badgeX, nameArea.getCentreY() - captionSize * 0.85f,
                                   badgeFont.getStringWidthFloat(unit.badge) + 10.0f * s, captionSize * 1.7f);
        g.setColour(palette::accent);
        g.fillRoundedRectangle(badge, cornerRadius * s);
        g.setColour(juce::Colours::white);
        g.setFont(badgeFont);
        g.drawText(unit.badge, badge, juce::Justification::centred, false);
    }
    g.setColour(palette::accent);
    g.fillRect(juce::Rectangle<float>(x, nameArea.getBottom() + 1.0f * s, 28.0f * s, 2.0f * s));
    // The caption sets its own font because the current one is the name's or, after a badge, the
    // badge's.
    g.setFont(c.font(captionSize).withExtraKerningFactor(0.18f));
    g.setColour(palette::accentLight);
    g.drawText(unit.role, juce::Rectangle<float>(x, nameArea.getBottom() + 5.0f * s, 260.0f * s, captionSize * 1.3f),
               juce::Justification::centredLeft, false);
}

// The preset display: a dark window with the current preset's number and name.
void drawDisplay(juce::Graphics& g, const Context& c, juce::Rectangle<float> area)
{
    const float s = c.scale;
    drawRecess(g, area, s);
    const auto glass = area.reduced(3.0f * s);
    g.setColour(lcdBack);
    g.fillRoundedRectangle(glass, 2.0f * s);
    g.setColour(lcdText.withAlpha(0.12f));
    g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.45f), 2.0f * s);
    // The text follows the glass height up to a limit of 22. A tall unit's display is 40 high, its
    // glass 34, and the text about 21.
    const float text = juce::jmin(glass.getHeight() * 0.62f, 22.0f * s);
    g.setColour(lcdText);
    g.setFont(c.font(text, true));
    // The number sits in a cell 1.3 times as wide as the glass is high, and the preset name starts
    // where that cell ends. Both strings are fixed, so every front shows the same preset.
    g.drawText("01", glass.withWidth(glass.getHeight() * 1.3f), juce::Justification::centred, false);
    g.setFont(c.font(text * 0.62f));
    g.setColour(lcdText.withAlpha(0.8f));
    g.drawText("CLEAN ROOM", glass.withTrimmedLeft(glass.getHeight() * 1.3f).reduced(4.0f * s, 0.0f),
               juce::Justification::centredLeft, false);
}

// Power lamp and USB socket at the right end of the face.
void drawPowerBlock(juce::Graphics& g, const Context& c, float right, float top, float height)
{
    const float s = c.scale;
    const float cy = top + height * 0.5f;
    const auto lamp = juce::Rectangle<float>(8.0f * s, 8.0f * s).withCentre({right - 18.0f * s, cy - 7.0f * s});
    g.setColour(palette::accentLight.withAlpha(0.3f));
    g.fillEllipse(lamp.expanded(3.0f * s));
    g.setGradientFill(vertical(juce::Colours::white, palette::accentLight, lamp));
    g.fillEllipse(lamp);
    const auto usb = juce::Rectangle<float>(14.0f * s, 6.0f * s).withCentre({right - 18.0f * s, cy + 8.0f * s});
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(usb, 1.0f * s);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.drawRoundedRectangle(usb, 1.0f * s, 0.8f * s);
}

// Builds one complete front. Tall and compact units share this path and differ only in the sizes
// chosen by tall and in the captions under the knobs.
juce::Image unitFront(const Context& c, const UnitFront& unit)
{
    auto image = blank(c, unitWidth, unit.height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) unitWidth, (float) unit.height) * s;
    const float ear = 20.0f * s;
    // Face and ears meet without overlapping: at scale 1 the ears take 0 to 20 and 706 to 726, the
    // face the span between them.
    drawFace(g, area.reduced(ear, 0.0f), s);
    drawEar(g, area.withWidth(ear), s);
    drawEar(g, area.withLeft(area.getRight() - ear), s);

    const bool tall = unit.height == doubleHeight;
    const float top = area.getY(), height = area.getHeight();
    drawNameBlock(g, c, unit, ear + 18.0f * s, top, height);

    // Display, then the knob row, then the power block, left to right.
    const float displayWidth = (tall ? 150.0f : 118.0f) * s;
    const float displayHeight = (tall ? 40.0f : 30.0f) * s;
    const float displayX = (tall ? 262.0f : 292.0f) * s;
    drawDisplay(g, c,
                juce::Rectangle<float>(displayX, top + (height - displayHeight) * 0.5f, displayWidth, displayHeight));
    // The knobs share what is left between the display and the power block. On a tall unit at
    // scale 1 that is 436 to 662, so four knobs get a pitch of 56.5 each.
    const float knobsLeft = displayX + displayWidth + 24.0f * s;
    const float knobsRight = area.getRight() - ear - 44.0f * s;
    const float pitch = (knobsRight - knobsLeft) / (float) unit.knobs;
    // The pitch limits the diameter when knobs are crowded, the fixed maximum when they are few.
    // Three knobs on a compact unit have a pitch of 76, which would allow 47, so they are held at
    // 34.
    const float diameter = juce::jmin(pitch * 0.62f, (tall ? 44.0f : 34.0f) * s);
    // The tall units carry a caption under each knob.
    static const char* const captions[] = {"GAIN", "BASS", "MIDDLE", "TREBLE", "ROOM", "LEVEL"};
    // Tall units place the knobs above the middle to leave room for the captions.
    const float knobY = top + height * (tall ? 0.44f : 0.5f);
    for (int i = 0; i < unit.knobs; ++i)
    {
        const float x = knobsLeft + pitch * ((float) i + 0.5f);
        // The multiplication and remainder scatter the pointers without a random generator, within
        // 0.3 to 0.7. The first five knobs get 0.3, 0.46, 0.62, 0.34 and 0.5.
        drawKnob(g, {x, knobY}, diameter, 0.3f + 0.4f * (float) ((i * 37) % 11) / 10.0f, s);
        if (tall)
        {
            g.setFont(c.font(8.5f * s).withExtraKerningFactor(0.14f));
            g.setColour(juce::Colour(0xffc9c9d0));
            // Captions are assigned by position, so four knobs end at TREBLE and five at ROOM. The
            // remainder keeps the index inside the array, and a seventh knob would start again at
            // GAIN.
            g.drawText(captions[(size_t) i % 6],
                       juce::Rectangle<float>(pitch, 12.0f * s).withCentre({x, knobY + diameter * 0.5f + 14.0f * s}),
                       juce::Justification::centred, false);
        }
    }
    drawPowerBlock(g, c, area.getRight() - ear - 6.0f * s, top, height);
    return image;
}

// A unit that was found but no longer answers: the same frame, dark, with the alert colour.
juce::Image errorFront(const Context& c)
{
    // There is only a compact version of this front, whatever the height of the unit it stands
    // for.
    auto image = blank(c, unitWidth, singleHeight);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) unitWidth, (float) singleHeight) * s;
    const float ear = 20.0f * s;
    const auto face = area.reduced(ear, 0.0f);
    g.setGradientFill(vertical(juce::Colour(0xff2a2224), juce::Colour(0xff171314), face));
    g.fillRect(face);
    g.setColour(palette::alert);
    g.fillRect(face.withHeight(2.0f * s));
    drawEar(g, area.withWidth(ear), s);
    drawEar(g, area.withLeft(area.getRight() - ear), s);

    // A warning triangle, then the two lines of text.
    const float size = 30.0f * s;
    const auto mark = juce::Rectangle<float>(size, size).withCentre({face.getX() + 36.0f * s, face.getCentreY()});
    juce::Path triangle;
    triangle.addTriangle(mark.getCentreX(), mark.getY(), mark.getRight(), mark.getBottom(), mark.getX(),
                         mark.getBottom());
    g.setColour(palette::alert);
    g.fillPath(triangle, juce::AffineTransform());
    g.setColour(juce::Colours::white);
    g.setFont(c.font(size * 0.6f, true));
    // Trimming the top 30 percent moves the exclamation mark down into the wider part of the
    // triangle.
    g.drawText("!", mark.withTrimmedTop(size * 0.3f), juce::Justification::centred, false);

    // The text starts to the right of the triangle, at 89 pixels at scale 1. Its two lines sit on
    // either side of the face's centre line, with a pixel or so between them.
    const float x = mark.getRight() + 18.0f * s;
    g.setFont(c.font(15.0f * s, true));
    g.setColour(juce::Colour(0xffeeeef2));
    g.drawText("Unit not responding", juce::Rectangle<float>(x, face.getCentreY() - 19.0f * s, 420.0f * s, 20.0f * s),
               juce::Justification::centredLeft, false);
    g.setFont(c.font(10.5f * s));
    g.setColour(juce::Colour(0xffd9a39c));
    g.drawText("Check its USB cable and power, then plug it in again",
               juce::Rectangle<float>(x, face.getCentreY() + 2.0f * s, 420.0f * s, 16.0f * s),
               juce::Justification::centredLeft, false);
    return image;
}
} // namespace

// Renders the fronts one after another and passes each to write as soon as it is finished. A new
// unit needs only a row in the table.
void drawRackUnits(const WriteImage& write, const Context& c)
{
    const UnitFront fronts[] = {
        {"rack_main_kx300.png", "KX-300", "AMP SIMULATOR", doubleHeight, 4, {}},
        {"rack_main_arvo.jpg", "ARVO", "CABINET SIMULATOR", doubleHeight, 4, {}},
        {"rack_main_vantor.jpg", "VANTOR", "CABINET SIMULATOR", doubleHeight, 5, {}},
        {"rack_main_senn.jpg", "SENN", "SPEAKER EMULATION", singleHeight, 4, {}},
        {"rack_main_vantor_m.jpg", "VANTOR M", "CABINET SIMULATOR", singleHeight, 5, {}},
        {"embedded/3.png", "FENNOR IR", "IMPULSE RESPONSE LOADER", singleHeight, 3, "IR"},
        {"embedded/4.png", "MORVIK BRASK", "AMP AND CABINET", singleHeight, 4, {}},
        {"embedded/5.png", "CALVORA INSIDE", "EMBEDDED CABINET ENGINE", singleHeight, 3, "5"},
        {"rack_main_ostrid_dravik.png", "DRAVIK", "CABINET INTERFACE", singleHeight, 4, "OSTRID"},
    };
    const juce::String folder = "main-flightcase/";
    for (const auto& front : fronts)
        write(folder + front.path, unitFront(c, front));
    // Written outside the loop because this front has no model name, knobs or display and so no
    // row in the table.
    write(folder + "critical_error.png", errorFront(c));
}
} // namespace artwork
