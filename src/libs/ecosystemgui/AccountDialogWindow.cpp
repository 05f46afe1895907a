/*
 * Shows a caller's component in a modal window and blocks in run until the modal state ends,
 * returning its result.
 */
#include "ecosystemgui/AccountDialogWindow.h"

#include "gui/Theme.h"

namespace ecosystemgui
{
AccountDialogWindow::AccountDialogWindow(const juce::String& title, juce::Component& content)
    : juce::DialogWindow(
          title, gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId), true,
          true)
{
    setUsingNativeTitleBar(true);
    // The true sizes the window to the content, so this comes before the centring, which reads
    // that size.
    setContentNonOwned(&content, true);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
}

AccountDialogWindow::~AccountDialogWindow()
{
    // The content is the caller's and outlives the window.
    clearContentComponent();
}

int AccountDialogWindow::run(juce::Component* focus)
{
    enterModalState(true, nullptr, false);
    // Comes after enterModalState, which makes the window visible: a component that is not showing
    // cannot take the focus.
    if (focus != nullptr && focus->isShowing())
        focus->grabKeyboardFocus();
    return runModalLoop();
}

void AccountDialogWindow::closeButtonPressed()
{
    // Hiding a modal window ends its modal state with 0.
    setVisible(false);
}

void AccountDialogWindow::visibilityChanged()
{
    // Called on hiding as well; only showing is announced.
    juce::DialogWindow::visibilityChanged();
    if (isVisible())
        gui::boxseam::announce(*this);
}

gui::BoxDescription AccountDialogWindow::describeBox() const
{
    return {"dialog", getName(), {}, 0, {}};
}
} // namespace ecosystemgui
