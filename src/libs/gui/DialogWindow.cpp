/*
 * Stacks a top picture, a title, a content component and a bottom picture into one modal window
 * whose size is computed once, in the constructor. The content must therefore have its final size
 * before it is passed in. The static menu call picks between the framework's pop-up menu and this
 * window, and gives the caller an item id either way.
 */
#include "gui/DialogWindow.h"

#include "common/RuntimeEnvironment.h"
#include "gui/MenuNavigator.h"
#include "gui/Theme.h"
#include "gui/WindowCentring.h"

namespace gui
{
DialogWindow::DialogWindow(const juce::String& folder, const juce::String& title, juce::Component* contentComponent,
                           juce::Component* associatedComponent, bool closeOnClickOutside)
    : juce::AlertWindow(title, {}, juce::MessageBoxIconType::NoIcon, associatedComponent), resourceFolder(folder),
      topImage(folder + "/progress_top.png"), bottomImage(folder + "/progress_bottom.png"), content(contentComponent),
      closeOnOutsideClick(closeOnClickOutside)
{
    setEscapeKeyCancels(true);
    auto& lf = Theme::getInstance().getLookAndFeel();
    setLookAndFeel(&lf);

    const int contentWidth = content != nullptr ? content->getWidth() : 0;
    const int contentHeight = content != nullptr ? content->getHeight() : 0;
    const int width = juce::jmax(contentWidth, topImage.getWidth());
    // With a top of 50, content of 200 and a bottom of 60 the height is 50 + 200 + 60 + 40 = 350.
    // Null content counts as 0 x 0.
    const int height = topImage.getHeight() + contentHeight + bottomImage.getHeight() + titleHeight;
    setBounds(getBounds().withSizeKeepingCentre(width, height));

    const auto area = getLocalBounds();
    topImage.setTopLeftPosition((width - topImage.getWidth()) / 2, 0);
    bottomImage.setTopLeftPosition((width - bottomImage.getWidth()) / 2, area.getBottom() - bottomImage.getHeight());
    titleLabel.setBounds(0, topImage.getHeight(), width, titleHeight);
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(lf.getAlertWindowTitleFont());

    // Clicks on the top picture fall through to the window, where juce::AlertWindow uses them to
    // drag it.
    topImage.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(topImage);
    addAndMakeVisible(bottomImage);
    if (content != nullptr)
    {
        // In the example above the title ends at 90 and the bottom picture starts at 290, so the
        // centre is 190 and the content fills 90 to 290 exactly.
        const int centreY = (titleLabel.getBottom() + bottomImage.getY()) / 2;
        content->setCentrePosition(width / 2, centreY);
        addAndMakeVisible(*content);
    }
    addAndMakeVisible(titleLabel);
    centreWindowAround(associatedComponent, *this);
}

DialogWindow::~DialogWindow()
{
    // The content goes before the window's own children it may refer to.
    if (content != nullptr)
        removeChildComponent(content.get());
    content.reset();
    // The look-and-feel belongs to the theme, so the window lets go of it before the base class is
    // destroyed.
    setLookAndFeel(nullptr);
}

void DialogWindow::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void DialogWindow::inputAttemptWhenModal()
{
    juce::Component::inputAttemptWhenModal();
    // Zero is also what the menu call returns for no choice, so a click outside reads as a
    // cancelled menu.
    if (closeOnOutsideClick)
        exitModalState(0);
}

void DialogWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    // Hiding comes through here too, and only showing is announced.
    if (isVisible())
        boxseam::announce(*this);
}

BoxDescription DialogWindow::describeBox() const
{
    return {"dialog", titleLabel.getText(), {}, 0, {}};
}

int DialogWindow::showModal(const juce::PopupMenu& menu, juce::Rectangle<int> area, const juce::String& windowTitle,
                            const juce::String& rootTitle)
{
    if (common::RuntimeEnvironment::getInstance().getHostType() == common::RuntimeEnvironment::desktopHost)
    {
        // The menu is copied because showing it is not a const operation.
        auto shown = menu;
        if (area.getWidth() == 0)
            return shown.show();
        // Forces no item into view, makes the menu at least as wide as the area and keeps it to
        // one column.
        return shown.showAt(area, 0, area.getWidth(), 1);
    }
    DialogWindow window("ui/default/dialogs/common", windowTitle, new MenuNavigator(rootTitle, menu), nullptr, true);
    return window.runModalLoop();
}
} // namespace gui
