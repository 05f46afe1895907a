#pragma once

#include "views/ModifierKeyButton.h"

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The push and toggle button of the modern view: its background glides from the off to the
// on colour in four steps of 33 ms when its toggle state changes, and it can carry a vector
// icon drawn in unit coordinates, stroked or filled.
class IlluminatedButton : public ModifierKeyButton, private utility::AnimationTimer
{
public:
    // Colours from the colour lookup: off 0x2000000, on 0x2000005, off content 0x2000006,
    // on content 0x2000007.
    IlluminatedButton(const juce::String& name, int connectedEdges);
    // Off colour given; on 0x2000005, off content 0x2000005, on content 0x2000007.
    IlluminatedButton(const juce::String& name, juce::Colour offColour, int connectedEdges);
    // Off, on and on-content colours given; off content 0x2000006.
    IlluminatedButton(const juce::String& name, juce::Colour offColour, juce::Colour onColour,
                      juce::Colour onContentColour, int connectedEdges);
    ~IlluminatedButton() override;

    void setIconPath(const juce::Path& unitPath, bool iconOnly);
    void setOffColour(juce::Colour);
    // Lights the button in another colour of the look when it is on, with the content colour (icon
    // and text) that reads on it (the solo and mute buttons: a state seen at a glance).
    void setLitColours(juce::Colour on, juce::Colour onContent);
    // The text colour of the lit button when setLitColours chose one.
    std::optional<juce::Colour> getLitTextColour() const { return litTextColour; }
    // Lights it as a solo (the look's yellow) or a mute button (the look's red).
    void lightAsSolo();
    void lightAsMute();
    // A button that acts rather than switches (a dialogue's OK, CANCEL or NEXT): it shows lit,
    // white on the look's lit grey, so that it never reads as a switch that is off or as disabled,
    // and a click does not switch it.
    void showAsPushButton();
    juce::Colour getAccentColour() const { return accentColour; }

    juce::Colour getOffColour() const { return offColour; }
    juce::Colour getOnColour() const { return onColour; }
    juce::Colour getOffContentColour() const { return offContentColour; }
    juce::Colour getOnContentColour() const { return onContentColour; }
    bool isIconOnly() const { return iconOnly; }
    const juce::Path& getOffIcon() const { return offIcon; }

    // The background painted now: the glide's colour while it runs, else the on or off colour.
    juce::Colour getCurrentBackgroundColour() const;
    int getAnimationStep() const { return animationStep; }

    // The area the icon is drawn into: the largest centred square.
    juce::Rectangle<float> getIconArea() const;

    // Icon stroke width; filled when 0 or less.
    float strokeThickness = 1.0f;
    // Shown instead of the off icon while toggled, when not empty.
    juce::Path onIcon;

protected:
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    void timerCallback() override;
    void finishConstruction(int connectedEdges);

    juce::Colour offColour, onColour, offContentColour, onContentColour, accentColour;
    std::optional<juce::Colour> litTextColour;
    bool iconOnly = false;
    juce::Path offIcon;
    int animationStep = 4;
    bool lastToggleState = false;
    juce::ColourGradient transition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IlluminatedButton)
};

// The phase-invert button: a slashed circle on the look's background.
class ModernPolarityButton : public IlluminatedButton
{
public:
    explicit ModernPolarityButton(const juce::String& name);
};

// A bar with one centred illuminated button (a third and a half of its width) and a rule
// behind it, used to link two strips.
class ModernLinkButton : public juce::Component
{
public:
    ModernLinkButton();

    IlluminatedButton& getButton() { return button; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    IlluminatedButton button;
};

// A toggle with its own symbol (a line through a circle above the text), for the input-group
// filters of the monitor section.
class ChannelFilterButton : public juce::ToggleButton
{
public:
    ChannelFilterButton(const juce::String& name, const juce::String& text);

protected:
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
