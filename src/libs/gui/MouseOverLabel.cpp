/*
 * Fades a label in and out through the desktop's shared animator. Enter and exit events reach it
 * through a listener placed on the target, or on this component when there is none; setText starts
 * the same kind of fade without the pointer.
 */
#include "gui/MouseOverLabel.h"

namespace gui
{
MouseOverLabel::MouseOverLabel(const juce::String& text, juce::Component* targetComponent)
    : label({}, text), mouseListener(label), target(targetComponent)
{
    label.setAlpha(0.0f);
    label.setJustificationType(juce::Justification::centred);
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black, 4, {1, 1}));
    label.setComponentEffect(&shadow);
    addAndMakeVisible(label);
    label.setBounds(getLocalBounds());
    if (targetComponent != nullptr)
    {
        targetComponent->addMouseListener(&mouseListener, true);
        // Lets the pointer through to what lies beneath, so this overlay does not take it from the
        // target.
        setInterceptsMouseClicks(false, false);
    }
    else
    {
        addMouseListener(&mouseListener, true);
    }
}

MouseOverLabel::~MouseOverLabel()
{
    // Ends a running fade before the label goes; false means without a jump to its final position.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(&label, false);
    // The safe pointer is null if the target was deleted first.
    if (target != nullptr)
        target->removeMouseListener(&mouseListener);
    removeMouseListener(&mouseListener);
}

void MouseOverLabel::MouseListener::mouseEnter(const juce::MouseEvent&)
{
    label.setAlpha(0.0f);
    // fadeOut leaves the label invisible, so it must be shown again here.
    label.setVisible(true);
    juce::Desktop::getInstance().getAnimator().animateComponent(&label, label.getBounds(), 1.0f, fadeMs, false, 1.0,
                                                                1.0);
}

void MouseOverLabel::MouseListener::mouseExit(const juce::MouseEvent&)
{
    if (label.isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut(&label, fadeMs);
}

void MouseOverLabel::setText(const juce::String& text)
{
    label.setAlpha(1.0f);
    label.setVisible(true);
    label.setText(text, juce::sendNotification);
    if (label.isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut(&label, flashFadeMs);
}

void MouseOverLabel::setFont(const juce::Font& font)
{
    label.setFont(font);
}

void MouseOverLabel::resized()
{
    label.setBounds(getLocalBounds());
}
} // namespace gui
