// The pictures of the editor's boxes: the dialog and progress frames, the alert icons, the
// three slices of the dialog buttons, one badge per social network, and the navigator's
// back and dialogFolder icons.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
const juce::String dialogFolder = "dialogs/common/";
// The framed boxes are as wide as the account dialogs' rows: captions from 50, fields to 550,
// and a margin as wide on the right.
constexpr int popupWidth = 600;

// A band that fades into the window colour towards its left and right ends, so that it sits
// well on a window wider than itself, with an accent rule along one edge.
juce::Image band(const Context& c, int width, int height, bool ruleAtBottom)
{
    auto image = canvas(c, width, height);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height) * s;
    g.setGradientFill(vertical(ruleAtBottom ? palette::highlight : palette::window.darker(0.3f),
                               ruleAtBottom ? palette::window : palette::window.darker(0.5f), area));
    g.fillRect(area);
    juce::ColourGradient fade(palette::window, area.getX(), 0.0f, palette::window, area.getRight(), 0.0f, false);
    fade.addColour(0.12, palette::window.withAlpha(0.0f));
    fade.addColour(0.88, palette::window.withAlpha(0.0f));
    g.setGradientFill(fade);
    g.fillRect(area);
    juce::ColourGradient rule(palette::accent.withAlpha(0.0f), area.getX(), 0.0f, palette::accent.withAlpha(0.0f),
                              area.getRight(), 0.0f, false);
    rule.addColour(0.2, palette::accentLight);
    rule.addColour(0.8, palette::accentLight);
    g.setGradientFill(rule);
    g.fillRect(area.withHeight(2.0f * s).withY(ruleAtBottom ? area.getBottom() - 2.0f * s : 0.0f));
    return image;
}

// The header of the framed boxes: a lit plate with the maker's word mark on the left and
// room for the social badges on the right, an accent rule below.
juce::Image popupTop(const Context& c)
{
    auto image = canvas(c, popupWidth, 90);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) popupWidth, 90.0f) * s;
    g.setGradientFill(vertical(palette::highlight, palette::window, area));
    g.fillRect(area);
    g.setColour(palette::accent);
    g.fillRect(area.withTop(area.getBottom() - 2.0f * s));
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(area.withHeight(1.0f * s));
    g.setColour(palette::text);
    g.setFont(c.font(22.0f * s, true).withExtraKerningFactor(0.18f));
    g.drawText("SARNET", juce::Rectangle<float>(24.0f, 36.0f, 200.0f, 40.0f) * s, juce::Justification::centredLeft);
    g.setColour(palette::accentLight);
    g.fillRect(juce::Rectangle<float>(26.0f, 74.0f, 36.0f, 2.0f) * s);
    return image;
}

// The footer of the framed boxes: a darker plate under a hairline.
juce::Image popupBottom(const Context& c)
{
    auto image = canvas(c, popupWidth, 64);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) popupWidth, 64.0f) * s;
    g.setGradientFill(vertical(palette::window.darker(0.35f), palette::window.darker(0.6f), area));
    g.fillRect(area);
    g.setColour(palette::outline.withAlpha(0.25f));
    g.fillRect(area.withHeight(1.0f * s));
    return image;
}

// A round alert icon with its sign: question and information on the accent, warning on the
// alert colour.
juce::Image alertIcon(const Context& c, const juce::String& sign, juce::Colour colour)
{
    auto image = canvas(c, 84, 84);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto disc = juce::Rectangle<float>(4.0f, 4.0f, 76.0f, 76.0f) * s;
    g.setColour(palette::shadow);
    g.fillEllipse(disc.translated(0.0f, 2.0f * s));
    g.setGradientFill(vertical(colour.brighter(0.35f), colour.darker(0.35f), disc));
    g.fillEllipse(disc);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.drawEllipse(disc.reduced(1.5f * s), 2.0f * s);
    g.setColour(palette::text);
    g.setFont(c.font(48.0f * s, true));
    g.drawText(sign, disc.translated(0.0f, -1.0f * s), juce::Justification::centred);
    return image;
}

// One slice ("left" 12, "middle" 4 or "right" 12 pixels wide) of a 28 x 31 button body.
juce::Image buttonSlice(const Context& c, int from, int width, bool pressed)
{
    auto whole = canvas(c, 28, 31);
    {
        juce::Graphics g(whole);
        const float s = c.scale;
        const auto area = juce::Rectangle<float>(0.5f, 0.5f, 27.0f, 29.0f) * s;
        if (pressed)
            drawBody(g, area, palette::accent.darker(0.5f), palette::accent.darker(0.15f), palette::accentLight, true,
                     s);
        else
            drawBody(g, area, palette::raised.brighter(0.1f), palette::widget, palette::outline.withAlpha(0.5f), false,
                     s);
    }
    const auto s = c.scale;
    return whole
        .getClippedImage(
            juce::Rectangle<int>(juce::roundToInt(from * s), 0, juce::roundToInt(width * s), whole.getHeight()))
        .createCopy();
}

// A round badge of a social network: its initial on a raised disc.
juce::Image socialBadge(const Context& c, const juce::String& name, const juce::String& state)
{
    auto image = canvas(c, 32, 32);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto disc = juce::Rectangle<float>(2.0f, 2.0f, 28.0f, 27.0f) * s;
    const bool down = state == "_down", over = state == "_over";
    g.setColour(palette::shadow);
    if (!down)
        g.fillEllipse(disc.translated(0.0f, 1.0f * s));
    g.setGradientFill(down ? vertical(palette::window.darker(0.4f), palette::widget, disc)
                           : vertical(palette::raised.brighter(over ? 0.3f : 0.1f), palette::widget, disc));
    g.fillEllipse(disc);
    g.setColour(over || down ? palette::accentLight : palette::outline.withAlpha(0.5f));
    g.drawEllipse(disc.reduced(0.75f * s), 1.5f * s);
    g.setColour(over ? palette::text : palette::text.withAlpha(0.85f));
    g.setFont(c.font(15.0f * s, true));
    g.drawText(name.substring(0, 1).toUpperCase(), disc.translated(0.0f, down ? 1.0f * s : 0.0f),
               juce::Justification::centred);
    return image;
}

juce::Image backIcon(const Context& c)
{
    auto image = canvas(c, 32, 32);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto disc = juce::Rectangle<float>(2.0f, 2.0f, 28.0f, 28.0f) * s;
    g.setGradientFill(vertical(palette::accentLight, palette::accent, disc));
    g.fillEllipse(disc);
    juce::Path arrow;
    arrow.startNewSubPath(disc.getCentreX() + 2.0f * s, disc.getCentreY() - 7.0f * s);
    arrow.lineTo(disc.getCentreX() - 5.0f * s, disc.getCentreY());
    arrow.lineTo(disc.getCentreX() + 2.0f * s, disc.getCentreY() + 7.0f * s);
    g.setColour(palette::text);
    g.strokePath(arrow, juce::PathStrokeType(2.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image folderIcon(const Context& c)
{
    auto image = canvas(c, 96, 96);
    juce::Graphics g(image);
    const float s = c.scale;
    juce::Path tab;
    tab.addRoundedRectangle(juce::Rectangle<float>(10.0f, 18.0f, 34.0f, 16.0f) * s, 4.0f * s);
    g.setColour(palette::accent.darker(0.2f));
    g.fillPath(tab);
    const auto body = juce::Rectangle<float>(10.0f, 26.0f, 76.0f, 54.0f) * s;
    g.setColour(palette::shadow);
    g.fillRoundedRectangle(body.translated(0.0f, 2.0f * s), 6.0f * s);
    g.setGradientFill(vertical(palette::accentLight, palette::accent, body));
    g.fillRoundedRectangle(body, 6.0f * s);
    g.setColour(juce::Colours::white.withAlpha(0.3f));
    g.fillRect(body.reduced(6.0f * s, 0.0f).withHeight(1.5f * s).translated(0.0f, 3.0f * s));
    return image;
}
} // namespace

void drawDialogs(const WriteImage& write, const Context& c)
{
    write(dialogFolder + "popup_top.png", popupTop(c));
    write(dialogFolder + "popup_bottom.png", popupBottom(c));
    write(dialogFolder + "progress_top.png", band(c, 450, 56, true));
    write(dialogFolder + "progress_bottom.png", band(c, 450, 28, false));

    write(dialogFolder + "question-icon.png", alertIcon(c, "?", palette::accent));
    write(dialogFolder + "warning-icon.png", alertIcon(c, "!", palette::alert));
    write(dialogFolder + "info-icon.png", alertIcon(c, "i", palette::accentLight.darker(0.25f)));

    for (bool pressed : {false, true})
    {
        const juce::String state = pressed ? "_down.png" : "_up.png";
        write(dialogFolder + "button_left" + state, buttonSlice(c, 0, 12, pressed));
        write(dialogFolder + "button_middle" + state, buttonSlice(c, 12, 4, pressed));
        write(dialogFolder + "button_right" + state, buttonSlice(c, 16, 12, pressed));
    }

    // The names of the maker's social pages (the social-network service's list).
    for (const auto* name : {"facebook", "youtube", "twitter", "soundcloud"})
        for (const auto* state : {"", "_over", "_down"})
            write(dialogFolder + name + state + ".png", socialBadge(c, name, state));

    write(dialogFolder + "icon_back_32x32.png", backIcon(c));
    write(dialogFolder + "folder_icon_96x96.png", folderIcon(c));
}
} // namespace artwork
