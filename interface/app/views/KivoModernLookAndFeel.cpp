/*
 * Draws the modern look with vector shapes: buttons, combo boxes, tabs, faders, scroll bars, knobs
 * and level meters. The constructor fills in the colours and loads three typefaces, and the
 * drawing methods mostly look colours up through the component, so a component with a colour of
 * its own overrides the look. Fonts are requested by name and resolved to one of the loaded
 * typefaces. Tab measuring and tab drawing start from the same font, and a fader's ticks and cap
 * are placed from the same height, so these pairs have to change together. Meters work in reverse:
 * the full scale is painted first and the unlit part is then covered.
 */
#include "views/KivoModernLookAndFeel.h"

#include "views/EmbeddedData.h"
#include "views/IlluminatedButton.h"
#include "views/KivoPalette.h"

#include <cmath>
#include <limits>

using juce::Colour;

namespace
{
Colour argb(juce::uint32 v)
{
    return Colour(v);
}

// The typeface of an embedded font, or the framework's sans serif when it cannot be read.
juce::Typeface::Ptr embeddedTypeface(const char* file)
{
    if (auto t = EmbeddedData::loadTypeface(file))
        return t;
    return juce::Font::getDefaultTypefaceForFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, 0));
}
} // namespace

constexpr float KivoModernLookAndFeel::faderScalePositions[10];

const juce::String& KivoModernLookAndFeel::getInfinityText()
{
    // The three bytes are the infinity sign in UTF-8, wrapped because a plain char string is taken
    // as ASCII by juce::String. The static keeps the returned reference valid after the call.
    static const juce::String infinity(juce::CharPointer_UTF8("\xe2\x88\x9e"));
    return infinity;
}

KivoModernLookAndFeel::KivoModernLookAndFeel()
{
    // Framework colours first.
    setColour(juce::TextButton::buttonColourId, argb(0xFFBBBBFF));
    // Reads the combo box outline as it stands at this point, before the palette's outline is set
    // further down. Moving this line below that one would change the list box's colour.
    setColour(juce::ListBox::outlineColourId, findColour(juce::ComboBox::outlineColourId));
    setColour(juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ScrollBar::thumbColourId, argb(0xFFBBBBDD));
    setColour(juce::ScrollBar::thumbColourId, argb(KivoPalette::outline));
    setColour(juce::ScrollBar::trackColourId, argb(KivoPalette::scrollTrack));
    setColour(juce::Slider::thumbColourId, argb(KivoPalette::sliderThumb));
    setColour(juce::Slider::trackColourId, argb(KivoPalette::meterBackground));
    setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::white);
    setColour(juce::Slider::textBoxOutlineColourId, argb(0xFF008000));
    setColour(juce::ProgressBar::foregroundColourId, argb(KivoPalette::faderValue));
    setColour(juce::PopupMenu::backgroundColourId, argb(KivoPalette::section));
    setColour(juce::PopupMenu::textColourId, juce::Colours::white);
    setColour(juce::PopupMenu::headerTextColourId, juce::Colours::white);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, argb(0xFF404040));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    // Depends on the button colour having been set at the top of this constructor.
    setColour(juce::TextEditor::focusedOutlineColourId, findColour(juce::TextButton::buttonColourId));
    setColour(juce::TextEditor::highlightColourId, argb(0xFF7F7F7F));
    setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    setColour(juce::Label::textColourId, juce::Colours::white);
    setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
    setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::white);
    setColour(juce::GroupComponent::outlineColourId, argb(KivoPalette::outline));
    setColour(juce::GroupComponent::textColourId, juce::Colours::white);
    setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    setColour(juce::ComboBox::backgroundColourId, argb(KivoPalette::section));
    setColour(juce::ComboBox::textColourId, juce::Colours::white);
    setColour(juce::ComboBox::outlineColourId, argb(KivoPalette::outline));
    setColour(juce::ComboBox::arrowColourId, argb(KivoPalette::outline));

    // The modern palette, only where nothing is set yet.
    const std::pair<int, juce::uint32> modern[] = {
        {knobScaleArcColourId, KivoPalette::outline},
        {buttonOffColourId, KivoPalette::buttonOff},
        {sectionBackgroundColourId, KivoPalette::section},
        {historyMeterBackgroundColourId, KivoPalette::historyMeterBackground},
        {outlineColourId, KivoPalette::outline},
        {buttonOnColourId, KivoPalette::buttonOn},
        {secondaryTextColourId, KivoPalette::secondaryText},
        {primaryTextColourId, KivoPalette::primaryText},
        {faderValueColourId, KivoPalette::faderValue},
        {shadowColourId, KivoPalette::shadow},
        {lightPanelColourId, KivoPalette::lightPanel},
        {meterBackgroundColourId, KivoPalette::meterBackground},
        {meterCoverColourId, KivoPalette::meterCover},
        {meterTopColourId, KivoPalette::meterRed},
        {meterMiddleColourId, KivoPalette::meterYellow},
        {meterBottomColourId, KivoPalette::meterGreen},
        {stripColour0Id, KivoPalette::stripWhite},
        {stripColour1Id, KivoPalette::stripGreen},
        {stripColour2Id, KivoPalette::stripBlue},
        {stripColour3Id, KivoPalette::stripRed},
        {stripColour4Id, KivoPalette::stripYellow},
    };
    for (auto& [id, value] : modern)
        if (!isColourSpecified(id))
            setColour(id, argb(value));

    setDefaultSansSerifTypefaceName("T-Star Pro");
    // Loaded once and shared by reference counting: getTypefaceForFont hands out these same
    // objects for each request.
    boldTypeface = embeddedTypeface("font-bold.ttf");
    mediumTypeface = embeddedTypeface("font-medium.ttf");
    regularTypeface = embeddedTypeface("font-regular.ttf");
    // Appending keeps the indices of labels already in the array, which drawLinearSlider pairs
    // with the ticks by number.
    faderScaleLabels.add(getInfinityText());
}

KivoModernLookAndFeel::~KivoModernLookAndFeel() = default;

juce::Typeface::Ptr KivoModernLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Medium and Regular are recognised by name and everything else is bold, so a font created
    // with a height alone comes out bold too.
    const auto name = font.getTypefaceName();
    if (name.contains("T-Star Pro Medium"))
        return mediumTypeface;
    if (name.contains("T-Star Pro Regular"))
        return regularTypeface;
    return boldTypeface;
}

juce::Font KivoModernLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    // Text with a line break gets a smaller share of the height to make room for two lines: a
    // 40-pixel button uses 16 for one line and 12 for two. The height does not go below 10.
    const float factor = button.getButtonText().containsChar('\n') ? 0.3f : 0.4f;
    return juce::Font(juce::jmax(factor * (float) buttonHeight, 10.0f)).withExtraKerningFactor(0.1f);
}

juce::Font KivoModernLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font("T-Star Pro Medium", 14.0f, juce::Font::plain);
}

juce::Font KivoModernLookAndFeel::getPopupMenuFont()
{
    return juce::Font(12.0f).withExtraKerningFactor(0.1f);
}

juce::Font KivoModernLookAndFeel::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    return getPopupMenuFont();
}

juce::Font KivoModernLookAndFeel::getTabButtonFont(juce::TabBarButton& button, float height)
{
    // A share of the tab's depth: 30 pixels give a height of 9.6. The width measurement and the
    // fitted drawing font both begin here, so a change reaches both.
    auto f = juce::Font(height * 0.32f).withExtraKerningFactor(0.1f);
    // The underline is the sign of keyboard focus; the false leaves out focus held by a child
    // component.
    f.setUnderline(button.hasKeyboardFocus(false));
    return f;
}

void KivoModernLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                 const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // Keyboard focus shows as stronger saturation, and hover or press as a slight shift towards a
    // contrasting colour, so the two can appear together.
    auto c = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f);
    if (highlighted || down)
        c = c.contrasting(0.1f);

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    const bool allSides = left && right && top && bottom;
    // The outline starts at 0.5, so taking off 1 keeps it inside the button: a width of 80 ends at
    // 79.5. A button joined on its right keeps the full width and ends at 80.5, which pushes its
    // right edge out of view and leaves the neighbour's left edge as the dividing line. A button
    // joined on all four sides is narrowed like a separate one.
    const float w = (float) button.getWidth() - (right && !allSides ? 0.0f : 1.0f);
    const float h = (float) button.getHeight() - 1.0f;

    juce::Path shape;
    // A corner is rounded only when neither of the sides meeting there is joined to a neighbour.
    // Joined on the right alone, a button keeps two round corners on the left and gets two square
    // ones on the right.
    shape.addRoundedRectangle(0.5f, 0.5f, w, h, 4.0f, 4.0f, !(left || top), !(right || top), !(left || bottom),
                              !(right || bottom));
    g.setColour(c);
    g.fillPath(shape);

    // Illuminated buttons carry their own accent colour for the outline; other buttons take the
    // common outline colour.
    if (auto* illuminated = dynamic_cast<IlluminatedButton*>(&button))
        g.setColour(illuminated->getAccentColour());
    else
        g.setColour(button.findColour(outlineColourId));
    g.strokePath(shape, juce::PathStrokeType(0.5f));
}

void KivoModernLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    auto font = getTextButtonFont(button, button.getHeight());
    // A button lit in a colour of its own has the text colour that reads on it.
    auto colour = button.findColour(button.getToggleState() ? primaryTextColourId : secondaryTextColourId);
    if (auto* illuminated = dynamic_cast<IlluminatedButton*>(&button);
        illuminated != nullptr && button.getToggleState())
        colour = illuminated->getLitTextColour().value_or(colour);
    // Dimming comes after the choice of the lit colour, so it applies to that one as well. The
    // highlight comes last and replaces whatever was chosen before.
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    if (highlighted)
        colour = juce::Colours::white;
    g.setColour(colour);

    const int w = button.getWidth(), h = button.getHeight();
    const int f = juce::roundToInt(font.getHeight());
    const int c = juce::jmin(w, h) / 2;
    // Joined sides get a smaller indent, as there is no round corner to stay clear of. For an 80
    // by 30 button with a 12-pixel font, c is 15: a free side is indented by 9 and a joined one by
    // 5, and two free sides leave 62 pixels for text.
    const int leftIndent = juce::jmin(f, 2 + c / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin(f, 2 + c / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;
    // Without room for a single line, no text is drawn at all.
    if (textWidth <= 0 || h <= f)
        return;
    // A word too wide for a short button even when squeezed is set smaller rather than cut.
    constexpr float minimumScale = 0.7f;
    const float natural = font.getStringWidthFloat(button.getButtonText());
    // The comparison uses the width after the strongest squeeze. Text 120 wide in 62 pixels still
    // needs 84, so a 12-pixel font shrinks to about 8.9, at which the squeezed text just fits.
    // Below a height of 8 it shrinks no further.
    if (natural * minimumScale > (float) textWidth)
        font = font.withHeight(juce::jmax(8.0f, font.getHeight() * (float) textWidth / (natural * minimumScale)));
    g.setFont(font);
    // f still holds the height before any shrinking, so smaller text stays centred in the same
    // line box.
    g.drawFittedText(button.getButtonText(), leftIndent, (h - f) / 2 - 1, textWidth, f, juce::Justification::centred, 1,
                     minimumScale);
}

void KivoModernLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    // These two colours are taken from the first toggle button drawn and then kept for each one
    // this look draws. The text colour below is looked up anew each time.
    if (!toggleBallColour)
    {
        toggleBallColour = button.findColour(buttonOffColourId);
        toggleOutlineColour = button.findColour(outlineColourId);
    }
    const int w = button.getWidth(), h = button.getHeight();
    const float d = 0.75f * (float) h;
    const float y = (float) juce::roundToInt((float) h * 0.125f);
    // The ball sits at the right edge beside a caption and in the middle without one. At 100 by 24
    // its diameter is 18, so x is 81 with text and 40.5 without.
    const float x =
        button.getButtonText().isNotEmpty() ? (float) (int) ((float) w - 1.0f - d) : ((float) w - 1.0f - d) / 2.0f;

    // A radial gradient centred three quarters of the way across the ball, darkening to black at
    // the top left corner of its square.
    g.setGradientFill(
        juce::ColourGradient(*toggleBallColour, x + 0.75f * d, y + d / 2.0f, juce::Colours::black, x, y, true));
    g.fillEllipse(x, y, d, d);
    g.setColour(*toggleOutlineColour);
    g.drawEllipse(x - 1.0f, y - 1.0f, d + 1.0f, d + 1.0f, 1.0f);

    // The inner dot is solid white when on and half transparent when the mouse is over a button
    // that is off, as a preview of the click.
    if (button.getToggleState() || highlighted)
    {
        g.setColour(button.getToggleState() ? juce::Colours::white : juce::Colours::white.withAlpha(0.5f));
        g.fillEllipse(x + d / 4.0f, y + d / 4.0f, d / 2.0f, d / 2.0f);
    }

    auto textColour = button.findColour(juce::ToggleButton::textColourId);
    if (!button.isEnabled())
        textColour = textColour.withMultipliedAlpha(0.5f);
    g.setColour(textColour);
    g.setFont(juce::Font(0.75f * (float) h).withExtraKerningFactor(0.1f));
    // The right trim holds the text clear of the ball: with a diameter of 18 it is 28 pixels, so
    // on a button 100 wide the text ends at 72 and the ball starts at 81.
    g.drawFittedText(button.getButtonText(),
                     button.getLocalBounds().withTrimmedLeft(2).withTrimmedRight(juce::roundToInt(d + 10.0f)),
                     juce::Justification::centredLeft, 10);
}

void KivoModernLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    const float corner = 3.0f;
    const juce::Rectangle<int> bounds(0, 0, width, height);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), corner);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // Half a pixel inwards puts the one-pixel line fully inside the bounds instead of having its
    // outer half cut off.
    g.drawRoundedRectangle(bounds.toFloat().reduced(0.5f), corner, 1.0f);

    // The arrow's zone ends 10 pixels before the right edge: a box 100 wide has it from 70 to 90,
    // with the arrow's tips at 73 and 87 and its point at 80.
    const juce::Rectangle<int> arrowZone(width - 30, 0, 20, height);
    juce::Path arrow;
    arrow.startNewSubPath((float) arrowZone.getX() + 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    arrow.lineTo((float) arrowZone.getCentreX(), (float) arrowZone.getCentreY() + 3.0f);
    arrow.lineTo((float) arrowZone.getRight() - 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f));
}

void KivoModernLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(17, 1, box.getWidth() - 17, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
    // Clicks pass through the label to the combo box beneath, so clicking on the text opens the
    // menu too.
    label.setInterceptsMouseClicks(false, false);
}

void KivoModernLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
    // The line is 2 pixels thick, so an inset of 1 keeps its outer half inside the component.
    g.drawRoundedRectangle(juce::Rectangle<int>(width, height).toFloat().reduced(1.0f), 5.0f, 2.0f);
}

void KivoModernLookAndFeel::drawGroupComponentOutline(juce::Graphics& g, int width, int height,
                                                      const juce::String& text, const juce::Justification&,
                                                      juce::GroupComponent& group)
{
    g.setColour(group.findColour(juce::GroupComponent::outlineColourId));
    // Four filled rectangles one pixel thick give a sharp square frame without antialiasing.
    g.fillRect(0, 0, width, 1);
    g.fillRect(0, height - 1, width, 1);
    g.fillRect(0, 0, 1, height);
    g.fillRect(width - 1, 0, 1, height);

    g.setColour(group.findColour(juce::GroupComponent::textColourId));
    g.setFont(juce::Font("T-Star Pro Bold", 14.0f, juce::Font::plain).withExtraKerningFactor(0.1f));
    // A title with a line break gets a box 35 pixels high instead of 14, enough for the two lines
    // allowed.
    g.drawFittedText(text, 15, 10, width - 15, text.containsChar('\n') ? 35 : 14, juce::Justification::centredLeft, 2);
}

void KivoModernLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                            double progress, const juce::String& text)
{
    // Both colours are looked up at the first drawing and then kept: the outline from this look,
    // the fill from the bar being drawn at that moment.
    if (!progressOutlineColour)
    {
        progressOutlineColour = findColour(outlineColourId);
        progressBarColour = bar.findColour(juce::ProgressBar::foregroundColourId);
    }
    g.setColour(*progressOutlineColour);
    g.drawRoundedRectangle(juce::Rectangle<int>(width, height).toFloat().reduced(1.0f), 5.0f, 2.0f);

    float fill = 0.0f;
    if (progress >= 0.0)
    {
        const double inner = (double) (width - 4);
        // The fill lies 2 pixels inside the track. A width of 204 leaves 200, so progress 0.25
        // fills 50. The inner jmax keeps the upper limit from dropping below the lower one on bars
        // narrower than 4 pixels. A negative progress skips this block and leaves fill at 0.
        fill = (float) juce::jlimit(0.0, juce::jmax(0.0, inner), inner * progress);
        g.setColour(*progressBarColour);
        g.fillRoundedRectangle(2.0f, 2.0f, fill, (float) height - 4.0f, 5.0f);
    }
    if (text.isNotEmpty())
    {
        // White on the empty track; over the filled part, black or white, whichever reads on the
        // bar's colour (a light bar colour would swallow white text).
        g.setFont(juce::Font((float) height * 0.4f));
        // The same text is drawn twice in the same place, once outside this area and once inside
        // it, so a letter crossing the bar's end changes colour midway. With a fill of 50 the
        // split is at 52.
        const auto filled = juce::Rectangle<float>(0.0f, 0.0f, 2.0f + fill, (float) height).toNearestInt();
        {
            // This state has to end before the second pass: with the filled area still excluded,
            // clipping to that area would leave nothing to draw on.
            juce::Graphics::ScopedSaveState state(g);
            g.excludeClipRegion(filled);
            g.setColour(juce::Colours::white);
            g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
        }
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(filled);
        g.setColour(progressBarColour->contrasting(1.0f));
        g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void KivoModernLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                          bool isMouseDown)
{
    const auto active = button.getActiveArea();
    g.setColour(button.getTabBackgroundColour());
    g.fillRect(active);

    const bool front = button.isFrontTab();
    g.setColour(front ? juce::Colours::white : argb(0xFF555555));
    // A strip 4 pixels high along the bottom marks the tab: white for the front one, grey for the
    // others.
    g.fillRect(0, active.getBottom() - 4, active.getRight(), 4);

    // Disabled is tested first, so a disabled tab stays faint under the mouse as well.
    const float alpha = !button.isEnabled() ? 0.3f : (isMouseOver || isMouseDown) ? 1.0f : 0.8f;
    const auto colour = (front ? juce::Colours::white : argb(0xFF808080)).withMultipliedAlpha(alpha);

    const auto area = button.getTextArea().toFloat();
    float length = area.getWidth(), depth = area.getHeight();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const bool vertical = button.getTabbedButtonBar().isVertical();
    // On a vertical bar the text runs along the tab's height, so length and depth change places.
    // The layout is made as if horizontal and turned afterwards.
    if (vertical)
        std::swap(length, depth);

    juce::AttributedString text;
    text.append(button.getButtonText().trim(), getFittedTabButtonFont(button, depth, length), colour);
    text.setJustification(juce::Justification::centred);
    text.setWordWrap(juce::AttributedString::none);
    juce::TextLayout layout;
    layout.createLayout(text, length);

    juce::AffineTransform t;
    // The layout starts at the origin, so it is rotated first and then moved. Tabs on the left
    // start at the bottom left corner and read upwards; tabs on the right start at the top right
    // corner and read downwards. Other bars need only the move.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        t = t.rotated(-juce::MathConstants<float>::halfPi).translated(area.getX(), area.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        t = t.rotated(juce::MathConstants<float>::halfPi).translated(area.getRight(), area.getY());
    else
        t = t.translated(area.getX(), area.getY());
    // Restores the graphics context's transform when the method ends.
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(t);
    layout.draw(g, {length, depth});
}

// Takes the usual tab font and shrinks it only if the widest line does not fit. Width grows in
// step with height, so one division is enough.
juce::Font KivoModernLookAndFeel::getFittedTabButtonFont(juce::TabBarButton& button, float depth, float length)
{
    auto font = getTabButtonFont(button, depth);
    float widest = 0.0f;
    for (auto& line : juce::StringArray::fromLines(button.getButtonText().trim()))
        widest = std::max(widest, font.getStringWidthFloat(line));
    const float room = length - 8.0f;
    if (widest > room && room > 0.0f)
        font = font.withHeight(font.getHeight() * room / widest);
    return font;
}

int KivoModernLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth)
{
    // Measured in the font the tab is drawn with, line by line, so that no tab text is cut.
    const auto font = getTabButtonFont(button, (float) tabDepth);
    float textWidth = 0.0f;
    for (auto& line : juce::StringArray::fromLines(button.getButtonText().trim()))
        textWidth = std::max(textWidth, font.getStringWidthFloat(line));
    // Rounded up so that a fraction of a pixel is not lost, then padded by 24 and by the overlap
    // at both ends. Text 61.2 wide counts as 62 and needs 86 before the overlap.
    int width = (int) std::ceil(textWidth) + 24 + getTabButtonOverlap(tabDepth) * 2;
    // An extra component takes up room along the bar, so its height counts on a vertical bar and
    // its width on a horizontal one.
    if (auto* extra = button.getExtraComponent())
        width += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();
    // Short captions still get a tab at least twice as long as it is deep.
    return std::max(tabDepth * 2, width);
}

// Gives the slider and its text box the same full bounds, so no strip is set aside for the box and
// the two lie over each other.
juce::Slider::SliderLayout KivoModernLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = slider.getLocalBounds();
    return layout;
}

void KivoModernLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                             const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float w = (float) slider.getWidth();
    // All the geometry below comes from the slider's own size, not from the arguments. This
    // reduced height goes to both the tick and the cap calculations; giving them different heights
    // would move the cap off its scale.
    const float h = (float) slider.getHeight() - 5.0f;
    const Colour scaleColour = argb(KivoPalette::scale);

    // Scale: ticks across the slot and labels on the left. Labels are placed from the bottom up;
    // on a short fader one that would run into the label below it is left out (its tick stays).
    g.setColour(scaleColour);
    constexpr float minimumLabelSpacing = 11.0f; // a 10-pixel label and a pixel of air
    // Starting from the largest float means the first label, at index 9, is not skipped.
    float lastLabelY = std::numeric_limits<float>::max();
    for (int i = 9; i >= 0; --i)
    {
        const float y = getFaderTickY(h, i);
        // The tick is 27.5 pixels long and centred: at a width of 60 it runs from 16.25 to 43.75.
        g.drawLine((w - 27.5f) / 2.0f, y, w - (w - 27.5f) / 2.0f, y, 1.0f);
        // A skipped label does not update lastLabelY, so the next one is measured from the last
        // label drawn. With one at 200, a label at 192 is dropped and one at 185 is shown.
        if (lastLabelY - y < minimumLabelSpacing)
            continue;
        lastLabelY = y;
        const juce::Font font(i == 9 ? 12.0f : 10.0f);
        g.setFont(font);
        // On a narrow fader (the mono strips') the label box grows towards the ticks rather than
        // cutting "10" to "1"; what still does not fit is squeezed.
        const float box = (w - 33.0f) / 2.0f - 2.0f;
        // The box is as wide as the text needs, between the normal width and the space up to a
        // pixel before the ticks. At a fader width of 60 these limits are 11.5 and 15.25, so text
        // 12 wide gets 13.
        const float width = juce::jmin(juce::jmax(box, font.getStringWidthFloat(faderScaleLabels[i]) + 1.0f),
                                       juce::jmax(box, (w - 27.5f) / 2.0f - 1.0f));
        g.drawFittedText(faderScaleLabels[i], juce::Rectangle<float>(0.0f, y - 5.0f, width, 10.0f).toNearestInt(),
                         juce::Justification::centredRight, 1, 0.6f);
    }

    // Slot.
    const juce::Rectangle<float> slot(w / 2.0f - 3.5f, 11.0f, 7.0f, h - 22.0f);
    const Colour track = slider.findColour(juce::Slider::trackColourId);
    g.setColour(track);
    g.fillRoundedRectangle(slot, 3.0f);
    // The outline runs from the track colour on the left to the scale colour on the right, so the
    // right edge of the slot looks lit.
    g.setGradientFill(juce::ColourGradient(track, slot.getX(), 0.0f, scaleColour, slot.getRight(), 0.0f, false));
    g.drawRoundedRectangle(slot, 3.0f, 0.5f);

    // Value fill from the cap down.
    const bool hot = slider.isMouseOverOrDragging();
    const double proportion = slider.valueToProportionOfLength(slider.getValue());
    const float capY = getFaderCapCentreY(h, proportion);
    auto valueColour = slider.findColour(faderValueColourId);
    if (hot)
        valueColour = valueColour.brighter(1.0f);
    g.setColour(valueColour);
    // Reaches down to h - 11, the slot's lower end. The jmax stops the height from going negative
    // when the cap's centre is below that point. The cap is drawn later and covers the upper part.
    g.fillRoundedRectangle(w / 2.0f - 1.5f, capY, 3.0f, juce::jmax(0.0f, h - 11.0f - capY), 3.0f);

    // Cap with its shadow, lit from the top left.
    const juce::Rectangle<float> cap(w / 2.0f - 16.5f, capY - 33.0f, 33.0f, 66.0f);
    g.setColour(slider.findColour(shadowColourId));
    g.fillRoundedRectangle(cap.translated(5.0f, 5.0f), 4.0f);
    // The cap's colours are palette constants, so changing the slider's thumb colour does not
    // affect it.
    auto top = argb(KivoPalette::capLight);
    if (hot)
        top = top.brighter(0.025f);
    g.setGradientFill(juce::ColourGradient::vertical(top, cap.getY(), argb(KivoPalette::capShade), cap.getBottom()));
    g.fillRoundedRectangle(cap, 4.0f);

    juce::Path highlight;
    // Runs up the left side, round the top left corner and along the top, tracing the edges that
    // face the light.
    highlight.startNewSubPath(cap.getX() + 0.25f, cap.getBottom() - 4.0f);
    highlight.lineTo(cap.getX() + 0.25f, cap.getY() + 4.0f);
    highlight.quadraticTo(cap.getX() + 0.25f, cap.getY() + 0.25f, cap.getX() + 4.0f, cap.getY() + 0.25f);
    highlight.lineTo(cap.getRight() - 4.0f, cap.getY() + 0.25f);
    g.setColour(argb(KivoPalette::capLight).brighter(0.15f));
    g.strokePath(highlight, juce::PathStrokeType(0.5f));
    // The light line just below the dark bar makes the centre mark look cut into the cap. With
    // capY at 100, the bar covers 98 to 100 and the light line is at 101.
    g.drawLine(cap.getX(), capY + 1.0f, cap.getRight(), capY + 1.0f, 0.5f);
    g.setColour(argb(KivoPalette::capShade).darker(0.25f));
    g.fillRect(cap.getX(), capY - 2.0f, cap.getWidth(), 2.0f);
}

void KivoModernLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                          int height, bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll(scrollbar.findColour(juce::ScrollBar::backgroundColourId));

    // Bars more than 15 pixels thick get a margin of one pixel, and the thumb lies one pixel
    // further in than the slot. At a thickness of 16 the slot is 14 wide and the thumb 12.
    const float slotIndent = juce::jmin(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const float thickness = (float) (vertical ? width : height);
    juce::Path slot, thumb;
    float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    if (vertical)
    {
        slot.addRoundedRectangle((float) x + slotIndent, (float) y + slotIndent, (float) width - 2 * slotIndent,
                                 (float) height - 2 * slotIndent, (thickness - 2 * slotIndent) * 0.25f);
        // Without a thumb size the path stays empty, so the fills and the outline at the end draw
        // nothing for it.
        if (thumbSize > 0)
            thumb.addRoundedRectangle((float) x + thumbIndent, (float) thumbStart + thumbIndent,
                                      (float) width - 2 * thumbIndent, (float) thumbSize - 2 * thumbIndent,
                                      (thickness - 2 * thumbIndent) * 0.25f);
        // The gradient runs across the bar: only x differs between its ends on a vertical bar, and
        // only y on a horizontal one.
        gx1 = (float) x;
        gx2 = (float) x + (float) width * 0.7f;
    }
    else
    {
        slot.addRoundedRectangle((float) x + slotIndent, (float) y + slotIndent, (float) width - 2 * slotIndent,
                                 (float) height - 2 * slotIndent, (thickness - 2 * slotIndent) * 0.25f);
        if (thumbSize > 0)
            thumb.addRoundedRectangle((float) thumbStart + thumbIndent, (float) y + thumbIndent,
                                      (float) thumbSize - 2 * thumbIndent, (float) height - 2 * thumbIndent,
                                      (thickness - 2 * thumbIndent) * 0.25f);
        gy1 = (float) y;
        gy2 = (float) y + (float) height * 0.7f;
    }

    const Colour thumbColour = scrollbar.findColour(juce::ScrollBar::thumbColourId);
    Colour track1, track2;
    // A track colour set on the bar or on this look gives a flat slot. The constructor sets one,
    // so the shades derived from the thumb colour are used only if it has been removed.
    if (scrollbar.isColourSpecified(juce::ScrollBar::trackColourId) ||
        isColourSpecified(juce::ScrollBar::trackColourId))
        track1 = track2 = scrollbar.findColour(juce::ScrollBar::trackColourId);
    else
    {
        track1 = thumbColour.overlaidWith(Colour(0x44000000));
        track2 = thumbColour.overlaidWith(Colour(0x19000000));
    }
    g.setGradientFill(juce::ColourGradient(track1, gx1, gy1, track2, gx2, gy2, false));
    g.fillPath(slot);

    // Moves the gradient's ends to the last 40 percent of the thickness. The slot's edge shading
    // and the thumb's shading below both use these ends.
    if (vertical)
    {
        gx1 = (float) x + (float) width * 0.6f;
        gx2 = (float) x + (float) width;
    }
    else
    {
        gy1 = (float) y + (float) height * 0.6f;
        gy2 = (float) y + (float) height;
    }
    g.setGradientFill(
        juce::ColourGradient(juce::Colours::transparentBlack, gx1, gy1, Colour(0x19000000), gx2, gy2, false));
    g.fillPath(slot);

    g.setColour(thumbColour);
    g.fillPath(thumb);
    g.setGradientFill(
        juce::ColourGradient(Colour(0x10000000), gx1, gy1, juce::Colours::transparentBlack, gx2, gy2, false));
    {
        // Limits the second shading to the far half of the thumb. The rectangle extends past the
        // bar, but reducing a clip region cannot enlarge it.
        juce::Graphics::ScopedSaveState state(g);
        if (vertical)
            g.reduceClipRegion(x + width / 2, y, width, height);
        else
            g.reduceClipRegion(x, y + height / 2, width, height);
        g.fillPath(thumb);
    }
    g.setColour(Colour(0x4c000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

void KivoModernLookAndFeel::drawLevelMeter(juce::Graphics& g, int width, int height, float level)
{
    const float h = (float) height;
    juce::ColourGradient gradient(findColour(meterBottomColourId), 0.0f, h, findColour(meterTopColourId), 0.0f, 0.0f,
                                  false);
    // Positions count from the gradient's start at the bottom, so the middle colour lies 40
    // percent of the way up: at y = 60 in a meter 100 high.
    gradient.addColour(0.4, findColour(meterMiddleColourId));
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, 0, width, height);
        g.setGradientFill(gradient);
        g.fillRect(0, 0, width, height);
    }
    // Covers the part above the level. Style 0 is the upright meter, and a peak of 0 leaves out
    // the peak mark.
    drawMeterCover(g, width, height, level, 0.0f, gradient, 0);
}

void KivoModernLookAndFeel::drawMeterCover(juce::Graphics& g, int width, int height, float level, float peak,
                                           const juce::ColourGradient& scaleGradient, int style)
{
    // The cover colour is looked up at the first call and kept while the program runs. Callers
    // that need another one pass it to the overload below.
    static const Colour cover =
        isColourSpecified(meterCoverColourId) ? findColour(meterCoverColourId) : argb(KivoPalette::meterCover);
    drawMeterCover(g, width, height, level, peak, scaleGradient, style, cover);
}

void KivoModernLookAndFeel::drawMeterCover(juce::Graphics& g, int width, int height, float level, float peak,
                                           const juce::ColourGradient& scaleGradient, int style, juce::Colour cover)
{
    if (width <= 0 || height <= 0)
        return;
    // Levels arrive from the device: whatever they are, the cover stays inside the meter.
    const auto finite = [](float v) { return std::isfinite(v) ? juce::jlimit(-1.0f, 2.0f, v) : 0.0f; };
    level = finite(level);
    peak = finite(peak);
    const float w = (float) width, h = (float) height;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(0, 0, width, height);

    if (style == 0)
    {
        // Whole pixels on an upright meter: a height of 100 at level 0.6 gives 60 lit pixels. The
        // gradient is then clear up to y = 88, a fifth of the lit part, thickens to the full cover
        // colour at y = 40 and stays at it above.
        const float lit = (float) juce::roundToInt(h * level);
        if (lit <= 0.0f)
        {
            g.setColour(cover);
            g.fillRect(0.0f, 0.0f, w, h);
        }
        else
        {
            g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, 0.0f, h - 0.2f * lit, cover, 0.0f,
                                                   h - lit, false));
            g.fillRect(0.0f, 0.0f, w, h);
        }
        // The peak mark is 2 pixels thick and filled with the scale's own gradient, so it shows
        // the colour that belongs to its height. The gradient must therefore be given in this
        // meter's coordinates. A peak of 0.75 on a height of 100 puts the mark at y = 25.
        if (peak != 0.0f)
        {
            g.setGradientFill(scaleGradient);
            g.fillRect(0.0f, std::floor((1.0f - peak) * h), w, 2.0f);
        }
    }
    else
    {
        // The same scheme from left to right, without rounding: at a width of 200 and level 0.5
        // the cover is clear up to x = 20 and complete from x = 100.
        const float lit = w * level;
        if (lit <= 0.0f)
        {
            g.setColour(cover);
            g.fillRect(0.0f, 0.0f, w, h);
        }
        else
        {
            g.setGradientFill(
                juce::ColourGradient(juce::Colours::transparentBlack, 0.2f * lit, 0.0f, cover, lit, 0.0f, false));
            g.fillRect(0.0f, 0.0f, w, h);
        }
        if (peak != 0.0f)
        {
            g.setGradientFill(scaleGradient);
            g.fillRect(std::floor(w * peak), 0.0f, 2.0f, h);
        }
    }
}

std::pair<juce::String, juce::String> KivoModernLookAndFeel::getKnobLabels(int style)
{
    // The style numbers are shared with drawRotarySlider, which starts the value arc of styles 0
    // and 2 at twelve o'clock. Other styles get the labels of a level knob.
    if (style == 0)
        return {"L", "R"};
    if (style == 2)
        return {"-6", "+6"};
    return {getInfinityText(), "0"};
}

void KivoModernLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float position,
                                             float startAngle, float endAngle, juce::Slider& slider)
{
    using juce::MathConstants;
    // Each knob can adjust its drawing through named properties on the slider; one that is not set
    // reads as void and gives the fallback.
    const auto property = [&slider](const char* name, double fallback)
    {
        const auto& v = slider.getProperties()[name];
        return v.isVoid() ? fallback : (double) v;
    };
    const int style = (int) property("style", 1);
    const float shadowOffset = (float) property("shadow", 5.0);
    const float chamfer = (float) property("chamfer", 2.0);
    const float pointerLength = (float) property("ptr", 0.75);
    // This test has to come before the clamp: comparisons with NaN are false, so jlimit would let
    // it through and the angles would become NaN.
    if (!std::isfinite(position))
        position = 0.0f;
    position = juce::jlimit(0.0f, 1.0f, position);

    const Colour scaleColour = slider.findColour(knobScaleArcColourId);
    const Colour valueColour = slider.findColour(juce::Slider::rotarySliderFillColourId);
    const Colour labelColour = slider.findColour(secondaryTextColourId);
    // The slider's track and thumb colours are put to other uses here, for the knob's body and its
    // cap.
    const Colour body = slider.findColour(juce::Slider::trackColourId);
    Colour cap = slider.findColour(juce::Slider::thumbColourId);
    const Colour shadow = slider.findColour(shadowColourId);

    // The margin of 10 pixels holds the scale labels. An 80-pixel square leaves a radius of 30,
    // and at 20 pixels or less nothing is drawn.
    const auto area = juce::Rectangle<int>(x, y, width, height).toFloat().reduced(10.0f);
    const float r = juce::jmin(area.getWidth(), area.getHeight()) / 2.0f;
    if (r <= 0.0f)
        return;
    const auto square = juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(area.getCentre());
    const float cx = square.getCentreX(), cy = square.getCentreY();
    const float valueAngle = startAngle + position * (endAngle - startAngle);

    // Scale: ten connected arcs of 30 degrees from seven to five o'clock.
    juce::Path scale;
    for (int i = 0; i < 10; ++i)
    {
        // Angles run clockwise from twelve o'clock, so 210 degrees is seven o'clock and the last
        // arc ends at 510, which is five. These angles are fixed: the pointer matches the scale
        // only if the slider's rotary angles cover the same span.
        const float from = juce::degreesToRadians(210.0f + 30.0f * (float) i);
        scale.addCentredArc(cx, cy, r, r, 0.0f, from, from + juce::degreesToRadians(30.0f), true);
    }
    g.setColour(scaleColour);
    g.strokePath(scale, juce::PathStrokeType(1.5f));

    // Scale labels under the square, at its left and right edges.
    const auto [low, high] = getKnobLabels(style);
    g.setColour(labelColour);
    // A label wider than its 10-pixel box grows outwards, away from the knob, instead of being cut.
    const juce::Font labelFont(10.0f);
    g.setFont(labelFont);
    const auto boxWidth = [&labelFont](const juce::String& text)
    { return juce::jmax(10.0f, std::ceil(labelFont.getStringWidthFloat(text)) + 1.0f); };
    const float lowWidth = boxWidth(low), highWidth = boxWidth(high);
    // The right edge stays 10 pixels inside the square while the left edge moves out with the
    // width. The other label mirrors this from its fixed left edge.
    g.drawText(low, juce::Rectangle<float>(square.getX() + 10.0f - lowWidth, square.getBottom(), lowWidth, 10.0f),
               juce::Justification::centredRight, true);
    g.drawText(high, juce::Rectangle<float>(square.getRight() - 10.0f, square.getBottom(), highWidth, 10.0f),
               juce::Justification::centredLeft, true);

    // Body.
    const float bodyRadius = 0.75f * r;
    const auto bodyArea = juce::Rectangle<float>(2.0f * bodyRadius, 2.0f * bodyRadius).withCentre({cx, cy});
    g.setGradientFill(
        juce::ColourGradient::vertical(body.brighter(0.1f), bodyArea.getY(), body.darker(0.1f), bodyArea.getBottom()));
    g.fillEllipse(bodyArea);
    g.setGradientFill(juce::ColourGradient(body.darker(0.5f), bodyArea.getX(), bodyArea.getY(), body.brighter(0.2f),
                                           bodyArea.getRight(), bodyArea.getBottom(), false));
    g.drawEllipse(bodyArea, 2.0f);

    // Cap, with its shadow below and to the right.
    const float capRadius = 0.5625f * r;
    const auto capArea = juce::Rectangle<float>(2.0f * capRadius, 2.0f * capRadius).withCentre({cx, cy});
    // A shadow property of 0 turns the shadow off, as a chamfer of 0 does for the rim below.
    if (shadowOffset > 0.0f)
    {
        g.setColour(shadow);
        g.fillEllipse(capArea.translated(shadowOffset, shadowOffset));
    }
    if (slider.isMouseOverOrDragging())
        cap = cap.brighter(0.025f);
    g.setGradientFill(juce::ColourGradient(cap, capArea.getCentreX(), capArea.getY(), cap.darker(1.8f),
                                           capArea.getRight(), capArea.getBottom(), false));
    g.fillEllipse(capArea);
    if (chamfer > 0.0f)
    {
        g.setGradientFill(juce::ColourGradient(cap.brighter(0.05f), capArea.getCentreX(), capArea.getY(),
                                               cap.darker(2.0f), capArea.getRight(), capArea.getBottom(), false));
        g.drawEllipse(capArea, chamfer);
    }

    // Pointer.
    const float reach = 0.625f * r - chamfer;
    // The cosine is negated because y grows downwards, so angle 0 points up.
    const auto direction = juce::Point<float>(std::sin(valueAngle), -std::cos(valueAngle));
    const auto centre = juce::Point<float>(cx, cy);
    g.setColour(juce::Colours::black);
    g.drawLine(juce::Line<float>(centre + direction * reach, centre + direction * (reach * (1.0f - pointerLength))),
               2.0f);

    // Value arc, from twelve o'clock for the centred knobs, from the start for level knobs.
    const float from = style == 0 || style == 2 ? MathConstants<float>::twoPi : startAngle;
    // At the starting point there is nothing to show: over the 210 to 510 span, a centred knob at
    // position 0.5 has an angle of 360 and gets no arc.
    if (std::abs(valueAngle - from) > 1.0e-4f)
    {
        juce::Path arc;
        // Half the stroke's width outside the cap, so the arc's inner edge touches it: a cap
        // radius of 22.5 gives an arc from 22.5 to 25.
        const float arcRadius = capRadius + 1.25f;
        arc.addCentredArc(cx, cy, arcRadius, arcRadius, 0.0f, from, valueAngle, true);
        g.setColour(valueColour);
        g.strokePath(arc, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
}
