// The pictures of the unit's front panels on the simulation page: the panel plates with their
// engraved captions, the faders, the mute, character and mode switches, the level LEDs, the
// power amplifier's tubes and the reverb's screen.
#include "EditorArtwork.h"

#include <cmath>

namespace artwork
{
namespace
{
// Builds each panel as a plate with its title and captions, sets wells or unlit LEDs into it, and
// hands the finished image to the caller's WriteImage under a relative path. Moving parts such as
// switches, LEDs, tubes and fader caps are separate transparent pictures, sized so that they land
// on the places the plates leave for them. Coordinates are written at 1x and multiplied by the
// context's scale on drawing, so a moved caption or well must still agree with the picture laid
// over it. The helpers keep no state between calls, and the functions at the end lend the same
// pieces to other artwork.
const juce::String images = "common/images/";

// A caption engraved in a plate: light text with a dark line under it, as if cut in.
struct Caption
{
    // Position and height are at 1x: centreX is the middle of the word and y the top of its text
    // box, not its baseline. Members are filled by position, so their order matters to the brace
    // lists below.
    juce::String text;
    float centreX, y;
    float height = 10.0f;
};

// Draws the word twice in the same box, shifted by one unit, which gives the cut-in look without
// any bevel.
void engrave(juce::Graphics& g, const Context& c, const Caption& caption)
{
    const float s = c.scale;
    const auto font = c.font(caption.height * s, true).withExtraKerningFactor(0.12f);
    g.setFont(font);
    // Measured with the very font that draws it, letter spacing included, plus 4 units of margin
    // on each side, so the box fits the word and centring it on centreX centres the word too.
    const float width = font.getStringWidthFloat(caption.text) + 8.0f * s;
    const auto area =
        juce::Rectangle<float>(caption.centreX * s - width * 0.5f, caption.y * s, width, (caption.height + 4.0f) * s);
    // The dark copy goes first and one unit lower; in the other order it would cover the light
    // letters.
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawText(caption.text, area.translated(0.0f, 1.0f * s), juce::Justification::centred, false);
    g.setColour(palette::text.withAlpha(0.78f));
    g.drawText(caption.text, area, juce::Justification::centred, false);
}

// A plate with a title at its top left and captions.
juce::Image plate(const Context& c, int width, int height, const juce::String& title,
                  const std::vector<Caption>& captions)
{
    // The Graphics below draws into this same image, so title and captions end up on top of the
    // plate's background.
    auto image = panelBackground(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    // The title box starts at x 16 and is at most 90 wide, so it ends at 106, short of the windows
    // at 109. A plate of 126 gets min(90, 94) = 90, whose centre is 61; a plate of 70 gets 38,
    // whose centre is 35, the middle of the plate. Plates narrower than 200 centre the title,
    // wider ones align it left, and a long title is squeezed to no less than 0.8 of its width.
    if (title.isNotEmpty())
    {
        // Left of anything set into the plate: windows start at x 109.
        g.setFont(c.font(12.0f * s, true).withExtraKerningFactor(0.12f));
        g.setColour(palette::accentLight);
        g.drawFittedText(
            title,
            (juce::Rectangle<float>(16.0f, 12.0f, juce::jmin(90.0f, (float) width - 32.0f), 18.0f) * s).toNearestInt(),
            width < 200 ? juce::Justification::centred : juce::Justification::centredLeft, 1, 0.8f);
    }
    for (const auto& caption : captions)
        engrave(g, c, caption);
    return image;
}

// A recessed well in a plate, for windows and screens set into it.
void drawWell(juce::Graphics& g, juce::Rectangle<float> area, float scale)
{
    // Passing true for pressed shades the upper edge instead of lighting it, so the body reads as
    // sunk into the plate.
    drawBody(g, area, palette::window.darker(0.7f), palette::window.darker(0.3f), juce::Colours::black.withAlpha(0.8f),
             true, scale);
}

// A fader: a slot with scale marks and a cap whose grip is lit from above; the frames move
// the cap from the bottom to the top.
juce::Image faderStrip(const Context& c, int frames, juce::Colour capColour)
{
    // Frames are stacked downwards in one tall image, each 66 x 307 at 1x. The size is part of the
    // file names written by drawFrontPanels, so a change here must be made there as well.
    const int width = 66, height = 307;
    auto image = canvas(c, width, height * frames);
    juce::Graphics g(image);
    const float s = c.scale;
    // The cap's centre travels between these two heights. With 13 units of cap on either side it
    // covers 11 to 296, which stays inside the frame and never reaches into the neighbouring ones.
    const float top = 24.0f, bottom = 283.0f;
    for (int i = 0; i < frames; ++i)
    {
        // Top of this frame in pixels, already scaled; it is added after scaling and must not be
        // multiplied by the scale again.
        const float y0 = (float) (height * i) * s;
        const auto slot = juce::Rectangle<float>(30.0f, top - 6.0f, 6.0f, bottom - top + 12.0f) * s;
        g.setColour(juce::Colours::black.withAlpha(0.85f));
        g.fillRoundedRectangle(slot.translated(0.0f, y0), 3.0f * s);
        g.setColour(juce::Colours::white.withAlpha(0.10f));
        g.drawRoundedRectangle(slot.translated(0.0f, y0 + 1.0f * s), 3.0f * s, 1.0f * s);
        // Eleven marks, 25.9 units apart, span exactly the cap's travel, so mark 0 is the cap's
        // highest centre and mark 10 its lowest. Marks 0, 5 and 10 are longer and stronger. The
        // left ones grow leftwards from x 22 and the right ones rightwards from x 44, mirrored
        // about the slot's middle at 33.
        for (int mark = 0; mark <= 10; ++mark)
        {
            const float y = y0 + (top + (bottom - top) * (float) mark / 10.0f) * s;
            const float length = (mark % 5 == 0 ? 9.0f : 5.0f) * s;
            g.setColour(palette::outline.withAlpha(mark % 5 == 0 ? 0.7f : 0.4f));
            g.fillRect(juce::Rectangle<float>(22.0f * s - length, y - 0.5f * s, length, 1.0f * s));
            g.fillRect(juce::Rectangle<float>(44.0f * s, y - 0.5f * s, length, 1.0f * s));
        }
        // A single frame would divide by zero, so it takes the value 0 and shows the cap at the
        // bottom.
        const float value = frames > 1 ? (float) i / (float) (frames - 1) : 0.0f;
        // Subtracted because y grows downwards. With 64 frames, frame 0 puts the centre at 283,
        // frame 21 (a third of the way) at about 196.7 and frame 63 at 24.
        const float centre = bottom - (bottom - top) * value;
        const auto cap = juce::Rectangle<float>(11.0f, centre - 13.0f, 44.0f, 26.0f) * s;
        // Drawn after the slot and the marks so that the cap hides the part of them it passes
        // over.
        drawBody(g, cap.translated(0.0f, y0), capColour.brighter(0.35f), capColour.darker(0.6f),
                 juce::Colours::black.withAlpha(0.7f), false, s);
        // Each groove is a dark line with a faint light one directly below it, the lower lip
        // catching the light from above.
        for (float groove : {-6.0f, -2.0f, 2.0f, 6.0f})
        {
            const float y = y0 + (centre + groove) * s;
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.fillRect(juce::Rectangle<float>(16.0f * s, y, 34.0f * s, 1.0f * s));
            g.setColour(juce::Colours::white.withAlpha(0.12f));
            g.fillRect(juce::Rectangle<float>(16.0f * s, y + 1.0f * s, 34.0f * s, 1.0f * s));
        }
        // The pointer line is 2 units high and centred on the cap's centre, so it lines up with
        // the scale marks.
        g.setColour(palette::text);
        g.fillRect(juce::Rectangle<float>(13.0f * s, y0 + (centre - 1.0f) * s, 40.0f * s, 2.0f * s));
    }
    return image;
}

// A rectangular LED of the level bars, dark glass when unlit.
juce::Image barLed(const Context& c, juce::Colour colour)
{
    // The body is inset by 1 unit and the halo grows it back by 1, so the glow exactly fills the
    // 24 x 10 picture without being cut off.
    auto image = canvas(c, 24, 10);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 22.0f, 8.0f) * s;
    g.setColour(colour.withAlpha(0.35f));
    g.fillRoundedRectangle(area.expanded(1.0f * s), 3.0f * s);
    g.setGradientFill(vertical(colour.brighter(0.8f), colour.darker(0.2f), area));
    g.fillRoundedRectangle(area, 2.0f * s);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    // The reflection is a strip 2.5 units high, shortened by 2 at each end and lowered by 1 to
    // stay within the rounded body.
    g.fillRoundedRectangle(area.withHeight(2.5f * s).reduced(2.0f * s, 0.0f).translated(0.0f, 1.0f * s), 1.0f * s);
    return image;
}

// The dark row of unlit LEDs printed in a plate, under the LEDs that light.
void drawUnlitLeds(juce::Graphics& g, float x, float y, int count, float spacing, float scale)
{
    for (int i = 0; i < count; ++i)
    {
        // The offset of 1 and the size 22 x 8 repeat the body inside barLed's picture, so an LED
        // picture placed at (x, y + spacing * i) covers its well exactly. Change both together.
        const auto area = juce::Rectangle<float>(x + 1.0f, y + 1.0f + spacing * (float) i, 22.0f, 8.0f) * scale;
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.fillRoundedRectangle(area, 2.0f * scale);
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        g.drawRoundedRectangle(area, 2.0f * scale, 1.0f * scale);
    }
}

// The mute button: a square key with its word, red while muted; the hover pictures ring it.
juce::Image muteButton(const Context& c, bool muted, bool hover)
{
    auto image = canvas(c, 48, 26);
    juce::Graphics g(image);
    const float s = c.scale;
    // The body stops 2 units above the lower edge of the picture, against 1 on the other sides,
    // which leaves room for the shadow that drawBody casts below.
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 46.0f, 23.0f) * s;
    // Muting changes the fill while hovering changes just the outline, so the two can be told
    // apart in all four combinations.
    if (muted)
        drawBody(g, area, palette::alert.brighter(0.3f), palette::alert.darker(0.4f),
                 hover ? palette::accentLight : palette::alert.brighter(0.5f), false, s);
    else
        drawBody(g, area, palette::raised, palette::widget,
                 hover ? palette::accentLight : palette::outline.withAlpha(0.45f), false, s);
    g.setColour(palette::text.withAlpha(muted ? 1.0f : 0.8f));
    g.setFont(c.font(10.0f * s, true).withExtraKerningFactor(0.1f));
    g.drawText("MUTE", area, juce::Justification::centred, false);
    return image;
}

// A toggle lever in a round bezel, up or down.
juce::Image verticalSwitch(const Context& c, bool up)
{
    auto image = canvas(c, 30, 50);
    juce::Graphics g(image);
    const float s = c.scale;
    // The bezel is centred in the 30 x 50 picture, so both positions pivot about (15, 25) and the
    // switch does not jump when the pictures are swapped.
    const auto bezel = juce::Rectangle<float>(5.0f, 15.0f, 20.0f, 20.0f) * s;
    g.setGradientFill(vertical(juce::Colour(0xffd6d7dc), juce::Colour(0xff6b6d73), bezel));
    g.fillEllipse(bezel);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillEllipse(bezel.reduced(5.0f * s));
    const auto pivot = bezel.getCentre();
    // The tip lies at y 6 or 44; the ball's radius of 4.5 then leaves 1.5 units to the edge of the
    // picture.
    const auto tip = juce::Point<float>(pivot.x, pivot.y + (up ? -19.0f : 19.0f) * s);
    juce::Path lever;
    lever.startNewSubPath(pivot);
    lever.lineTo(tip);
    // The gradient runs across the lever rather than along it, so that the flat stroke looks like
    // a round rod.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff4f4f6), pivot.x - 3.0f * s, pivot.y,
                                           juce::Colour(0xff8a8d94), pivot.x + 3.0f * s, pivot.y, false));
    g.strokePath(lever, juce::PathStrokeType(5.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const auto ball = juce::Rectangle<float>(9.0f * s, 9.0f * s).withCentre(tip);
    g.setGradientFill(vertical(juce::Colours::white, juce::Colour(0xff9a9da4), ball));
    g.fillEllipse(ball);
    return image;
}

// A three-position slide switch; the thumb sits over the position's label of the plate.
juce::Image slideSwitch(const Context& c, int position)
{
    auto image = canvas(c, 96, 28);
    juce::Graphics g(image);
    const float s = c.scale;
    // Positions are 30 units apart, at x 18, 48 and 78. With the picture placed at x 157 on the
    // equaliser's plate they fall at 175, 205 and 235, the centres of GTR, BASS and CUST.
    const auto track = juce::Rectangle<float>(2.0f, 6.0f, 92.0f, 16.0f) * s;
    drawBody(g, track, palette::window.darker(0.6f), palette::highlight, palette::outline.withAlpha(0.5f), true, s);
    for (int i = 0; i < 3; ++i)
    {
        const auto dot =
            juce::Rectangle<float>(3.0f * s, 3.0f * s).withCentre({(18.0f + 30.0f * i) * s, track.getCentreY()});
        g.setColour(i == position ? palette::accentLight : palette::outline.withAlpha(0.4f));
        g.fillEllipse(dot);
    }
    // As wide as the step between positions, the thumb covers x 3 to 33, 33 to 63 or 63 to 93, all
    // inside the picture's 96.
    const auto thumb =
        juce::Rectangle<float>(30.0f * s, 24.0f * s).withCentre({(18.0f + 30.0f * position) * s, 14.0f * s});
    drawBody(g, thumb, juce::Colour(0xfff0f0f3), juce::Colour(0xffa7aab1), juce::Colours::black.withAlpha(0.6f), false,
             s);
    g.setColour(palette::accent);
    g.fillRoundedRectangle(thumb.withSizeKeepingCentre(3.0f * s, 12.0f * s), 1.5f * s);
    return image;
}

// Two glass tubes in their window; lit ones glow orange from their plates. The types differ
// in the shape of their glass.
juce::Image tubes(const Context& c, int type, bool lit)
{
    auto image = canvas(c, 120, 60);
    juce::Graphics g(image);
    const float s = c.scale;
    // Indexed by type without a check, so type must be 0 to 3, and both arrays must keep the order
    // of tubeTypes in drawFrontPanels.
    const float widths[] = {24.0f, 26.0f, 18.0f, 30.0f};
    const float heights[] = {40.0f, 42.0f, 36.0f, 44.0f};
    const float w = widths[type] * s, h = heights[type] * s;
    for (float centre : {38.0f, 82.0f})
    {
        const auto glass = juce::Rectangle<float>(w, h).withCentre({centre * s, 27.0f * s});
        if (lit)
        {
            // A radial glow: the second point sets the radius, half the glass's height plus 6
            // units, which is 26 for type 0. The end colour is the same orange with no opacity, so
            // the light fades without changing its hue. It is painted before the glass so that the
            // tube stands in front of it.
            juce::ColourGradient glow(juce::Colour(0xffff9a3c).withAlpha(0.55f), glass.getCentreX(), glass.getCentreY(),
                                      juce::Colour(0x00ff9a3c), glass.getCentreX(), glass.getY() - 6.0f * s, true);
            g.setGradientFill(glow);
            g.fillEllipse(glass.expanded(10.0f * s));
        }
        juce::Path body;
        // Only the upper corners are rounded, by half the width, which turns the top into a dome
        // and leaves a flat foot for the socket.
        body.addRoundedRectangle(glass.getX(), glass.getY(), glass.getWidth(), glass.getHeight(), w * 0.5f, w * 0.5f,
                                 true, true, false, false);
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        g.fillPath(body);
        // Plate and grid inside.
        const auto plateArea = glass.reduced(w * 0.28f, h * 0.22f).withTrimmedBottom(h * 0.1f);
        // The plate is sized in fractions of the glass, so it follows each type: for 24 x 40 it is
        // about 10.6 wide and 18.4 high, raised a little by the trimmed lower edge.
        g.setGradientFill(vertical(lit ? juce::Colour(0xffffc078) : juce::Colour(0xff55555b),
                                   lit ? juce::Colour(0xffd2561e) : juce::Colour(0xff2a2a2c), plateArea));
        g.fillRect(plateArea);
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.strokePath(body, juce::PathStrokeType(1.2f * s));
        // Reflection of the light from above, and the socket.
        g.setColour(juce::Colours::white.withAlpha(0.25f));
        g.fillRoundedRectangle(glass.getX() + w * 0.18f, glass.getY() + h * 0.1f, w * 0.12f, h * 0.55f, w * 0.06f);
        // Overlaps the glass by 1 unit and is drawn last, which hides the flat foot and its
        // outline. For the tallest type the glass ends at y 49 and the socket at 54, still within
        // the picture's 60.
        const auto socket = juce::Rectangle<float>(w + 6.0f * s, 6.0f * s)
                                .withCentre({glass.getCentreX(), glass.getBottom() + 2.0f * s});
        g.setGradientFill(vertical(juce::Colour(0xff4a4a50), juce::Colour(0xff121214), socket));
        g.fillRoundedRectangle(socket, 2.0f * s);
    }
    return image;
}

// The reverb's display glass, dark or backlit.
juce::Image screen(const Context& c, bool on)
{
    auto image = canvas(c, 200, 56);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 198.0f, 54.0f) * s;
    drawWell(g, area, s);
    // The glass leaves a rim of 5 units of the well showing, the same in both pictures, so
    // switching the light on does not shift anything.
    const auto glass = area.reduced(5.0f * s);
    if (on)
        g.setGradientFill(vertical(palette::accent.withAlpha(0.85f), palette::accent.darker(0.8f), glass));
    else
        g.setGradientFill(vertical(juce::Colour(0xff1b1b1d), juce::Colour(0xff101011), glass));
    g.fillRoundedRectangle(glass, 2.0f * s);
    g.setColour(juce::Colours::white.withAlpha(on ? 0.12f : 0.05f));
    // A faint gloss over the upper 40 percent, weaker while dark.
    g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.4f), 2.0f * s);
    return image;
}
} // namespace

// Each plate is drawn once and written to both the simulation page's folder and the flight case's,
// so the two cannot drift apart. A knob picture is 105 wide, so its caption is centred at the
// knob's x plus 52.5: GAIN at 250 + 52.5 = 302.5. The vertical switch is 30 wide, hence CHARACTER
// at 569 + 15 = 584.
void drawFrontPanels(const WriteImage& write, const Context& c)
{
    const float s = c.scale;

    // Power amplifier: 640 x 130; knobs at x 250, 340, 430 (105 wide), the character switch
    // at 569, the tube window at (113, 22).
    const std::vector<Caption> ampCaptions = {
        {"GAIN", 302.5f, 101.0f}, {"DEPTH", 392.5f, 101.0f}, {"CHARACTER", 584.0f, 38.0f}, {"ON", 64.0f, 54.0f}};
    for (bool presence : {false, true})
    {
        // A fresh copy for each variant, so that PRESENCE does not leak into the shared list.
        auto captions = ampCaptions;
        if (presence)
            captions.push_back({"PRESENCE", 482.5f, 101.0f});
        auto image = plate(c, 640, 130, "POWER AMP", captions);
        juce::Graphics g(image);
        // The tube picture of 120 x 60 at (113, 22) fits in this well, which reaches from (109,
        // 18) to (250, 95). It has to be drawn before the image is written.
        drawWell(g, juce::Rectangle<float>(109.0f, 18.0f, 141.0f, 77.0f) * s, s);
        const juce::String name = presence ? "background.png" : "background-no-presence.png";
        write("simulation/power-amp/" + name, image);
        write("common_flightcase/power-amp/" + name, image);
    }
    // The order gives the type number passed to tubes, which picks the glass's shape; the strings
    // become part of the file names.
    const char* tubeTypes[] = {"6l6", "el34", "el84", "kt88"};
    for (int type = 0; type < 4; ++type)
        for (bool lit : {false, true})
        {
            const auto name = juce::String("tubes_") + tubeTypes[type] + (lit ? ".png" : "_off.png");
            write(images + name, tubes(c, type, lit));
            write("common_flightcase/power-amp/" + name, tubes(c, type, lit));
        }
    write(images + "vertical_switch_up.png", verticalSwitch(c, true));
    write(images + "vertical_switch_down.png", verticalSwitch(c, false));

    // Equaliser: 700 x 220; the mode switch at (157, 31) over its three words, the standard
    // knobs at 213 + 89 i (y 93), the custom ones in two rows.
    const std::vector<Caption> modeWords = {{"GTR", 175.0f, 15.0f, 8.0f},
                                            {"BASS", 205.0f, 15.0f, 8.0f},
                                            {"CUST", 235.0f, 15.0f, 8.0f},
                                            {"ON", 64.0f, 89.0f}};
    const char* guitarBands[] = {"80 Hz", "240 Hz", "750 Hz", "2.2 kHz", "6.6 kHz"};
    const char* bassBands[] = {"40 Hz", "120 Hz", "400 Hz", "1.2 kHz", "4 kHz"};
    for (int mode = 0; mode < 2; ++mode)
    {
        auto captions = modeWords;
        // Bands are centred under their knobs: 213 + 52.5 = 265.5, then every 89 units up to 621.5
        // for the fifth.
        for (int i = 0; i < 5; ++i)
            captions.push_back({mode == 0 ? guitarBands[i] : bassBands[i], 265.5f + 89.0f * i, 183.0f});
        const juce::String name = mode == 0 ? "background_guitar.png" : "background_bass.png";
        const auto image = plate(c, 700, 220, "EQUALIZER", captions);
        write("simulation/eq/" + name, image);
        write("common_flightcase/eq/" + name, image);
    }
    {
        // The custom plate names its knob rows on the left instead of printing fixed bands, since
        // one plate serves whatever frequencies are set.
        auto captions = modeWords;
        captions.push_back({"GAIN", 232.0f, 66.0f});
        captions.push_back({"FREQUENCY", 90.0f, 150.0f});
        const auto image = plate(c, 700, 220, "EQUALIZER", captions);
        write("simulation/eq/custom_background.png", image);
        write("common_flightcase/eq/custom_background.png", image);
    }
    for (int position = 0; position < 3; ++position)
        write(images + "horizontal_switch_" + juce::String(position) + ".png", slideSwitch(c, position));

    // Reverb: 560 x 130; dry/wet knob at (196, 12), the screen at (336, 30).
    {
        // DRY / WET sits under the knob at 196 + 52.5 = 248.5. ROOM is centred below the screen,
        // at 336 + 200 / 2 = 436, and starts at y 90, just under the screen's lower edge at 30 +
        // 56 = 86.
        const auto image = plate(c, 560, 130, "REVERB",
                                 {{"DRY / WET", 248.5f, 101.0f}, {"ON", 64.0f, 54.0f}, {"ROOM", 436.0f, 90.0f}});
        write("simulation/reverb/background.png", image);
        write("common_flightcase/reverb/background.png", image);
    }
    write(images + "screen_off.png", screen(c, false));
    write(images + "screen_on.png", screen(c, true));

    // Levels: 126 x 640 plates, the LED column at (45, 47), the mute key at (30, 265), the
    // fader at (28, 310); the input monitor's LEDs at (22, 45).
    // The flight cases take the same plates from their own folders.
    for (const auto& [folder, caseFolder, title, leds] :
         {std::make_tuple("simulation/master/", "common_flightcase/master-volume/", "MASTER", true),
          std::make_tuple("simulation/preset/", "common_flightcase/preset-level/", "PRESET", false)})
    {
        // The caption is centred on the fader, 28 + 66 / 2 = 61, and ends at y 310, where the
        // fader's picture begins.
        auto image = plate(c, 126, 640, title, {{"LEVEL", 61.0f, 296.0f}});
        if (leds)
        {
            juce::Graphics g(image);
            // Ten wells at 14 units run from y 48 to 182, clear of the mute key at 265. The preset
            // plate has none.
            drawUnlitLeds(g, 45.0f, 47.0f, 10, 14.0f, s);
        }
        // The table holds plain character pointers, which cannot be joined with +, so one side is
        // made a juce::String first.
        write(juce::String(folder) + "background.png", image);
        write(juce::String(caseFolder) + "background.png", image);
    }
    {
        auto image = plate(c, 70, 200, "IN", {});
        juce::Graphics g(image);
        drawUnlitLeds(g, 22.0f, 45.0f, 10, 14.0f, s);
        write(images + "mono_input_monitor.png", image);
    }
    write(images + "simu_red_led.png", barLed(c, palette::alert.brighter(0.2f)));
    write(images + "simu_yellow_led.png", barLed(c, juce::Colour(0xffe8c547)));
    write(images + "simu_green_led.png", barLed(c, juce::Colour(0xff62c46a)));
    for (bool muted : {false, true})
        for (bool hover : {false, true})
            write(images + "mute_" + (muted ? "on" : "off") + (hover ? "_down.png" : "_up.png"),
                  muteButton(c, muted, hover));

    // Film strips carry their frame size in their name: one size only.
    if (c.scale == 1.0f)
    {
        // The 64 frames make 63 steps of about 4.1 units of travel each, in a strip 19648 pixels
        // high. The caps differ in colour alone.
        write(images + "fader_66x307.png", faderStrip(c, 64, juce::Colour(0xff6c6f76)));
        write(images + "purple_fader_66x307.png", faderStrip(c, 64, palette::accent));
    }
}

// The drawing pieces the arcade strips share with the simulation panels.
juce::Image levelLed(const Context& c, juce::Colour colour)
{
    return barLed(c, colour);
}

// The wrappers here give other files access to helpers that the unnamed namespace keeps private to
// this one; a change to a helper therefore changes those files' pictures as well. Here x and y are
// the corner of the first LED's picture, not of its dark body.
void drawLedWells(juce::Graphics& g, float x, float y, int count, float spacing, float scale)
{
    drawUnlitLeds(g, x, y, count, spacing, scale);
}

// The height has to be given here, unlike in a Caption, where it falls back to 10. The microphone
// strips pass 8 for their captions.
void engraveText(juce::Graphics& g, const Context& c, const juce::String& text, float centreX, float y, float height)
{
    engrave(g, c, {text, centreX, y, height});
}

void drawRecess(juce::Graphics& g, juce::Rectangle<float> area, float scale)
{
    drawWell(g, area, scale);
}

// The strip is built at whatever scale the context has; the rule of writing one size only is
// applied by drawFrontPanels, not here.
juce::Image faderPicture(const Context& c, int frames, juce::Colour capColour)
{
    return faderStrip(c, frames, capColour);
}
} // namespace artwork
