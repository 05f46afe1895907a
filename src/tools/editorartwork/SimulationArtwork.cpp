// The pictures of the cabinet simulation view: the microphone stand in three parts (the top
// with the clamp, the pole that is stretched to the speaker's height, the tripod standing on
// the floor), the three kinds of microphones seen from behind as they point at the cabinet,
// and the large arrows that step through the cabinets.
//
// The stand's parts are 278 pixels wide with the pole on column 139; the tripod's floor point
// (the pole's foot on the floor) is 37 pixels above the tripod's bottom edge; the microphone
// sits at (120, 20) on the top part. The view relies on these.
#include "EditorArtwork.h"

namespace artwork
{
namespace
{
const juce::String simulationFolder = "simulation-mic-placement/";
constexpr float standWidth = 278.0f, poleX = 139.0f;

const juce::Colour chrome(0xffc9ccd1);
const juce::Colour chromeDark(0xff5d6166);
const juce::Colour standBlack(0xff1d1e21);

// A vertical metal tube lit from the left.
void drawTube(juce::Graphics& g, float centreX, float top, float bottom, float width, float s)
{
    const auto area = juce::Rectangle<float>(centreX - width / 2.0f, top, width, bottom - top) * s;
    juce::ColourGradient shine(chromeDark, area.getX(), 0.0f, chromeDark.darker(0.4f), area.getRight(), 0.0f, false);
    shine.addColour(0.3, chrome);
    shine.addColour(0.55, chrome.darker(0.2f));
    g.setGradientFill(shine);
    g.fillRect(area);
}

juce::Image standTop(const Context& c)
{
    auto image = canvas(c, (int) standWidth, 64);
    juce::Graphics g(image);
    const float s = c.scale;
    drawTube(g, poleX, 40.0f, 64.0f, 7.0f, s);
    // The clamp that holds the microphone, with its wing screw.
    g.setColour(standBlack);
    g.fillRoundedRectangle(juce::Rectangle<float>(poleX - 11.0f, 44.0f, 22.0f, 12.0f) * s, 3.0f * s);
    g.setColour(chromeDark);
    g.fillEllipse(juce::Rectangle<float>(poleX + 10.0f, 46.0f, 9.0f, 8.0f) * s);
    g.setColour(chrome.withAlpha(0.6f));
    g.drawRoundedRectangle(juce::Rectangle<float>(poleX - 11.0f, 44.0f, 22.0f, 12.0f) * s, 3.0f * s, 1.0f * s);
    return image;
}

juce::Image standMiddle(const Context& c)
{
    auto image = canvas(c, (int) standWidth, 20);
    juce::Graphics g(image);
    drawTube(g, poleX, 0.0f, 20.0f, 6.0f, c.scale);
    return image;
}

juce::Image standBottom(const Context& c)
{
    auto image = canvas(c, (int) standWidth, 85);
    juce::Graphics g(image);
    const float s = c.scale;
    const float floorY = 85.0f - 37.0f;
    // The shadow on the floor around the pole's foot.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillEllipse(juce::Rectangle<float>(poleX - 95.0f, floorY - 16.0f, 190.0f, 44.0f) * s);
    drawTube(g, poleX, 0.0f, 30.0f, 6.0f, s);
    // The hub and three legs: two spread to the back, one towards the viewer.
    const juce::Point<float> hub(poleX, 30.0f);
    const juce::Point<float> feet[] = {
        {poleX - 88.0f, floorY - 6.0f}, {poleX + 88.0f, floorY - 6.0f}, {poleX + 14.0f, 80.0f}};
    for (auto foot : feet)
    {
        juce::Path leg;
        leg.startNewSubPath(hub * s);
        leg.lineTo(foot * s);
        g.setColour(standBlack);
        g.strokePath(leg, juce::PathStrokeType(5.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(chromeDark.withAlpha(0.7f));
        g.strokePath(leg, juce::PathStrokeType(1.2f * s));
        g.setColour(juce::Colour(0xff0e0e10));
        g.fillEllipse(juce::Rectangle<float>(foot.x - 6.0f, foot.y - 3.0f, 12.0f, 6.0f) * s);
    }
    g.setColour(standBlack);
    g.fillEllipse(juce::Rectangle<float>(poleX - 9.0f, 24.0f, 18.0f, 14.0f) * s);
    g.setColour(chrome.withAlpha(0.5f));
    g.drawEllipse(juce::Rectangle<float>(poleX - 9.0f, 24.0f, 18.0f, 14.0f) * s, 1.0f * s);
    return image;
}

// A grille of fine holes over the area.
void drawMesh(juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    for (float y = area.getY() + 2.0f * s; y < area.getBottom() - s; y += 3.0f * s)
        for (float x = area.getX() + 2.0f * s; x < area.getRight() - s; x += 3.0f * s)
            g.fillRect(x, y, 1.2f * s, 1.2f * s);
}

// The three microphones, 38 pixels wide (centred on the pole) and 84 high.
juce::Image microphone(const Context& c, int kind)
{
    auto image = canvas(c, 38, 84);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto shade = [&](juce::Rectangle<float> r, juce::Colour colour)
    {
        juce::ColourGradient fill(colour.brighter(0.5f), r.getX() * s, 0.0f, colour.darker(0.6f), r.getRight() * s,
                                  0.0f, false);
        fill.addColour(0.35, colour.brighter(0.2f));
        return fill;
    };
    if (kind == 1) // dynamic: a slim body, a ball of wire mesh
    {
        const juce::Rectangle<float> body(12.0f, 30.0f, 14.0f, 52.0f), head(7.0f, 4.0f, 24.0f, 32.0f);
        g.setGradientFill(shade(body, juce::Colour(0xff2b2c30)));
        g.fillRoundedRectangle(body * s, 5.0f * s);
        g.setGradientFill(shade(head, juce::Colour(0xff9aa0a6)));
        g.fillRoundedRectangle(head * s, 11.0f * s);
        drawMesh(g, head.reduced(3.0f) * s, s);
    }
    else if (kind == 2) // ribbon: a flat box with a slotted front, its ends rounded
    {
        const juce::Rectangle<float> body(5.0f, 6.0f, 28.0f, 72.0f);
        g.setGradientFill(shade(body, juce::Colour(0xff3a3330)));
        g.fillRoundedRectangle(body * s, 13.0f * s);
        g.setColour(juce::Colour(0xff8f6f3e));
        for (float y = 16.0f; y < 66.0f; y += 5.0f)
            g.fillRoundedRectangle(juce::Rectangle<float>(11.0f, y, 16.0f, 2.0f) * s, 1.0f * s);
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.drawRoundedRectangle(body * s, 13.0f * s, 1.0f * s);
    }
    else // condenser: a large cylinder with a mesh head
    {
        const juce::Rectangle<float> body(4.0f, 38.0f, 30.0f, 44.0f), head(2.0f, 2.0f, 34.0f, 40.0f);
        g.setGradientFill(shade(body, juce::Colour(0xffb7a27a)));
        g.fillRoundedRectangle(body * s, 4.0f * s);
        g.setGradientFill(shade(head, juce::Colour(0xffbfc4ca)));
        g.fillRoundedRectangle(head * s, 14.0f * s);
        drawMesh(g, head.reduced(4.0f) * s, s);
        g.setColour(juce::Colour(0xff5a4a2c));
        g.fillRect(juce::Rectangle<float>(4.0f, 40.0f, 30.0f, 3.0f) * s);
    }
    return image;
}

// A large round arrow that steps through the cabinets: 64 x 64, lit by the state.
juce::Image cabinetArrow(const Context& c, bool right, int state)
{
    auto image = canvas(c, 64, 64);
    juce::Graphics g(image);
    const float s = c.scale;
    const auto disc = juce::Rectangle<float>(4.0f, 4.0f, 56.0f, 56.0f) * s;
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillEllipse(disc.translated(0.0f, 2.0f * s));
    const auto top = state == 2 ? palette::widget : palette::raised.brighter(state == 1 ? 0.25f : 0.0f);
    g.setGradientFill(vertical(top, palette::widget.darker(0.3f), disc));
    g.fillEllipse(disc);
    g.setColour(state == 1 ? palette::accentLight : palette::outline.withAlpha(0.6f));
    g.drawEllipse(disc.reduced(0.75f * s), 1.5f * s);
    const float cx = disc.getCentreX() + (right ? 2.5f : -2.5f) * s, cy = disc.getCentreY() + (state == 2 ? s : 0.0f);
    const float w = 8.0f * s, h = 13.0f * s;
    juce::Path chevron;
    chevron.startNewSubPath(cx - (right ? w : -w), cy - h);
    chevron.lineTo(cx + (right ? w : -w), cy);
    chevron.lineTo(cx - (right ? w : -w), cy + h);
    g.setColour(state == 0 ? palette::text.withAlpha(0.85f) : palette::accentLight);
    g.strokePath(chevron, juce::PathStrokeType(4.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
// The picture of a cabinet whose own pictures have not arrived, on the canvas of cabinet
// pictures (341 x 360, drawn at twice that), matching the values a cabinet has before its
// files are read: the floor on row 257, the speaker round (172, 134) at the front and
// (168, 134) at the rear.
juce::Image placeholderCabinet(bool back, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale((float) width / 341.0f, (float) height / 360.0f));
    const juce::Rectangle<float> box(40.0f, 40.0f, 261.0f, 217.0f);
    const juce::Point<float> speaker = back ? juce::Point<float>(168.0f, 134.0f) : juce::Point<float>(172.0f, 134.0f);
    // The tolex box, lit from above, with its corners and handle.
    g.setGradientFill(vertical(juce::Colour(0xff3d3c42), juce::Colour(0xff1f1e22), box));
    g.fillRoundedRectangle(box, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(box.reduced(0.5f), 6.0f, 1.0f);
    g.setColour(palette::outline.withAlpha(0.5f));
    for (auto corner : {box.getTopLeft(), box.getTopRight().translated(-14.0f, 0.0f),
                        box.getBottomLeft().translated(0.0f, -14.0f), box.getBottomRight().translated(-14.0f, -14.0f)})
        g.fillRoundedRectangle(juce::Rectangle<float>(corner.x, corner.y, 14.0f, 14.0f), 3.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillRoundedRectangle(juce::Rectangle<float>(140.0f, 30.0f, 61.0f, 12.0f), 5.0f);
    const auto inner = box.reduced(16.0f);
    if (back)
    {
        // An open back: the inside, a panel across the top and the speaker's magnet.
        g.setColour(juce::Colour(0xff121114));
        g.fillRect(inner);
        g.setGradientFill(vertical(juce::Colour(0xff34333a), juce::Colour(0xff26252a), inner.withHeight(52.0f)));
        g.fillRect(inner.withHeight(52.0f));
        g.setColour(juce::Colour(0xff2c2b30));
        g.fillEllipse(juce::Rectangle<float>(150.0f, 150.0f).withCentre(speaker));
        g.setGradientFill(
            vertical(palette::outline, chromeDark, juce::Rectangle<float>(60.0f, 60.0f).withCentre(speaker)));
        g.fillEllipse(juce::Rectangle<float>(60.0f, 60.0f).withCentre(speaker));
    }
    else
    {
        // The grille cloth with a faint weave and the speaker behind it.
        g.setGradientFill(vertical(juce::Colour(0xff4a4750), juce::Colour(0xff34323a), inner));
        g.fillRect(inner);
        g.setColour(juce::Colours::black.withAlpha(0.12f));
        for (float y = inner.getY(); y < inner.getBottom(); y += 3.0f)
            g.fillRect(inner.getX(), y, inner.getWidth(), 1.0f);
        g.setColour(juce::Colours::black.withAlpha(0.25f));
        g.fillEllipse(juce::Rectangle<float>(150.0f, 150.0f).withCentre(speaker));
        g.setColour(juce::Colours::black.withAlpha(0.3f));
        g.fillEllipse(juce::Rectangle<float>(40.0f, 40.0f).withCentre(speaker));
        g.setColour(palette::accentLight.withAlpha(0.55f));
        g.fillRect(juce::Rectangle<float>(box.getRight() - 70.0f, box.getBottom() - 14.0f, 40.0f, 4.0f));
    }
    return image;
}
} // namespace

bool drawPlaceholderCabinets(const juce::File& folder)
{
    bool ok = writePng(placeholderCabinet(false, 682, 720), folder.getChildFile("default_front.png"));
    ok = writePng(placeholderCabinet(true, 682, 720), folder.getChildFile("default_back.png")) && ok;
    return writePng(placeholderCabinet(false, 170, 180), folder.getChildFile("default_thumbnail.png")) && ok;
}

void drawSimulationViews(const WriteImage& write, const Context& c)
{
    write(simulationFolder + "micstand-top.png", standTop(c));
    write(simulationFolder + "micstand-middle.png", standMiddle(c));
    write(simulationFolder + "micstand-bottom.png", standBottom(c));
    write(simulationFolder + "mic_dyn.png", microphone(c, 1));
    write(simulationFolder + "mic_ribbon.png", microphone(c, 2));
    write(simulationFolder + "mic_cond.png", microphone(c, 0));
    const char* suffixes[] = {"", "_over", "_down"};
    for (int state = 0; state < 3; ++state)
    {
        write(simulationFolder + "nav_left" + suffixes[state] + ".png", cabinetArrow(c, false, state));
        write(simulationFolder + "nav_right" + suffixes[state] + ".png", cabinetArrow(c, true, state));
    }
}
} // namespace artwork
