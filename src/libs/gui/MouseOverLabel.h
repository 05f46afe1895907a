#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// A text with a drop shadow that fades in (300 ms) while the pointer is over a target
// component (or over this one without a target) and fades out when it leaves. setText
// flashes a text up and fades it out over a second.
class MouseOverLabel : public juce::Component
{
public:
    static constexpr int fadeMs = 300;
    static constexpr int flashFadeMs = 1000;

    MouseOverLabel(const juce::String& text, juce::Component* target);
    ~MouseOverLabel() override;

    void setText(const juce::String& text);
    void setFont(const juce::Font& font);
    juce::Label& getLabel() { return label; }

    void resized() override;

private:
    class MouseListener : public juce::MouseListener
    {
    public:
        explicit MouseListener(juce::Label& l) : label(l) {}
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;

    private:
        juce::Label& label;
    };

    juce::DropShadowEffect shadow;
    juce::Label label;
    MouseListener mouseListener;
    juce::Component::SafePointer<juce::Component> target;
};
} // namespace gui
