/*
 * Draws a knob from a vertical film strip and changes an int by drag, wheel or typed text. These
 * all go through setValue, which clamps, repaints and, if asked, notifies. A
 * ScreenOffsetValueConverter translates between values and offsets from 0 to dragRange, both for
 * dragging and for picking the frame. While the mouse is on the knob, a label in its own desktop
 * window shows the value as textValueEditor words it, and a timer takes it away later.
 */
#include "gui/Knob.h"

#include "gui/ResourceLoader.h"
#include "gui/ScreenOffsetValueConverters.h"

#include <cmath>
#include <regex>

namespace gui
{
namespace
{
// Decimal digits of a non-negative number.
int digitsOf(juce::int64 n)
{
    return juce::String(n).length();
}
} // namespace

//==============================================================================
Knob::MinMaxValueValidator::MinMaxValueValidator(std::unique_ptr<common::UIConverter<int>> c) : converter(std::move(c))
{
}

int Knob::MinMaxValueValidator::textToValue(const Knob& knob, const juce::String& text) const
{
    int result = knob.getValue();
    if (converter != nullptr)
    {
        const auto parsed = converter->fromText(text);
        if (parsed.ok)
            result = parsed.value;
    }
    else
    {
        // Text without a leading number reads as 0 and is then clamped: "abc" in a range of 5 to
        // 10 gives 5.
        result = text.getIntValue();
    }
    return juce::jlimit(knob.getMinimum(), juce::jmax(knob.getMinimum(), knob.getMaximum()), result);
}

juce::String Knob::MinMaxValueValidator::valueToText(const Knob&, int value) const
{
    return converter != nullptr ? converter->toText(value) : juce::String(value);
}

int Knob::MinMaxValueValidator::getMaximumTextLength(const Knob& knob) const
{
    // Widened first, because the absolute value of the lowest int does not fit an int.
    const juce::int64 absMax = std::abs((juce::int64) knob.getMaximum());
    const juce::int64 absMin = std::abs((juce::int64) knob.getMinimum());
    int length;
    if (converter != nullptr)
        length = juce::jmax(
            converter->toText((int) juce::jmin<juce::int64>(absMax, (juce::int64) std::numeric_limits<int>::max()))
                .length(),
            converter->toText((int) juce::jmin<juce::int64>(absMin, (juce::int64) std::numeric_limits<int>::max()))
                .length());
    else
        length = digitsOf(juce::jmax(absMax, absMin));
    // One more place for the minus sign: -100 to 50 needs 3 + 1 = 4 characters.
    return length + (knob.getMinimum() < 0 ? 1 : 0);
}

void Knob::MinMaxValueValidator::setConverter(std::unique_ptr<common::UIConverter<int>> newConverter)
{
    converter = std::move(newConverter);
}

Knob::UnitDisplayEditor::UnitDisplayEditor(const juce::String& unitText) : unit(unitText) {}

juce::String Knob::UnitDisplayEditor::valueToText(const Knob& knob, int value) const
{
    return MinMaxValueValidator::valueToText(knob, value) + " " + unit;
}

int Knob::UnitDisplayEditor::getMaximumTextLength(const Knob& knob) const
{
    return MinMaxValueValidator::getMaximumTextLength(knob) + unit.length();
}

//==============================================================================
juce::Rectangle<int> Knob::frameSizeFromPath(const juce::String& path)
{
    try
    {
        // Static, so the expression is compiled once; "knob_64x48.png" yields 64 and 48.
        static const std::regex pattern(".*_(\\d*)x(\\d*)\\..*", std::regex::ECMAScript);
        std::smatch match;
        const auto text = path.toStdString();
        if (std::regex_match(text, match, pattern))
        {
            const int width = juce::String(match[1].str()).getIntValue();
            const int height = juce::String(match[2].str()).getIntValue();
            // A name with an empty or zero size gives no usable frame: treat it as unsized.
            if (width > 0 && height > 0)
                return {width, height};
        }
    }
    catch (const std::regex_error&)
    {
    }
    return {100, 100};
}

Knob::Knob(const juce::String& filmStripPath, ValueRange range)
    : filmStrip(ResourceLoader::loadImage(filmStripPath)), minimum(range.minimum), maximum(range.maximum),
      textValueEditor(std::move(range.editor))
{
    if (textValueEditor == nullptr)
        textValueEditor = std::make_unique<MinMaxValueValidator>();
    value = minimum;
    const auto frame = frameSizeFromPath(filmStripPath);
    frameWidth = frame.getWidth();
    frameHeight = frame.getHeight();
    // A strip 6400 high with frames of 64 holds 100 frames. One shorter than a frame still counts
    // as one, so later divisions by frameCount are valid.
    frameCount = filmStrip.isValid() ? juce::jmax(1, filmStrip.getHeight() / frameHeight) : 1;
    setBounds(0, 0, frameWidth, frameHeight);
    setScreenOffsetValueConverter(std::make_unique<DefaultScreenOffsetValueConverter>());
}

Knob::~Knob()
{
    stopTimer();
    // Also unregisters the knob from the top-level component, which may live longer.
    hideValueLabel();
}

void Knob::setScreenOffsetValueConverter(std::unique_ptr<ScreenOffsetValueConverter> converter)
{
    if (converter == nullptr)
        return;
    screenOffsetConverter = std::move(converter);
    screenOffsetConverter->setRange(minimum, maximum, dragRange);
    dragStartOffset = screenOffsetConverter->valueToOffset(value);
    repaint();
}

void Knob::setValue(int newValue, bool notify)
{
    const int clamped = juce::jlimit(minimum, juce::jmax(minimum, maximum), newValue);
    // An unchanged value ends here, without repaint or notification. This also stops the round
    // trip when a listener sets the same value again.
    if (clamped == value)
        return;
    value = clamped;
    // mouseDrag measures from the press, so the starting offset must stay put during a drag;
    // moving it would count the distance twice.
    if (!dragging)
        dragStartOffset = screenOffsetConverter->valueToOffset(value);
    // No notification, or the label would report this text back through labelTextChanged.
    if (valueLabel != nullptr)
        valueLabel->setText(textValueEditor->valueToText(*this, value), juce::dontSendNotification);
    repaint();
    if (!notify)
        return;
    // The subclass hook runs first, so that onValueChanged and the observers find a bound
    // parameter already updated.
    valueChanged();
    if (onValueChanged)
        onValueChanged(*this);
    common::Subject<IntValueModifiedEvent>::notify(IntValueModifiedEvent{this});
}

int Knob::getFrameIndex() const
{
    const int offset = juce::jlimit(0, dragRange, screenOffsetConverter->valueToOffset(value));
    // Spreads the offsets over the frames: with 101 frames, half of dragRange gives frame 50.
    return juce::roundToInt(float(frameCount - 1) / float(dragRange) * float(offset));
}

void Knob::paint(juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    // Taken from the strip, not from frameHeight, so an 80 pixel strip with a 100 pixel frame is
    // drawn whole.
    const int height = filmStrip.getHeight() / frameCount;
    g.drawImage(filmStrip, 0, 0, getWidth(), getHeight(), 0, height * getFrameIndex(), filmStrip.getWidth(), height);
}

//==============================================================================
void Knob::mouseDown(const juce::MouseEvent&)
{
    dragging = true;
    showValueLabel();
}

void Knob::mouseDrag(const juce::MouseEvent& event)
{
    // Screen y grows downwards, so a move from 50 to 30 gives -20 and raises the offset by 20.
    const int d = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    const int offset = juce::jlimit(0, dragRange, dragStartOffset - d);
    setValue(screenOffsetConverter->offsetToValue(offset), true);
}

void Knob::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    dragStartOffset = screenOffsetConverter->valueToOffset(value);
    // With the pointer still over the knob the label stays until mouseExit.
    if (!isMouseOver(true))
        startTimer(labelHideDelayMs);
}

void Knob::mouseEnter(const juce::MouseEvent&)
{
    showValueLabel();
}

void Knob::mouseExit(const juce::MouseEvent& event)
{
    // The pointer may leave during a drag; mouseUp then starts the timer instead.
    if (!event.mouseWasDraggedSinceMouseDown() && !isMouseOver(true))
        startTimer(labelHideDelayMs);
}

void Knob::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per wheel event, whatever the distance; setValue stops it at the ends.
    setValue(wheel.deltaY < 0 ? value - 1 : value + 1, true);
}

//==============================================================================
void Knob::showValueLabel()
{
    if (valueLabel != nullptr)
    {
        valueLabel->toFront(true);
        stopTimer();
        return;
    }
    valueLabel = std::make_unique<juce::Label>();
    auto& label = *valueLabel;
    const auto font = label.getFont();
    const int width = (int) std::ceil(
        font.getStringWidthFloat(juce::String::repeatedString("W", textValueEditor->getMaximumTextLength(*this))));
    label.setSize(juce::jmax(1, width), 15);
    label.addToDesktop(juce::ComponentPeer::windowIsTemporary);

    // The knob's bounds on the screen, bottom edges aligned, centred horizontally.
    const auto area = getScreenBounds();
    // A label 40 wide over a knob 64 wide at x = 100 lands at 100 + (64 - 40) / 2 = 112.
    label.setBounds(juce::RectanglePlacement(juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom |
                                             juce::RectanglePlacement::doNotResize)
                        .appliedTo(label.getBounds().toFloat(), area.toFloat())
                        .toNearestInt());
    label.setJustificationType(juce::Justification::centred);
    // A single click starts editing, and losing the focus keeps the typed text.
    label.setEditable(true, false, false);
    label.onTextChange = [this] { labelTextChanged(); };
    const auto background =
        getLookAndFeel().findColour(juce::PopupMenu::backgroundColourId).withAlpha((juce::uint8) 230);
    label.setColour(juce::Label::backgroundColourId, background);
    label.setColour(juce::Label::outlineColourId, background.darker(0.4f));
    label.setText(textValueEditor->valueToText(*this, value), juce::dontSendNotification);
    label.setVisible(true);

    // The label has its own window and does not move with the knob's, so that one is watched and
    // componentMovedOrResized removes the label.
    watchedTopLevel = getTopLevelComponent();
    if (watchedTopLevel != nullptr && watchedTopLevel != this)
        watchedTopLevel->addComponentListener(this);
    else
        watchedTopLevel = nullptr;
}

void Knob::hideValueLabel()
{
    valueLabel.reset();
    if (watchedTopLevel != nullptr)
        watchedTopLevel->removeComponentListener(this);
    watchedTopLevel = nullptr;
}

void Knob::labelTextChanged()
{
    if (valueLabel != nullptr)
        setValue(textValueEditor->textToValue(*this, valueLabel->getText()), true);
}

void Knob::componentMovedOrResized(juce::Component&, bool, bool)
{
    hideValueLabel();
}

void Knob::timerCallback()
{
    if (valueLabel == nullptr)
    {
        stopTimer();
        return;
    }
    // The timer keeps running, so the hide is tried again on the next tick.
    if (valueLabel->isBeingEdited())
        return;
    hideValueLabel();
    stopTimer();
}
} // namespace gui
