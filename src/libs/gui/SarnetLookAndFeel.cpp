/*
 * Styles JUCE's standard controls for the editor. The constructor fixes the colours and loads two
 * sizes of one font, which the alert box getters later hand out unchanged. Alert boxes are built
 * as gui::AlertWindow instead of the stock one, and tick boxes are drawn from pictures. Tooltips
 * take two calls from JUCE, first for the bounds and then for the drawing, and both lay the text
 * out with the same helper so that they agree on line breaks and size.
 */
#include "gui/SarnetLookAndFeel.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "gui/AlertWindow.h"
#include "gui/ResourceLoader.h"
#include "gui/WindowCentring.h"

namespace gui
{
namespace
{
// Lines wrap at 400 pixels, while the huge height means that no line is cut off. The colour has no
// effect on the measured size, so getTooltipBounds can pass black.
juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, juce::Font(16.0f), colour);
    juce::TextLayout layout;
    layout.createLayout(s, 400.0f, 10000000.0f);
    return layout;
}
} // namespace

SarnetLookAndFeel::SarnetLookAndFeel()
{
    // This has to come before the setColour calls: setting a scheme makes JUCE assign its standard
    // colours anew, which would overwrite the ones below.
    setColourScheme(
        {0xff272727, 0xff2a2a2c, 0xff272727, 0xff8e989b, 0xffffffff, 0xff272727, 0xffffffff, 0xff424242, 0xffffffff});

    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xffffffff));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(accentColour));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(accentColour));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xff000000));
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffa0a0a0));
    setColour(juce::HyperlinkButton::textColourId, juce::Colour(accentColour));
    setColour(juce::TreeView::backgroundColourId, juce::Colour(0xff2a2a2c));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xe6424242));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xffffffff));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(accentColour));

    // The font file is read once here; the message font is the same typeface at half the height.
    titleFont = loadResourceFont(30.0f);
    messageFont = titleFont.withPointHeight(15.0f);
}

SarnetLookAndFeel::~SarnetLookAndFeel() = default;

// An empty resource leaves the typeface null, and the default font is then used at the requested
// height, so callers get a usable font either way.
juce::Font SarnetLookAndFeel::loadResourceFont(float pointHeight)
{
    const auto data = ResourceLoader().load(fontName);
    juce::Typeface::Ptr typeface;
    if (data.getSize() > 0)
        typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    return font.withPointHeight(pointHeight);
}

int SarnetLookAndFeel::getDefaultScrollbarWidth()
{
    return 16;
}

void SarnetLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    // The path is fixed and does not follow the resource folder. Only the ticked state picks the
    // picture; a disabled or highlighted box looks the same.
    const auto image = ResourceLoader::loadImage("ui/default/dialogs/common/box_checkbox" +
                                                 juce::String(ticked ? "_on.png" : "_off.png"));
    if (!image.isValid() || g.isClipEmpty())
        return;
    // Centred at its own size: the picture is drawn pixel for pixel, whatever the box.
    const auto area = juce::Rectangle<float>(x, y, w, h);
    // A 16 by 16 picture in a 24 by 20 box at (4, 0) lands at (8, 2). A picture larger than the
    // box sticks out evenly on both sides.
    const auto placed =
        juce::RectanglePlacement(juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize)
            .appliedTo(image.getBounds().toFloat(), area);
    g.drawImageAt(image, juce::roundToInt(placed.getX()), juce::roundToInt(placed.getY()));
}

juce::AlertWindow* SarnetLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                        const juce::String& button1, const juce::String& button2,
                                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                                        int numButtons, juce::Component* associatedComponent)
{
    if (iconType == juce::MessageBoxIconType::WarningIcon)
        common::Logger::getInstance().write(common::Logger::warning,
                                            "gui::SarnetLookAndFeel::createAlertWindow@63: Alert window '" + title +
                                                "' pops up: " + message);
    // Only the first numButtons texts become buttons; the box centres itself over the
    // associated component.
    juce::StringArray texts{button1};
    // The first text is in the list whatever the count, so a count of 0 still passes one button
    // text.
    if (numButtons >= 2)
        texts.add(button2);
    if (numButtons >= 3)
        texts.add(button3);
    // By JUCE's contract for this method the caller takes ownership of the returned box.
    auto* box =
        new gui::AlertWindow(getResourcePath("dialogs/common"), title, message, iconType, texts, associatedComponent);
    centreWindowAround(associatedComponent, *box);
    return box;
}

juce::Font SarnetLookAndFeel::getAlertWindowTitleFont()
{
    return titleFont;
}

juce::Font SarnetLookAndFeel::getAlertWindowMessageFont()
{
    return messageFont;
}

juce::Font SarnetLookAndFeel::getPopupMenuFont()
{
    auto font = juce::LookAndFeel_V4::getPopupMenuFont();
    // The desktop host keeps JUCE's own menu font; under any other host type the text is 24 high.
    if (common::RuntimeEnvironment::getInstance().getHostType() == common::RuntimeEnvironment::desktopHost)
        return font;
    return font.withHeight(24.0f);
}

juce::Rectangle<int> SarnetLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText(tipText, juce::Colours::black);
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);
    // The tip goes to the side of the pointer that has more room. With a parent from 0 to 1000 and
    // a tip 100 wide, a pointer at 800 gives 800 - 112 = 688, and one at 300 gives 324. The final
    // constraint pulls in what still sticks out.
    const int x =
        screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (w + 12) : screenPos.x + 24;
    const int y =
        screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (h + 6) : screenPos.y + 6;
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parentArea);
}

void SarnetLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(area, 5.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    // The half-pixel inset centres the one-pixel outline on whole pixels, and jmax keeps the size
    // from going negative for an empty tip.
    g.drawRoundedRectangle(0.5f, 0.5f, (float) juce::jmax(0, width - 1), (float) juce::jmax(0, height - 1), 5.0f, 1.0f);
    // The layout is centred in the area, which spreads the extra 14 and 6 pixels from
    // getTooltipBounds evenly around the text.
    layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId)).draw(g, area);
}
} // namespace gui
