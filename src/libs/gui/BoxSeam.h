#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
// The icons of the boxes, as JUCE numbers them.
namespace boxicon
{
constexpr int none = 0;
constexpr int question = 1;
constexpr int warning = 2;
constexpr int information = 3;
} // namespace boxicon

// What a modal box shows: its kind ("alert", "dialog", "progress"), title, message, icon
// (1 question, 2 warning, 3 information, anything else none) and button texts in order.
struct BoxDescription
{
    juce::String kind;
    juce::String title;
    juce::String message;
    int icon = 0;
    juce::StringArray buttons;
};

// A modal box of the kit as its answerer sees it: the window plus what a person could do
// with it. Escape and a click outside go through the window's own handling, so a box that
// ignores them (the progress window) ignores them here too.
class ModalBox
{
public:
    virtual ~ModalBox() = default;

    virtual BoxDescription describeBox() const = 0;
    virtual juce::Component& getBoxComponent() = 0;
    // Clicks the button whose click ends the box with the result; false when it has none.
    virtual bool pressButtonWithResult(int result) { return false; }

    void pressEscape() { getBoxComponent().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }
    // What JUCE does when the user clicks beside a modal window.
    void clickOutside() { getBoxComponent().inputAttemptWhenModal(); }
};

// Told about every box of the kit that becomes modal, on the message thread, after the box
// has entered its modal state (a modal loop included). Nothing is installed in the
// programs; tests install one to answer boxes without a person (see BoxScript).
class BoxAnswerer
{
public:
    virtual ~BoxAnswerer() = default;
    virtual void boxShown(ModalBox& box) = 0;
};

// The one seam every modal and asynchronous box of the kit passes through.
namespace boxseam
{
// Installs the answerer (null removes it) and returns the previous one; not owned.
BoxAnswerer* setAnswerer(BoxAnswerer* answerer);
BoxAnswerer* getAnswerer();

// Called by the boxes when they become visible: when the box is modal and an answerer is
// installed, hands the box to it from the message queue (so the modal loop is running).
void announce(ModalBox& box);

// The editor's alert box (gui::AlertWindow through the theme's look and feel) with one to
// three buttons, made modal; the function gets the box's result (1, 2, ... in button order,
// 0 for the last button and Escape) and may be empty.
void showAsync(int icon, const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
               juce::Component* associatedComponent, std::function<void(int)> onResult);
// The same box run in a modal loop; returns its result.
int show(int icon, const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
         juce::Component* associatedComponent);
} // namespace boxseam
} // namespace gui
