#pragma once

#include "gui/BoxSeam.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ecosystemgui
{
// The modal window of the login form and of the account-creation wizard: the content is shown,
// not owned; the window background is the look and feel's; Escape and the close button end it
// with 0; native title bar, fixed size, centred on the screen. It passes through the kit's box
// seam like the kit's own boxes (kind "dialog"), so scripts answer it as a person would.
class AccountDialogWindow : public juce::DialogWindow, public gui::ModalBox
{
public:
    AccountDialogWindow(const juce::String& title, juce::Component& content);
    ~AccountDialogWindow() override;

    // Shows the window modally with the keyboard focus on the component (the window when null)
    // and returns how it ended.
    int run(juce::Component* focus);

    void closeButtonPressed() override;
    void visibilityChanged() override;

    gui::BoxDescription describeBox() const override;
    juce::Component& getBoxComponent() override { return *this; }
};
} // namespace ecosystemgui
