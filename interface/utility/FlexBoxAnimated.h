#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace utility
{
// A flex box (juce::FlexBox cannot be derived from, so it is held) that remembers the rectangle it lays out into and
// can be held weakly, so an animation of its items never outlives the box. Items are made with FlexItem (width,
// height): their size is their minimum width and height, which is what animations change.
class FlexBoxAnimated
{
public:
    FlexBoxAnimated(juce::FlexBox::Direction direction, juce::FlexBox::Wrap wrap,
                    juce::FlexBox::AlignContent alignContent, juce::FlexBox::AlignItems alignItems,
                    juce::FlexBox::JustifyContent justifyContent) noexcept;
    ~FlexBoxAnimated();

    // Lays the items out into the bounds.
    void performLayout();

    juce::FlexBox flexBox;
    juce::Array<juce::FlexItem>& items = flexBox.items;
    juce::Rectangle<int> bounds;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(FlexBoxAnimated)
    JUCE_DECLARE_NON_COPYABLE(FlexBoxAnimated)
};
} // namespace utility
