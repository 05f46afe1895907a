#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
// A text that acts as a link: a click without dragging calls the function; the pointer
// becomes a pointing hand over it. As a hyperlink it is underlined in the look's hyperlink
// colour.
class ClickableLabel : public juce::Label
{
public:
    ClickableLabel(const juce::String& text, std::function<void()> onClick, bool hyperlink);
    ~ClickableLabel() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    std::function<void()> onClick;
    juce::MouseCursor savedCursor;
};
} // namespace gui
