// The pictures of the cabinet pickers and the store shortcuts: the microphone selector's
// front views of a condenser, a dynamic and a ribbon microphone, the cabinet menu's icons of
// where a cabinet lives (a rack unit, a computer, a cloud; lit when current), the cart's add,
// remove and checkout buttons and the button that sends a computer cabinet to the unit.
#include "EditorArtwork.h"

#include <cmath>

namespace artwork
{
namespace
{
const juce::String micSelectorFolder = "arcade-vaz-and-mic/";
const juce::String selectionIconFolder = "vaz-preset-panel/";
const juce::String cartFolder = "cart/";

const char* pickerButtonSuffix(ButtonState state)
{
    return state == ButtonState::over ? "_over" : state == ButtonState::down ? "_down" : "";
}

// A microphone seen from the front, 170 x 160 (body and head, upright), the head's grille
// drawn by its kind (0 condenser, 1 dynamic, 2 ribbon).
juce::Image microphoneFront(const Context& c, int kind)
{
    auto image = canvas(c, 170, 160);
    juce::Graphics g(image);
    const float s = c.scale;
    const float cx = 85.0f * s;
    const juce::Colour metalTop(0xffd9dbe0), metalBottom(0xff8d9098), dark(0xff1b1b1e);

    juce::Rectangle<float> head, body;
    if (kind == 1)
    {
        // Dynamic: a slim tapering handle and a round ball grille.
        body = juce::Rectangle<float>(cx - 14.0f * s, 70.0f * s, 28.0f * s, 90.0f * s);
        juce::Path handle;
        handle.startNewSubPath(body.getX(), body.getY());
        handle.lineTo(body.getRight(), body.getY());
        handle.lineTo(body.getRight() - 5.0f * s, body.getBottom());
        handle.lineTo(body.getX() + 5.0f * s, body.getBottom());
        handle.closeSubPath();
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3c3c42), body.getX(), 0.0f, juce::Colour(0xff16161a),
                                               body.getRight(), 0.0f, false));
        g.fillPath(handle);
        head = juce::Rectangle<float>(62.0f * s, 62.0f * s).withCentre({cx, 44.0f * s});
        g.setGradientFill(juce::ColourGradient(metalTop, head.getX(), head.getY(), metalBottom, head.getRight(),
                                               head.getBottom(), false));
        g.fillEllipse(head);
        g.setColour(dark.withAlpha(0.55f));
        for (float d = -24.0f; d <= 24.0f; d += 6.0f)
        {
            const float half = std::sqrt(juce::jmax(0.0f, 31.0f * 31.0f - d * d)) * s;
            g.drawLine(cx - half, 44.0f * s + d * s, cx + half, 44.0f * s + d * s, 1.0f * s);
            g.drawLine(cx + d * s, 44.0f * s - half, cx + d * s, 44.0f * s + half, 1.0f * s);
        }
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawEllipse(head, 1.5f * s);
    }
    else if (kind == 2)
    {
        // Ribbon: a tall rounded body with a ring mount and horizontal louvres.
        head = juce::Rectangle<float>(cx - 34.0f * s, 12.0f * s, 68.0f * s, 132.0f * s);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff56565e), head.getX(), 0.0f, juce::Colour(0xff202024),
                                               head.getRight(), 0.0f, false));
        g.fillRoundedRectangle(head, 30.0f * s);
        const auto window = head.reduced(12.0f * s, 18.0f * s);
        g.setColour(dark);
        g.fillRoundedRectangle(window, 14.0f * s);
        g.setColour(palette::accentLight.withAlpha(0.75f));
        for (float y = window.getY() + 8.0f * s; y < window.getBottom() - 6.0f * s; y += 7.0f * s)
            g.fillRoundedRectangle(window.getX() + 6.0f * s, y, window.getWidth() - 12.0f * s, 2.5f * s, 1.0f * s);
        g.setColour(metalTop.withAlpha(0.8f));
        g.drawRoundedRectangle(head, 30.0f * s, 2.0f * s);
        body = juce::Rectangle<float>(cx - 10.0f * s, 144.0f * s, 20.0f * s, 16.0f * s);
        g.setColour(juce::Colour(0xff2a2a2e));
        g.fillRect(body);
    }
    else
    {
        // Condenser: a large body with a mesh capsule on top and the accent badge.
        body = juce::Rectangle<float>(cx - 26.0f * s, 76.0f * s, 52.0f * s, 84.0f * s);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff4a4a52), body.getX(), 0.0f, juce::Colour(0xff1c1c20),
                                               body.getRight(), 0.0f, false));
        g.fillRoundedRectangle(body, 8.0f * s);
        head = juce::Rectangle<float>(cx - 32.0f * s, 8.0f * s, 64.0f * s, 76.0f * s);
        g.setGradientFill(juce::ColourGradient(metalTop, head.getX(), head.getY(), metalBottom, head.getRight(),
                                               head.getBottom(), false));
        g.fillRoundedRectangle(head, 30.0f * s);
        g.setColour(dark.withAlpha(0.45f));
        for (float y = head.getY() + 6.0f * s; y < head.getBottom() - 4.0f * s; y += 5.0f * s)
            g.drawLine(head.getX() + 6.0f * s, y, head.getRight() - 6.0f * s, y, 1.0f * s);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawRoundedRectangle(head, 30.0f * s, 1.5f * s);
        g.setColour(palette::accentLight);
        g.fillEllipse(juce::Rectangle<float>(8.0f * s, 8.0f * s).withCentre({cx, 100.0f * s}));
    }
    return image;
}

// The microphone selector's picture, 500 x 66: the microphone on its side, head to the right
// as it points at the cabinet's speaker, centred over the name that shows below its middle
// between the selector's arrows, with a soft shadow under it.
juce::Image microphoneOnItsSide(const Context& c, int kind)
{
    auto image = canvas(c, 500, 66);
    juce::Graphics g(image);
    const float s = c.scale;
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillEllipse(juce::Rectangle<float>(180.0f, 54.0f, 150.0f, 10.0f) * s);
    // Upright the microphone spans x 51..119 and y 8..160; turned a quarter clockwise and
    // shrunk a little, that becomes x 179..321 and y 1..65 here.
    constexpr float shrink = 0.94f;
    g.drawImageTransformed(microphoneFront(c, kind), juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi)
                                                         .scaled(shrink)
                                                         .translated(329.0f * s, -46.9f * s));
    return image;
}

// An icon of 24 x 24: a rack unit (0), a computer (1) or a cloud (2), in grey, or dark on a
// lit badge for the current cabinet.
juce::Image locationIcon(const Context& c, int kind, bool selected)
{
    auto image = canvas(c, 24, 24);
    juce::Graphics g(image);
    const float s = c.scale;
    if (selected)
    {
        g.setColour(palette::accentLight);
        g.fillRoundedRectangle(juce::Rectangle<float>(0.5f, 0.5f, 23.0f, 23.0f) * s, cornerRadius * s);
    }
    g.setColour(selected ? palette::window : palette::outline);
    const juce::PathStrokeType stroke(1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (kind == 0)
    {
        const auto unit = juce::Rectangle<float>(2.5f, 7.0f, 19.0f, 10.0f) * s;
        g.drawRoundedRectangle(unit, 1.5f * s, 1.8f * s);
        for (float x : {7.0f, 12.0f})
            g.fillEllipse(juce::Rectangle<float>(3.0f * s, 3.0f * s).withCentre({x * s, unit.getCentreY()}));
        g.fillRoundedRectangle(juce::Rectangle<float>(15.0f, 11.0f, 4.0f, 2.0f) * s, 0.8f * s);
    }
    else if (kind == 1)
    {
        g.drawRoundedRectangle(juce::Rectangle<float>(3.0f, 4.0f, 18.0f, 12.0f) * s, 1.5f * s, 1.8f * s);
        juce::Path foot;
        foot.startNewSubPath(12.0f * s, 16.5f * s);
        foot.lineTo(12.0f * s, 19.5f * s);
        foot.startNewSubPath(7.5f * s, 20.0f * s);
        foot.lineTo(16.5f * s, 20.0f * s);
        g.strokePath(foot, stroke);
    }
    else
    {
        juce::Path cloud;
        cloud.addEllipse(juce::Rectangle<float>(3.0f, 10.0f, 8.0f, 8.0f) * s);
        cloud.addEllipse(juce::Rectangle<float>(7.0f, 5.0f, 11.0f, 11.0f) * s);
        cloud.addEllipse(juce::Rectangle<float>(13.0f, 9.0f, 8.5f, 8.5f) * s);
        cloud.addRoundedRectangle(juce::Rectangle<float>(7.0f, 12.0f, 11.0f, 6.0f) * s, 1.0f * s);
        g.fillPath(cloud);
    }
    return image;
}

// A round button of 40 x 40 with a cart and its sign: add (+), remove (-) or checkout (a tick).
juce::Image cartButton(const Context& c, int sign, ButtonState state)
{
    auto image = canvas(c, 40, 40);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(2.0f, 2.0f, 36.0f, 36.0f) * s;
    drawButtonBody(g, area, state, s);
    const float push = state == ButtonState::down ? 1.0f * s : 0.0f;
    const juce::PathStrokeType stroke(1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path cart;
    cart.startNewSubPath(8.0f * s, 12.0f * s + push);
    cart.lineTo(11.5f * s, 12.0f * s + push);
    cart.lineTo(14.5f * s, 24.0f * s + push);
    cart.lineTo(27.0f * s, 24.0f * s + push);
    cart.lineTo(29.5f * s, 15.0f * s + push);
    cart.lineTo(12.5f * s, 15.0f * s + push);
    g.setColour(buttonIconColour(state));
    g.strokePath(cart, stroke);
    for (float x : {16.0f, 25.5f})
        g.fillEllipse(juce::Rectangle<float>(3.4f * s, 3.4f * s).withCentre({x * s, 28.5f * s + push}));
    // The sign in a badge at the top right, in the accent (red for remove).
    const auto badge = juce::Rectangle<float>(12.0f * s, 12.0f * s).withCentre({29.0f * s, 11.0f * s + push});
    g.setColour(sign == 1 ? palette::alert : palette::accent.brighter(0.15f));
    g.fillEllipse(badge);
    g.setColour(palette::text);
    juce::Path mark;
    const auto m = badge.getCentre();
    if (sign == 2)
    {
        mark.startNewSubPath(m.x - 3.0f * s, m.y);
        mark.lineTo(m.x - 0.8f * s, m.y + 2.4f * s);
        mark.lineTo(m.x + 3.2f * s, m.y - 2.6f * s);
    }
    else
    {
        mark.startNewSubPath(m.x - 3.0f * s, m.y);
        mark.lineTo(m.x + 3.0f * s, m.y);
        if (sign == 0)
        {
            mark.startNewSubPath(m.x, m.y - 3.0f * s);
            mark.lineTo(m.x, m.y + 3.0f * s);
        }
    }
    g.strokePath(mark, juce::PathStrokeType(1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// The button of 180 x 36 that sends the computer's cabinet to the unit: an arrow into a rack
// unit and its words.
juce::Image uploadButton(const Context& c, ButtonState state)
{
    auto image = canvas(c, 180, 36);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto area = juce::Rectangle<float>(1.0f, 1.0f, 178.0f, 33.0f) * s;
    drawButtonBody(g, area, state, s);
    const float push = state == ButtonState::down ? 1.0f * s : 0.0f;
    g.setColour(palette::accentLight);
    const auto unit = juce::Rectangle<float>(12.0f, 19.0f, 20.0f, 8.0f) * s;
    g.drawRoundedRectangle(unit.translated(0.0f, push), 1.5f * s, 1.6f * s);
    juce::Path arrow;
    arrow.startNewSubPath(22.0f * s, 6.0f * s + push);
    arrow.lineTo(22.0f * s, 16.0f * s + push);
    arrow.startNewSubPath(18.0f * s, 12.0f * s + push);
    arrow.lineTo(22.0f * s, 16.0f * s + push);
    arrow.lineTo(26.0f * s, 12.0f * s + push);
    g.strokePath(arrow, juce::PathStrokeType(1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(buttonIconColour(state));
    g.setFont(c.font(11.5f * s, true).withExtraKerningFactor(0.08f));
    g.drawFittedText("SEND TO UNIT", area.withTrimmedLeft(36.0f * s).translated(0.0f, push).toNearestInt(),
                     juce::Justification::centred, 1);
    return image;
}
} // namespace

void drawCabinetPickers(const WriteImage& write, const Context& c)
{
    write(micSelectorFolder + "mic.png", microphoneOnItsSide(c, 0));
    write(micSelectorFolder + "mic_dyn.png", microphoneOnItsSide(c, 1));
    write(micSelectorFolder + "mic_rib.png", microphoneOnItsSide(c, 2));

    const char* names[] = {"rack", "computer", "cloud"};
    for (int kind = 0; kind < 3; ++kind)
    {
        write(selectionIconFolder + names[kind] + ".png", locationIcon(c, kind, false));
        write(selectionIconFolder + "selected_" + names[kind] + ".png", locationIcon(c, kind, true));
    }

    for (auto state : {ButtonState::normal, ButtonState::over, ButtonState::down})
    {
        const juce::String suffix = pickerButtonSuffix(state);
        write(cartFolder + "cart_add" + suffix + ".png", cartButton(c, 0, state));
        write(cartFolder + "cart_remove" + suffix + ".png", cartButton(c, 1, state));
        write(cartFolder + "cart_checkout" + suffix + ".png", cartButton(c, 2, state));
        write("common/images/upload_vaz" + suffix + ".png", uploadButton(c, state));
    }
}
} // namespace artwork
