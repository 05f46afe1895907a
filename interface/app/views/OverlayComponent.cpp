/*
 * Fades a colour over a still picture of the owner. setShown sets the direction and, when showing,
 * stops the meters and takes the picture. The timer then moves fadeLevel until it reaches its end,
 * reports through onFadeFinished, and after a fade out releases the owner and restarts the meters.
 */
#include "views/OverlayComponent.h"

#include "views/MeterTimer.h"

OverlayComponent::OverlayComponent(juce::Component* ownerToFreeze, juce::Colour colour)
    : owner(ownerToFreeze), overlayColour(colour),
      fade(juce::Colours::transparentBlack, 0.0f, 0.0f, colour, 1.0f, 0.0f, false),
      backButton("Overlay Back Button", juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                 juce::Colours::white, 0)
{
    setName("Overlay Component");
    backButton.setClickingTogglesState(false);
    juce::Path arrow;
    arrow.startNewSubPath(0.4f, 0.2f);
    arrow.lineTo(0.1f, 0.5f);
    arrow.lineTo(0.4f, 0.8f);
    arrow.startNewSubPath(0.1f, 0.5f);
    arrow.lineTo(0.9f, 0.5f);
    backButton.setIconPath(arrow, true);
    backButton.strokeThickness = 2.0f;
    backButton.setAlpha(0.0f);
    setOpaque(true);
}

OverlayComponent::~OverlayComponent()
{
    stopTimer();
}

void OverlayComponent::setShown(bool shouldBeShown)
{
    // A repeated call takes no new picture but still starts the timer, so onFadeFinished is called
    // again.
    if (shouldBeShown != shown)
    {
        shown = shouldBeShown;
        if (shown)
        {
            if (auto* meters = MeterTimer::getInstance(); meters->isRunning())
                meters->freeze();
            freezeOwner();
        }
    }
    startTimer(25);
}

void OverlayComponent::freezeOwner()
{
    if (owner == nullptr)
        return;
    owner->setBufferedToImage(true);
    // The picture of the mixer, without this overlay when it lies inside the mixer.
    const bool hideSelf = owner->isParentOf(this) && isVisible();
    // A snapshot includes visible children, so the overlay would otherwise appear in its own
    // background.
    if (hideSelf)
        setVisible(false);
    frozenOwner = owner->createComponentSnapshot(owner->getLocalBounds());
    if (hideSelf)
        setVisible(true);
}

void OverlayComponent::releaseOwner()
{
    frozenOwner = {};
    if (owner != nullptr)
        owner->setBufferedToImage(false);
}

void OverlayComponent::timerCallback()
{
    // Ten additions of 0.1 end just below 1.0 in double, so an eleventh tick goes to about 1.1.
    // Users of fadeLevel therefore clamp it.
    if (shown && fadeLevel < 1.0)
        fadeLevel += 0.1;
    else if (!shown && fadeLevel > 0.0)
        fadeLevel -= 0.1;
    else
    {
        // Stopped before the callback, so that a setShown call made there can start the timer
        // again. shown is also read anew afterwards: showing again keeps the picture and the
        // stopped meters.
        stopTimer();
        if (onFadeFinished)
            onFadeFinished(shown);
        if (!shown)
        {
            releaseOwner();
            MeterTimer::getInstance()->resume();
        }
        return;
    }
    backButton.setAlpha((float) juce::jlimit(0.0, 1.0, fadeLevel));
    repaint();
}

void OverlayComponent::paint(juce::Graphics& g)
{
    if (frozenOwner.isValid() && owner != nullptr)
    {
        // The overlay may not share the owner's origin, so the picture is shifted to lie exactly
        // over the real one.
        const auto origin = getLocalPoint(owner, juce::Point<int>());
        g.drawImageAt(frozenOwner, origin.x, origin.y);
    }
    else
    {
        g.fillAll(juce::Colours::black);
    }
    g.fillAll(fade.getColourAtPosition(juce::jlimit(0.0, 1.0, fadeLevel)));
}

void OverlayComponent::modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&)
{
    if (onBack)
        onBack();
}
