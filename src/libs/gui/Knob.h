#pragma once

#include "common/Subject.h"
#include "common/UIConverter.h"
#include "gui/IntValueModifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace gui
{
// The main value widget: a film strip (frames stacked vertically, the frame size taken from
// the picture's name, "name_WxH.png", 100 x 100 without one) showing one frame per value.
// Vertical drags (167 pixels from minimum to maximum), the wheel (one step per event) and
// typed text in the floating value label change it. Message thread only.
class Knob : public juce::Component,
             public IntValueModifier,
             public common::Subject<IntValueModifiedEvent>,
             public juce::ComponentListener,
             public juce::Timer
{
public:
    // The text form of a knob's value.
    class TextValueEditor
    {
    public:
        virtual ~TextValueEditor() = default;
        virtual int textToValue(const Knob& knob, const juce::String& text) const = 0;
        virtual juce::String valueToText(const Knob& knob, int value) const = 0;
        virtual int getMaximumTextLength(const Knob& knob) const = 0;
        virtual void setConverter(std::unique_ptr<common::UIConverter<int>> converter) = 0;
    };

    // Plain integers, or the converter's texts; typed values are clamped to the knob's range.
    class MinMaxValueValidator : public TextValueEditor
    {
    public:
        MinMaxValueValidator() = default;
        explicit MinMaxValueValidator(std::unique_ptr<common::UIConverter<int>> converter);

        int textToValue(const Knob& knob, const juce::String& text) const override;
        juce::String valueToText(const Knob& knob, int value) const override;
        int getMaximumTextLength(const Knob& knob) const override;
        void setConverter(std::unique_ptr<common::UIConverter<int>> newConverter) override;

    private:
        std::unique_ptr<common::UIConverter<int>> converter;
    };

    // The same texts followed by a space and a unit ("-3 dB").
    class UnitDisplayEditor : public MinMaxValueValidator
    {
    public:
        explicit UnitDisplayEditor(const juce::String& unit);

        juce::String valueToText(const Knob& knob, int value) const override;
        int getMaximumTextLength(const Knob& knob) const override;

    private:
        juce::String unit;
    };

    // Maps values to vertical screen offsets (0 to the drag range) and back.
    class ScreenOffsetValueConverter
    {
    public:
        virtual ~ScreenOffsetValueConverter() = default;
        virtual void setRange(int minimum, int maximum, int pixels) = 0;
        virtual int offsetToValue(int offset) const = 0;
        virtual int valueToOffset(int value) const = 0;
    };

    struct ValueRange
    {
        int minimum = 0;
        int maximum = 0;
        std::unique_ptr<TextValueEditor> editor; // a MinMaxValueValidator when null
    };

    static constexpr int dragRange = 167;
    static constexpr int labelHideDelayMs = 500;

    Knob(const juce::String& filmStripPath, ValueRange range);
    ~Knob() override;

    // Clamps the value to the range; an unchanged value does nothing. With notify,
    // valueChanged, onValueChanged and the subject's observers hear of it, in that order.
    void setValue(int newValue, bool notify);
    int getValue() const override { return value; }
    int getMinimum() const { return minimum; }
    int getMaximum() const { return maximum; }

    void setScreenOffsetValueConverter(std::unique_ptr<ScreenOffsetValueConverter> converter);
    const ScreenOffsetValueConverter& getScreenOffsetValueConverter() const { return *screenOffsetConverter; }
    const TextValueEditor& getTextValueEditor() const { return *textValueEditor; }

    // The frame the knob shows for its value, and the frames' size and count.
    int getFrameIndex() const;
    int getFrameCount() const { return frameCount; }
    juce::Rectangle<int> getFrameSize() const { return {frameWidth, frameHeight}; }
    // The floating value label while it is shown, else null.
    juce::Label* getValueLabel() const { return valueLabel.get(); }

    std::function<void(Knob&)> onValueChanged;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

    // The frame size a film strip's path names: "knob_105x105.png" gives 105 x 105; 100 x 100
    // when the name carries none or a zero size.
    static juce::Rectangle<int> frameSizeFromPath(const juce::String& path);

protected:
    // Called on every notified change, before the owner's hook and the subject.
    virtual void valueChanged() {}

private:
    void showValueLabel();
    void hideValueLabel();
    void labelTextChanged();

    juce::Image filmStrip;
    std::unique_ptr<juce::Label> valueLabel;
    juce::Component* watchedTopLevel = nullptr;
    int dragStartOffset = 0;
    int frameCount = 1;
    int frameWidth = 100;
    int frameHeight = 100;
    int value = 0;
    bool dragging = false;
    int minimum = 0;
    int maximum = 0;
    std::unique_ptr<TextValueEditor> textValueEditor;
    std::unique_ptr<ScreenOffsetValueConverter> screenOffsetConverter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};
} // namespace gui
