// The microphone strips of the simulation flight case's mixer rack: the plates with the
// captions of the front/rear switch and of the distance and offset knobs, the screens, the
// mute and phase keys, the engraved microphone numbers, and the two-position lever shared by
// the strips and the cabinet's front/back switch.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
const juce::String micStripFolder = "simulation-flightcase/mic-strip/";

juce::Rectangle<float> micStripArea(float x, float y, float w, float h, float s)
{
    return juce::Rectangle<float>(x, y, w, h) * s;
}

// The strip's plate: the offset knob covers the place of the fader's caption, which goes
// below the track. The switch sits at (29, 105) with FRONT on the left and REAR on the
// right below it; the distance knob is centred at (60, 193) and the offset knob at (60, 283),
// each captioned on its right.
juce::Image micStripPlate(const Context& c, int index)
{
    auto image = stripPlate(c, "MIC " + juce::String(index + 1), "MIC", false);
    juce::Graphics g(image);
    engraveText(g, c, "FRONT", 47.0f, 134.0f, 8.0f);
    engraveText(g, c, "REAR", 117.0f, 134.0f, 8.0f);
    engraveText(g, c, "DISTANCE", 134.0f, 187.0f, 8.0f);
    engraveText(g, c, "OFFSET", 134.0f, 277.0f, 8.0f);
    // A tick on each knob's caption line, towards the knob.
    const float s = c.scale;
    g.setColour(palette::outline.withAlpha(0.5f));
    for (float y : {199.0f, 289.0f})
        g.fillRect(micStripArea(112.0f, y, 44.0f, 1.0f, s));
    return image;
}

// A two-position lever of 106 x 28 in its slot, thrown to the left or to the right; the
// dot of the thrown side is lit.
juce::Image leverSwitch(const Context& c, bool right)
{
    auto image = canvas(c, 106, 28);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto slot = micStripArea(2.0f, 7.0f, 102.0f, 14.0f, s);
    drawBody(g, slot, palette::window.darker(0.6f), palette::highlight, palette::outline.withAlpha(0.5f), true, s);
    for (bool side : {false, true})
    {
        const auto dot =
            juce::Rectangle<float>(4.0f * s, 4.0f * s).withCentre({(side ? 92.0f : 14.0f) * s, slot.getCentreY()});
        g.setColour(side == right ? palette::accentLight : palette::outline.withAlpha(0.35f));
        g.fillEllipse(dot);
    }
    const auto thumb =
        juce::Rectangle<float>(44.0f * s, 24.0f * s).withCentre({(right ? 73.0f : 33.0f) * s, 14.0f * s});
    drawBody(g, thumb, juce::Colour(0xfff0f0f3), juce::Colour(0xffa7aab1), juce::Colours::black.withAlpha(0.6f), false,
             s);
    g.setColour(palette::accent);
    for (float dx : {-6.0f, 0.0f, 6.0f})
        g.fillRoundedRectangle(
            juce::Rectangle<float>(2.0f * s, 12.0f * s).withCentre(thumb.getCentre().translated(dx * s, 0.0f)),
            1.0f * s);
    return image;
}
} // namespace

void drawMicStrips(const WriteImage& write, const Context& c)
{
    for (int index : {0, 1})
    {
        const auto n = juce::String(index);
        write(micStripFolder + "background_" + n + ".png", micStripPlate(c, index));
        write(micStripFolder + "engravement_" + n + ".png", stripEngraving(c, index + 1));
    }
    for (bool on : {false, true})
        for (bool hover : {false, true})
        {
            const juce::String name = juce::String(on ? "on" : "off") + (hover ? "_down.png" : "_up.png");
            write(micStripFolder + "track_mute_" + name, stripKey(c, "MUTE", palette::alert, on, hover));
            write(micStripFolder + "track_phase_" + name, stripKey(c, "PHASE", palette::accent, on, hover));
        }
    write(micStripFolder + "screen_on.png", stripScreen(c, true));
    write(micStripFolder + "screen_off.png", stripScreen(c, false));
    write("common/images/horizontal_switch_left.png", leverSwitch(c, false));
    write("common/images/horizontal_switch_right.png", leverSwitch(c, true));
}
} // namespace artwork
