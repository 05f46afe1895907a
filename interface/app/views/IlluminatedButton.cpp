/*
 * Draws the modern view's buttons, whose background glides between two colours when they are
 * toggled. A toggle change restarts a step counter, the timer advances it and repaints, and
 * getCurrentBackgroundColour() derives the colour from the step and the toggle state. The gradient
 * holds copies of the off and on colours, so it is rebuilt whenever one of them changes. The
 * polarity and link buttons build on this class, while the channel filter button draws itself
 * independently.
 */
#include "views/IlluminatedButton.h"

#include "views/KivoModernLookAndFeel.h"

using Ids = KivoModernLookAndFeel::ColourIds;

IlluminatedButton::IlluminatedButton(const juce::String& name, int connectedEdges) : ModifierKeyButton(name)
{
    offColour = findColour(Ids::buttonOffColourId);
    onColour = findColour(Ids::buttonOnColourId);
    offContentColour = findColour(Ids::secondaryTextColourId);
    onContentColour = findColour(Ids::primaryTextColourId);
    finishConstruction(connectedEdges);
}

IlluminatedButton::IlluminatedButton(const juce::String& name, juce::Colour off, int connectedEdges)
    : ModifierKeyButton(name)
{
    offColour = off;
    onColour = findColour(Ids::buttonOnColourId);
    offContentColour = findColour(Ids::buttonOnColourId);
    onContentColour = findColour(Ids::primaryTextColourId);
    finishConstruction(connectedEdges);
}

IlluminatedButton::IlluminatedButton(const juce::String& name, juce::Colour off, juce::Colour on,
                                     juce::Colour onContent, int connectedEdges)
    : ModifierKeyButton(name)
{
    offColour = off;
    onColour = on;
    offContentColour = findColour(Ids::secondaryTextColourId);
    onContentColour = onContent;
    finishConstruction(connectedEdges);
}

// Shared end of the constructors; the off and on colours must be set before it, since the gradient
// is made from them.
void IlluminatedButton::finishConstruction(int connectedEdges)
{
    accentColour = findColour(Ids::outlineColourId);
    transition = juce::ColourGradient(offColour, 0.0f, 0.0f, onColour, 1.0f, 0.0f, false);
    setColour(juce::TextButton::buttonColourId, offContentColour);
    setClickingTogglesState(true);
    setConnectedEdges(connectedEdges);
}

IlluminatedButton::~IlluminatedButton()
{
    stopTimer();
}

void IlluminatedButton::setIconPath(const juce::Path& unitPath, bool onlyIcon)
{
    offIcon = unitPath;
    iconOnly = onlyIcon;
    repaint();
}

void IlluminatedButton::setOffColour(juce::Colour c)
{
    offColour = c;
    transition = juce::ColourGradient(offColour, 0.0f, 0.0f, onColour, 1.0f, 0.0f, false);
}

void IlluminatedButton::setLitColours(juce::Colour on, juce::Colour onContent)
{
    onColour = on;
    onContentColour = onContent;
    // Stays empty until this call, which lets getLitTextColour() tell a chosen text colour from
    // the constructor's.
    litTextColour = onContent;
    transition = juce::ColourGradient(offColour, 0.0f, 0.0f, onColour, 1.0f, 0.0f, false);
    repaint();
}

void IlluminatedButton::lightAsSolo()
{
    setLitColours(findColour(Ids::meterMiddleColourId), findColour(Ids::buttonOffColourId));
}

void IlluminatedButton::showAsPushButton()
{
    // With click toggling off, the on state set next survives clicks, so the button stays lit.
    setClickingTogglesState(false);
    setToggleState(true, juce::dontSendNotification);
}

void IlluminatedButton::lightAsMute()
{
    setLitColours(findColour(Ids::meterTopColourId), findColour(Ids::primaryTextColourId));
}

juce::Colour IlluminatedButton::getCurrentBackgroundColour() const
{
    if (animationStep >= 4)
        return getToggleState() ? onColour : offColour;
    // The gradient runs from off to on, so switching off reads it backwards: step 1 gives 0.25
    // when turning on and 0.75 when turning off.
    const double position = animationStep * 0.25;
    return transition.getColourAtPosition(getToggleState() ? position : 1.0 - position);
}

juce::Rectangle<float> IlluminatedButton::getIconArea() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float side = juce::jmin(w, h);
    // A button of 60 x 20 gives a square of side 20 at x = 20, y = 0.
    return {(w - side) / 2.0f, (h - side) / 2.0f, side, side};
}

void IlluminatedButton::buttonStateChanged()
{
    // This is also called for hover and press changes; comparing with the last toggle state keeps
    // those from restarting the glide.
    if (getToggleState() != lastToggleState)
    {
        lastToggleState = getToggleState();
        animationStep = 0;
        startTimer(33);
    }
    ModifierKeyButton::buttonStateChanged();
}

void IlluminatedButton::timerCallback()
{
    if (++animationStep >= 4)
    {
        animationStep = 4;
        stopTimer();
    }
    repaint();
}

void IlluminatedButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    // An icon-only button gets no background. If it has no off icon either, its text stands in as
    // a glyph, at 0.6 of the height and 0.8 when highlighted: 12 and 16 for a height of 20.
    if (!iconOnly)
    {
        lf.drawButtonBackground(g, *this, getCurrentBackgroundColour(), highlighted, down);
        lf.drawButtonText(g, *this, highlighted, down);
    }
    else if (offIcon.isEmpty())
    {
        const float h = (float) getHeight();
        g.setColour(highlighted ? offContentColour.brighter(0.3f) : offContentColour);
        g.setFont(juce::Font(h * (highlighted ? 0.8f : 0.6f)));
        g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);
    }

    // The on icon is used only while toggled and when one was set; otherwise the off icon serves
    // both states.
    const juce::Path& icon = getToggleState() && !onIcon.isEmpty() ? onIcon : offIcon;
    if (icon.isEmpty())
        return;
    g.setColour(highlighted ? juce::Colours::white : getToggleState() ? onContentColour : offContentColour);
    const auto area = getIconArea();
    // Unit coordinates are scaled by the side of the square, then moved to its corner. The stroke
    // is applied to the transformed points, so strokeThickness is in pixels and does not grow with
    // the button.
    const auto toArea = juce::AffineTransform::scale(area.getWidth()).translated(area.getX(), area.getY());
    if (strokeThickness > 0.0f)
        g.strokePath(icon,
                     juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                     toArea);
    else
        g.fillPath(icon, toArea);
}

ModernPolarityButton::ModernPolarityButton(const juce::String& name)
    : IlluminatedButton(name, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                  juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom)
{
    setButtonText({});
    juce::Path symbol;
    // The circle spans 0.3 to 0.7 of the icon square and the slash joins two corners of its
    // bounding box, so on a 50 pixel square the symbol is 20 pixels wide.
    symbol.addEllipse(0.3f, 0.3f, 0.4f, 0.4f);
    symbol.startNewSubPath(0.3f, 0.7f);
    symbol.lineTo(0.7f, 0.3f);
    setIconPath(symbol, false);
}

namespace
{
// What a new component finds in the colour lookup: the default look's colour.
juce::Colour lookedUp(int colourId)
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId);
}
} // namespace

// Off and on both the dark button colour, the on text in the secondary grey.
ModernLinkButton::ModernLinkButton()
    : button("Link Button", lookedUp(KivoModernLookAndFeel::buttonOffColourId),
             lookedUp(KivoModernLookAndFeel::buttonOffColourId), lookedUp(KivoModernLookAndFeel::secondaryTextColourId),
             0)
{
    setName("Modern Link Button");
    // A click only notifies; the toggle state changes when the owner sets it.
    button.setClickingTogglesState(false);
    addAndMakeVisible(button);
}

void ModernLinkButton::resized()
{
    const int w = getWidth();
    // A width of 70 gives a button 20 wide at x = 25.
    const int bw = juce::roundToInt((float) w / 3.5f);
    button.setBounds((w - bw) / 2, 0, bw, getHeight());
}

void ModernLinkButton::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(findColour(KivoModernLookAndFeel::outlineColourId));
    // Child components paint after their parent, so the button covers the middle of this rule.
    g.drawLine(w / 12.0f, h / 2.0f, w - w / 12.0f, h / 2.0f, 1.0f);
}

ChannelFilterButton::ChannelFilterButton(const juce::String& name, const juce::String& text) : juce::ToggleButton(text)
{
    setName(name);
}

void ChannelFilterButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto bounds = getLocalBounds();
    const int w = bounds.getWidth(), h = bounds.getHeight(), x = bounds.getX();
    // The symbol is sized from the height: 60 x 28 gives a radius of 4 around (30, 7), with bars
    // from 0 to 26 and from 34 to 60 that stop at the circle's edge.
    const int r = h / 7;
    const float y = (float) h * 0.25f;
    const int cx = x + w / 2;

    juce::Path symbol;
    symbol.addRectangle(0.0f, y - 0.5f, (float) (cx - r), 1.0f);
    symbol.addRectangle((float) (cx + r), y - 0.5f, (float) (x + w - cx - r), 1.0f);
    symbol.addEllipse((float) (cx - r), y - (float) r, 2.0f * (float) r, 2.0f * (float) r);

    const bool on = getToggleState();
    // Highlighting overrides the fill only; the outline and text drawn below still show the toggle
    // state.
    g.setColour(highlighted ? juce::Colour(0xFF808080) : on ? juce::Colours::black : juce::Colours::white);
    g.fillPath(symbol);
    const auto stroke = on ? juce::Colours::black : findColour(KivoModernLookAndFeel::secondaryTextColourId);
    g.setColour(stroke);
    g.strokePath(symbol, juce::PathStrokeType(1.0f));
    g.setFont(juce::Font(12.0f));
    g.drawText(getButtonText(), bounds, juce::Justification::centredBottom, true);
}
