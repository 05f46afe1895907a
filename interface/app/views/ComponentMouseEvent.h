#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse listener that passes mouse-up, enter and exit of the components it watches on to
// listeners of its own. The owner registers it as a mouse listener where it wants.
class ComponentMouseEvent : public juce::MouseListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void componentMouseUp(const juce::MouseEvent&) {}
        virtual void componentMouseEnter(const juce::MouseEvent&) {}
        virtual void componentMouseExit(const juce::MouseEvent&) {}
    };

    // Null and duplicates are ignored.
    void addListener(Listener*);
    // Removes the first entry equal to it; an unknown listener is ignored.
    void removeListener(Listener*);

    void mouseUp(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    template <typename Call> void callListeners(Call call);

    juce::Array<Listener*> listeners;
};
