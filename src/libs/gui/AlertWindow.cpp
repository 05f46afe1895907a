/*
 * Builds a message box on JUCE's AlertWindow but lays out and draws its own frame, labels and
 * buttons. The constructor cuts the frame's content area into a button row, a title, an icon
 * column and the message, in that order, each taking what the previous ones left. Clicks, the
 * Return key and pressButtonWithResult all go through a button's onClick, which ends the modal
 * state with the number from resultOfButton.
 */
#include "gui/AlertWindow.h"

#include "gui/DialogButton.h"
#include "gui/Theme.h"

namespace gui
{
AlertWindow::AlertWindow(const juce::String& folder, const juce::String& title, const juce::String& message,
                         juce::MessageBoxIconType icon, const juce::StringArray& buttonTexts,
                         juce::Component* associatedComponent)
    : juce::AlertWindow(title, message, icon, associatedComponent), resourceFolder(folder), iconImage(juce::String()),
      frame(folder, contentHeight), iconType((int) icon)
{
    auto& lf = Theme::getInstance().getLookAndFeel();
    setLookAndFeel(&lf);
    addAndMakeVisible(frame);

    // A copy, so cutting it up leaves the frame's own area alone. Each cut is limited to what is
    // left: from a height of 235, the button row takes 32 and the title 40, leaving 163 for icon
    // and message.
    auto area = frame.contentArea;
    const auto buttonRow = area.removeFromBottom(juce::jmin(32, area.getHeight()));

    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(lf.getAlertWindowTitleFont());
    titleLabel.setBounds(area.removeFromTop(juce::jmin(40, area.getHeight())));
    addAndMakeVisible(titleLabel);

    const auto iconColumn = area.removeFromLeft(juce::jmin(100, area.getWidth()));
    const auto picture = iconPath(resourceFolder, iconType);
    if (picture.isNotEmpty())
        iconImage.setImage(picture, true);
    auto iconBounds = iconImage.getBounds().withCentre(iconColumn.getCentre());
    // At most half the size goes from each side, so a missing or tiny picture ends at zero and not
    // at a negative size.
    iconBounds =
        iconBounds.reduced(juce::jmin(10, iconBounds.getWidth() / 2), juce::jmin(10, iconBounds.getHeight() / 2));
    iconImage.setBounds(iconBounds);
    addAndMakeVisible(iconImage);

    messageLabel.setText(message, juce::dontSendNotification);
    messageLabel.setJustificationType(juce::Justification::topLeft);
    messageLabel.setFont(lf.getAlertWindowMessageFont());
    // Keeps the label from squeezing long text horizontally.
    messageLabel.setMinimumHorizontalScale(1.0f);
    messageLabel.setBounds(area.reduced(juce::jmin(10, area.getWidth() / 2), juce::jmin(5, area.getHeight() / 2)));
    addAndMakeVisible(messageLabel);

    juce::FlexBox row(juce::FlexBox::Direction::row, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::center,
                      juce::FlexBox::AlignItems::center, juce::FlexBox::JustifyContent::center);
    // Texts after the third are ignored. Three buttons give 1, 2 and 0, two give 1 and 0, and a
    // single one gives 0.
    const int count = juce::jmin(3, buttonTexts.size());
    for (int i = 0; i < count; ++i)
    {
        auto& button = buttons.emplace_back(std::make_unique<DialogButton>(buttonTexts[i]));
        const int result = resultOfButton(i, count);
        button->onClick = [this, result] { exitModalState(result); };
        addAndMakeVisible(*button);
        row.items.add(
            juce::FlexItem(*button)
                .withMinWidth((float) juce::jmax(minimumButtonWidth, button->getWidthForHeight(DialogButton::height)))
                .withHeight((float) DialogButton::height)
                .withMargin(juce::FlexItem::Margin(0.0f, 10.0f, 0.0f, 10.0f)));
    }
    row.performLayout(buttonRow);

    // Comes last and keeps the centre the box already had.
    setBounds(getBounds().withSizeKeepingCentre(frame.getWidth(), frame.getHeight()));
}

AlertWindow::~AlertWindow()
{
    setLookAndFeel(nullptr);
}

juce::String AlertWindow::iconPath(const juce::String& folder, int icon)
{
    switch (icon)
    {
        case boxicon::question:
            return folder + "/question-icon.png";
        case boxicon::warning:
            return folder + "/warning-icon.png";
        case boxicon::information:
            return folder + "/info-icon.png";
        default:
            return {};
    }
}

void AlertWindow::paint(juce::Graphics& g)
{
    // Replaces JUCE's painting, which would draw the title and message a second time behind the
    // labels.
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void AlertWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    if (isVisible())
        boxseam::announce(*this);
}

bool AlertWindow::keyPressed(const juce::KeyPress& key)
{
    // JUCE looks only at buttons added through its own addButton, so it would not find this one.
    if (key.isKeyCode(juce::KeyPress::returnKey) && buttons.size() == 1)
    {
        buttons.front()->triggerClick();
        return true;
    }
    return juce::AlertWindow::keyPressed(key);
}

BoxDescription AlertWindow::describeBox() const
{
    BoxDescription description{"alert", titleLabel.getText(), messageLabel.getText(), iconType, {}};
    for (const auto& button : buttons)
        description.buttons.add(button->getButtonText());
    return description;
}

bool AlertWindow::pressButtonWithResult(int result)
{
    // Uses the same count as the constructor, so the numbers agree. A result no button gives, such
    // as 2 with two buttons, returns false and clicks nothing.
    const int count = (int) buttons.size();
    for (int i = 0; i < count; ++i)
        if (resultOfButton(i, count) == result)
        {
            buttons[(size_t) i]->triggerClick();
            return true;
        }
    return false;
}
} // namespace gui
