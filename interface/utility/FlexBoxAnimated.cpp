/*
 * Wraps a juce::FlexBox, handing it the constructor's settings and laying out its items within
 * bounds, converted to float as FlexBox expects.
 */
#include "utility/FlexBoxAnimated.h"

namespace utility
{
FlexBoxAnimated::FlexBoxAnimated(juce::FlexBox::Direction d, juce::FlexBox::Wrap w, juce::FlexBox::AlignContent ac,
                                 juce::FlexBox::AlignItems ai, juce::FlexBox::JustifyContent jc) noexcept
    : flexBox(d, w, ac, ai, jc)
{
}

FlexBoxAnimated::~FlexBoxAnimated()
{
    masterReference.clear();
}

void FlexBoxAnimated::performLayout()
{
    flexBox.performLayout(bounds.toFloat());
}
} // namespace utility
