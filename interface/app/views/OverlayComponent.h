#pragma once

#include "views/IlluminatedButton.h"

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Darkens the mixer while a full-window page is shown over it, and carries the back arrow
// that leaves the page. While shown, the mixer behind is frozen into a picture and the meter
// clock stands still; once faded out, the picture is released and the meters run again.
class OverlayComponent : public juce::Component, public ModifierKeyButton::Listener, private utility::AnimationTimer
{
public:
    OverlayComponent(juce::Component* owner, juce::Colour overlayColour);
    ~OverlayComponent() override;

    // Fades in or out (25 ms steps of 0.1). Showing stops the meter clock at once.
    void setShown(bool shouldBeShown);
    bool isShown() const { return shown; }
    double getFadeLevel() const { return fadeLevel; }
    bool isFading() const { return isTimerRunning(); }

    IlluminatedButton& getBackButton() { return backButton; }

    // Both are set by the creator before the overlay is shown.
    std::function<void()> onBack;
    std::function<void(bool shown)> onFadeFinished;

    void paint(juce::Graphics&) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

private:
    void timerCallback() override;
    void freezeOwner();
    void releaseOwner();

    juce::Component::SafePointer<juce::Component> owner;
    juce::Colour overlayColour;
    juce::ColourGradient fade;
    IlluminatedButton backButton;
    double fadeLevel = 0.0;
    bool shown = false;
    juce::Image frozenOwner;
};
