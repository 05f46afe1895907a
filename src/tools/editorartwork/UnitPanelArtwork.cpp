// The pictures of a unit's flight cases: the case itself, the mixer rack of the simulation and
// user-IR modes, the top panels with the preset display, the cabinet and IR screens, the
// select and save buttons, the search field, the strips of the mixer rack and the trash.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
const juce::String presetPanel = "vaz-preset-panel/";

juce::Rectangle<float> area(float x, float y, float w, float h, float s)
{
    return juce::Rectangle<float>(x, y, w, h) * s;
}

// A unit's display glass: dark when off, the accent's glow when lit.
juce::Image displayGlass(const Context& c, int width, int height, bool lit)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto outer = area(0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, s);
    drawRecess(g, outer, s);
    const auto glass = outer.reduced(4.0f * s);
    if (lit)
        g.setGradientFill(vertical(palette::accent.withAlpha(0.9f), palette::accent.darker(0.9f), glass));
    else
        g.setGradientFill(vertical(juce::Colour(0xff1c1c1f), juce::Colour(0xff111113), glass));
    g.fillRoundedRectangle(glass, 2.0f * s);
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.13f : 0.05f));
    g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.42f), 2.0f * s);
    return image;
}

// A plate with a title, for the top panels and the mixer strips.
juce::Image titledPlate(const Context& c, int width, int height, const juce::String& title)
{
    auto image = panelBackground(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    g.setFont(c.font(12.0f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(palette::accentLight);
    g.drawText(title, area(16.0f, 12.0f, 80.0f, 18.0f, s).toNearestInt(), juce::Justification::centredLeft, false);
    return image;
}

// The top panel of a flight case: the preset display across its top (slot and name behind
// the labels the panel lays over it, 98..485 x 24..66) and the captions of the lower half.
juce::Image topPanel(const Context& c, bool cabinets)
{
    auto image = titledPlate(c, 640, 250, "PRESET");
    juce::Graphics g(image);
    const float s = c.scale;
    {
        const auto display = area(96.0f, 22.0f, 392.0f, 46.0f, s);
        drawRecess(g, display, s);
        const auto glass = display.reduced(4.0f * s);
        g.setGradientFill(vertical(juce::Colour(0xff1e1b26), juce::Colour(0xff121116), glass));
        g.fillRoundedRectangle(glass, 2.0f * s);
        g.setColour(palette::accent.withAlpha(0.55f));
        g.fillRect(area(161.0f, 28.0f, 1.0f, 34.0f, s)); // between slot and name
    }
    g.setColour(palette::outline.withAlpha(0.35f));
    g.fillRect(area(16.0f, 84.0f, 608.0f, 1.0f, s));
    if (cabinets)
    {
        engraveText(g, c, "SEARCH", 92.0f, 89.0f, 8.0f);
        engraveText(g, c, "CABINET", 250.0f, 164.0f, 9.0f);
    }
    else
    {
        engraveText(g, c, "IR A", 160.0f, 158.0f, 10.0f);
        engraveText(g, c, "IR B", 160.0f, 208.0f, 10.0f);
        engraveText(g, c, "USER IMPULSE RESPONSES", 370.0f, 106.0f, 9.0f);
    }
    return image;
}

// The small button that opens a menu: a raised square with a chevron, 14 pixels below the
// picture's top so that it centres on the screens beside it.
juce::Image selectButton(const Context& c)
{
    auto image = canvas(c, 40, 56);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto body = area(3.0f, 15.0f, 34.0f, 34.0f, s);
    drawBody(g, body, palette::raised.brighter(0.15f), palette::widget, juce::Colours::black.withAlpha(0.75f), false,
             s);
    juce::Path chevron;
    chevron.startNewSubPath(body.getCentreX() - 7.0f * s, body.getCentreY() - 3.0f * s);
    chevron.lineTo(body.getCentreX(), body.getCentreY() + 4.0f * s);
    chevron.lineTo(body.getCentreX() + 7.0f * s, body.getCentreY() - 3.0f * s);
    g.setColour(palette::accentLight);
    g.strokePath(chevron, juce::PathStrokeType(2.2f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image saveButton(const Context& c, bool pressed)
{
    auto image = canvas(c, 92, 36);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto body = area(2.0f, 2.0f, 88.0f, 30.0f, s);
    if (pressed)
        drawBody(g, body, palette::accent.darker(0.4f), palette::accent, juce::Colours::black.withAlpha(0.8f), true, s);
    else
        drawBody(g, body, palette::raised.brighter(0.15f), palette::widget, juce::Colours::black.withAlpha(0.75f),
                 false, s);
    g.setFont(c.font(12.0f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(pressed ? palette::text : palette::accentLight);
    g.drawText("SAVE", body.toNearestInt(), juce::Justification::centred, false);
    return image;
}

// A light field for typed text with a magnifier in its last 35 pixels.
juce::Image searchField(const Context& c)
{
    auto image = canvas(c, 300, 32);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto field = area(0.5f, 0.5f, 299.0f, 31.0f, s);
    g.setGradientFill(vertical(juce::Colour(0xffd7d5dc), juce::Colour(0xffeeedf1), field));
    g.fillRoundedRectangle(field, cornerRadius * s);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.drawRoundedRectangle(field, cornerRadius * s, strokeWidth * s);
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.fillRect(area(3.0f, 2.0f, 294.0f, 2.0f, s));
    g.setColour(palette::accent);
    g.drawEllipse(area(271.0f, 7.0f, 13.0f, 13.0f, s), 2.2f * s);
    g.drawLine(282.0f * s, 18.0f * s, 289.0f * s, 25.0f * s, 2.8f * s);
    return image;
}

juce::Image trash(const Context& c, bool over)
{
    auto image = canvas(c, 64, 64);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto colour = over ? palette::alert.brighter(0.3f) : palette::outline;
    if (over)
    {
        g.setColour(palette::alert.withAlpha(0.18f));
        g.fillRoundedRectangle(area(2.0f, 2.0f, 60.0f, 60.0f, s), 8.0f * s);
    }
    g.setColour(colour);
    g.fillRoundedRectangle(area(16.0f, 14.0f, 32.0f, 4.0f, s), 1.5f * s);
    g.fillRoundedRectangle(area(27.0f, 10.0f, 10.0f, 4.0f, s), 1.5f * s);
    juce::Path bin;
    bin.addRoundedRectangle(area(19.0f, 21.0f, 26.0f, 33.0f, s), 3.0f * s);
    g.strokePath(bin, juce::PathStrokeType(2.5f * s));
    for (float x : {26.0f, 32.0f, 38.0f})
        g.fillRoundedRectangle(area(x - 1.0f, 26.0f, 2.0f, 23.0f, s), 1.0f * s);
    return image;
}

// The rack case every flight case sits in: dark covering, metal rails with screw holes
// on both sides, corners and a handle recess at the top.
juce::Image flightCase(const Context& c, int width, int height)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto whole = area(0.0f, 0.0f, (float) width, (float) height, s);
    g.setGradientFill(vertical(juce::Colour(0xff1f1f22), juce::Colour(0xff151517), whole));
    g.fillRect(whole);
    // A faint covering grain.
    juce::Random grain(7);
    for (int i = 0; i < width * height / 60; ++i)
    {
        g.setColour(juce::Colours::white.withAlpha(grain.nextFloat() * 0.025f));
        g.fillRect(whole.getX() + grain.nextFloat() * whole.getWidth(),
                   whole.getY() + grain.nextFloat() * whole.getHeight(), s, s);
    }
    for (float x : {12.0f, (float) width - 47.0f})
    {
        const auto rail = area(x, 40.0f, 35.0f, (float) height - 80.0f, s);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a5c62), rail.getX(), 0.0f, juce::Colour(0xff35363a),
                                               rail.getRight(), 0.0f, false));
        g.fillRect(rail);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawRect(rail, 1.0f * s);
        for (float y = 52.0f; y < (float) height - 52.0f; y += 44.0f)
        {
            g.setColour(juce::Colours::black.withAlpha(0.85f));
            g.fillRoundedRectangle(area(x + 11.0f, y, 13.0f, 7.0f, s), 3.0f * s);
        }
    }
    // Corner protectors.
    for (float cx : {0.0f, (float) width - 56.0f})
        for (float cy : {0.0f, (float) height - 56.0f})
        {
            const auto corner = area(cx, cy, 56.0f, 56.0f, s);
            drawBody(g, corner.reduced(2.0f * s), juce::Colour(0xff6d6f75), juce::Colour(0xff3a3b40),
                     juce::Colours::black.withAlpha(0.8f), false, s);
            g.setColour(juce::Colours::black.withAlpha(0.7f));
            g.fillEllipse(corner.withSizeKeepingCentre(9.0f * s, 9.0f * s));
        }
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillRoundedRectangle(area((float) width * 0.5f - 90.0f, 14.0f, 180.0f, 24.0f, s), 12.0f * s);
    g.setColour(palette::accent.withAlpha(0.6f));
    g.fillRect(area((float) width * 0.5f - 60.0f, (float) height - 14.0f, 120.0f, 2.0f, s));
    return image;
}

// The mixer rack of the simulation and user-IR flight cases.
juce::Image mixerRack(const Context& c, int width, int height)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto whole = area(0.0f, 0.0f, (float) width, (float) height, s);
    g.setColour(juce::Colour(0xff101012));
    g.fillRect(whole);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    for (float x = 43.0f; x < (float) width; x += 1.0f)
        if (((int) x - 43) % 60 == 0)
            g.fillRect(area(x, 8.0f, 1.0f, (float) height - 16.0f, s));
    g.setColour(juce::Colours::black);
    g.drawRect(whole, 1.0f * s);
    return image;
}

// A strip of the mixer rack that stands for the microphone strips: a plate with
// its title, a screen well and a fader slot, so the rack reads as finished.
juce::Image mixerStrip(const Context& c, const juce::String& title)
{
    auto image = titledPlate(c, 164, 640, "");
    juce::Graphics g(image);
    const float s = c.scale;
    g.setFont(c.font(12.0f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(palette::accentLight);
    g.drawText(title, area(0.0f, 12.0f, 164.0f, 18.0f, s).toNearestInt(), juce::Justification::centred, false);
    drawRecess(g, area(12.0f, 44.0f, 140.0f, 46.0f, s), s);
    engraveText(g, c, "LEVEL", 82.0f, 296.0f, 10.0f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillRoundedRectangle(area(79.0f, 330.0f, 6.0f, 270.0f, s), 3.0f * s);
    for (int mark = 0; mark <= 10; ++mark)
    {
        g.setColour(palette::outline.withAlpha(mark % 5 == 0 ? 0.7f : 0.4f));
        const float y = 336.0f + 258.0f * (float) mark / 10.0f;
        g.fillRect(area(mark % 5 == 0 ? 60.0f : 64.0f, y, mark % 5 == 0 ? 12.0f : 8.0f, 1.0f, s));
    }
    return image;
}

// The cover over the second strip while the unit plays a speaker mode.
juce::Image disabledCover(const Context& c)
{
    auto image = canvas(c, 164, 640);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto whole = area(0.0f, 0.0f, 164.0f, 640.0f, s);
    g.setColour(juce::Colour(0xe0141416));
    g.fillRoundedRectangle(whole, cornerRadius * s);
    g.setFont(c.font(11.0f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(palette::outline.withAlpha(0.8f));
    g.drawFittedText("NOT USED IN\nSPEAKER MODE", whole.toNearestInt(), juce::Justification::centred, 2);
    return image;
}
} // namespace

void drawUnitPanels(const WriteImage& write, const Context& c)
{
    write("common_flightcase/flightcase.png", flightCase(c, 818, 1466));
    write("common_flightcase/mixer_rack.png", mixerRack(c, 700, 640));

    write(presetPanel + "box_vaz.png", topPanel(c, true));
    write(presetPanel + "box_ir.png", topPanel(c, false));
    write(presetPanel + "box_select.png", selectButton(c));
    write(presetPanel + "preset_save_off_up.png", saveButton(c, false));
    write(presetPanel + "preset_save_on_down.png", saveButton(c, true));
    write(presetPanel + "search_bar.png", searchField(c));
    write(presetPanel + "cabinet_screen_off.png", displayGlass(c, 270, 40, false));
    write(presetPanel + "cabinet_screen_on.png", displayGlass(c, 270, 40, true));
    write(presetPanel + "ir_screen_off.png", displayGlass(c, 350, 40, false));
    write(presetPanel + "ir_screen_on.png", displayGlass(c, 350, 40, true));

    write("simulation-flightcase/mic-strip/background.png", mixerStrip(c, "MIC"));
    write("simulation-flightcase/mic-strip/background_disabled.png", disabledCover(c));

    write("dialogs/common/trash.png", trash(c, false));
    write("dialogs/common/trash_on.png", trash(c, true));
}
} // namespace artwork
