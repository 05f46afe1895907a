// The pictures of the user-IR views: the two strips of the user-IR flight case's mixer rack
// (plates, screens, mute and phase keys, the engraved slot numbers) and the pictures behind
// the waveforms of the user-IR page's two slot panels.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
const juce::String stripFolder = "user-ir/mic-ir-track/";
const juce::String cabinetFolder = "user-ir/cabinets/";

juce::Rectangle<float> area(float x, float y, float w, float h, float s)
{
    return juce::Rectangle<float>(x, y, w, h) * s;
}

// Behind a slot panel's waveform, 600 x 340 (centred on the panel at (325, 300), so the
// waveform lies at 5..595 x 0..240 of it and the length on the right of its lower edge): a
// measuring glass with its grid and zero line under the waveform, and the slot's name on the
// left, level with the length.
juce::Image slotPicture(const Context& c, int slot)
{
    auto image = canvas(c, 600, 340);
    juce::Graphics g(image);
    const float s = c.scale;
    drawRecess(g, area(1.0f, 0.0f, 598.0f, 244.0f, s), s);
    const auto inner = area(5.0f, 2.0f, 590.0f, 238.0f, s);
    g.setGradientFill(vertical(juce::Colour(0xff1d1b22), juce::Colour(0xff111014), inner));
    g.fillRoundedRectangle(inner, 2.0f * s);
    g.setColour(palette::accentLight.withAlpha(0.08f));
    for (int column = 1; column < 12; ++column)
        g.fillRect(juce::Rectangle<float>(inner.getX() + inner.getWidth() * (float) column / 12.0f, inner.getY(),
                                          1.0f * s, inner.getHeight()));
    for (int row = 1; row < 6; ++row)
        g.fillRect(area(5.0f, 240.0f * (float) row / 6.0f, 590.0f, 1.0f, s));
    g.setColour(palette::accentLight.withAlpha(0.22f));
    g.fillRect(area(5.0f, 120.0f, 590.0f, 1.0f, s));

    g.setFont(c.font(15.0f * s, true).withExtraKerningFactor(0.14f));
    g.setColour(palette::accentLight);
    g.drawText("SPEAKER " + juce::String(slot + 1), area(6.0f, 138.0f + 168.0f, 300.0f, 24.0f, s).toNearestInt(),
               juce::Justification::centredLeft, false);
    g.setColour(palette::accent.withAlpha(0.7f));
    g.fillRect(area(6.0f, 332.0f, 64.0f, 2.0f, s));
    return image;
}
} // namespace

// A strip of the mixer rack, 164 x 640: its title, the screen's place (11, 48), the fader's
// track (the fader at 12, 310 has its cap's centre at x = 45) with its scale, and the inset
// that groups the slot number (90, 430) with the mute (92, 493) and phase (92, 533) keys.
juce::Image stripPlate(const Context& c, const juce::String& title, const juce::String& insetCaption, bool levelAbove)
{
    auto image = panelBackground(c, 164, 640);
    juce::Graphics g(image);
    const float s = c.scale;
    g.setFont(c.font(12.0f * s, true).withExtraKerningFactor(0.12f));
    g.setColour(palette::accentLight);
    g.drawText(title, area(0.0f, 14.0f, 164.0f, 18.0f, s).toNearestInt(), juce::Justification::centred, false);
    drawRecess(g, area(9.0f, 46.0f, 146.0f, 50.0f, s), s);

    engraveText(g, c, "LEVEL", 45.0f, levelAbove ? 296.0f : 608.0f, 10.0f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillRoundedRectangle(area(42.0f, 330.0f, 6.0f, 270.0f, s), 3.0f * s);
    for (int mark = 0; mark <= 10; ++mark)
    {
        g.setColour(palette::outline.withAlpha(mark % 5 == 0 ? 0.7f : 0.4f));
        const float y = 336.0f + 258.0f * (float) mark / 10.0f;
        g.fillRect(area(14.0f, y, mark % 5 == 0 ? 10.0f : 6.0f, 1.0f, s));
    }

    const auto inset = area(66.0f, 404.0f, 52.0f, 158.0f, s);
    g.setColour(juce::Colours::black.withAlpha(0.28f));
    g.fillRoundedRectangle(inset, cornerRadius * s);
    g.setColour(palette::outline.withAlpha(0.22f));
    g.drawRoundedRectangle(inset, cornerRadius * s, 1.0f * s);
    engraveText(g, c, insetCaption, 92.0f, 575.0f, 9.0f);
    return image;
}

// The number engraved in a round badge, 40 x 40.
juce::Image stripEngraving(const Context& c, int number)
{
    auto image = canvas(c, 40, 40);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto badge = area(3.0f, 3.0f, 34.0f, 34.0f, s);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(badge);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.drawEllipse(badge.translated(0.0f, 1.0f * s), strokeWidth * s);
    g.setColour(palette::outline.withAlpha(0.5f));
    g.drawEllipse(badge, strokeWidth * s);
    g.setFont(c.font(18.0f * s, true));
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawText(juce::String(number), badge.translated(0.0f, 1.0f * s), juce::Justification::centred, false);
    g.setColour(palette::accentLight);
    g.drawText(juce::String(number), badge, juce::Justification::centred, false);
    return image;
}

// A key of the strip, 44 x 26: its word, lit in the key's colour while on; the pressed
// pictures show while the pointer is over it.
juce::Image stripKey(const Context& c, const juce::String& word, juce::Colour onColour, bool on, bool hover)
{
    auto image = canvas(c, 44, 26);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto body = area(1.0f, 1.0f, 42.0f, 23.0f, s);
    if (on)
        drawBody(g, body, onColour.brighter(0.3f), onColour.darker(0.4f),
                 hover ? palette::accentLight : onColour.brighter(0.5f), hover, s);
    else
        drawBody(g, body, palette::raised, palette::widget,
                 hover ? palette::accentLight : palette::outline.withAlpha(0.45f), hover, s);
    g.setColour(palette::text.withAlpha(on ? 1.0f : 0.8f));
    g.setFont(c.font(9.0f * s, true).withExtraKerningFactor(0.08f));
    g.drawText(word, body, juce::Justification::centred, false);
    return image;
}

// The strip's screen, 142 x 46: the unit's glass, lit in the accent while the slot plays.
juce::Image stripScreen(const Context& c, bool on)
{
    auto image = canvas(c, 142, 46);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto glass = area(3.0f, 3.0f, 136.0f, 40.0f, s);
    if (on)
        g.setGradientFill(vertical(palette::accent.withAlpha(0.9f), palette::accent.darker(0.9f), glass));
    else
        g.setGradientFill(vertical(juce::Colour(0xff1c1c1f), juce::Colour(0xff111113), glass));
    g.fillRoundedRectangle(glass, 2.0f * s);
    g.setColour(juce::Colours::white.withAlpha(on ? 0.13f : 0.05f));
    g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.42f), 2.0f * s);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(glass, 2.0f * s, 1.0f * s);
    return image;
}

void drawUserIRViews(const WriteImage& write, const Context& c)
{
    for (int slot : {0, 1})
    {
        const auto n = juce::String(slot);
        write(stripFolder + "background_" + n + ".png",
              stripPlate(c, "USER IR " + juce::String(slot + 1), "SLOT", true));
        write(stripFolder + "engravement_" + n + ".png", stripEngraving(c, slot + 1));
        write(cabinetFolder + "ir_" + n + ".png", slotPicture(c, slot));
    }
    for (bool on : {false, true})
        for (bool hover : {false, true})
        {
            const juce::String name = juce::String(on ? "on" : "off") + (hover ? "_down.png" : "_up.png");
            write(stripFolder + "track_mute_" + name, stripKey(c, "MUTE", palette::alert, on, hover));
            write(stripFolder + "track_phase_" + name, stripKey(c, "PHASE", palette::accent, on, hover));
        }
    write(stripFolder + "screen_on.png", stripScreen(c, true));
    write(stripFolder + "screen_off.png", stripScreen(c, false));
}
} // namespace artwork
