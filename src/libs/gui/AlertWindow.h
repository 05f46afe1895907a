#pragma once

#include "gui/BackgroundImage.h"
#include "gui/BoxSeam.h"
#include "gui/SarnetDialogWindowComponent.h"

#include <memory>
#include <vector>

namespace gui
{
class DialogButton;

// The editor's alert box: title, icon, message and one to three buttons inside the dialog
// frame. The buttons end the modal state with JUCE's results: 1, 2 in order, and 0 for the
// last button; Escape also gives 0. The look and feel makes these for JUCE's message,
// question and choice boxes.
class AlertWindow : public juce::AlertWindow, public ModalBox
{
public:
    static constexpr int contentHeight = 235;
    // Short words ("OK") still get a button a finger or a pointer hits comfortably.
    static constexpr int minimumButtonWidth = 90;

    AlertWindow(const juce::String& resourceFolder, const juce::String& title, const juce::String& message,
                juce::MessageBoxIconType icon, const juce::StringArray& buttonTexts,
                juce::Component* associatedComponent);
    ~AlertWindow() override;

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;
    // As in JUCE's own boxes, Return clicks the only button of a one-button box.
    bool keyPressed(const juce::KeyPress& key) override;

    // The icon picture of the folder for the icon type: empty for anything but question,
    // warning and information.
    static juce::String iconPath(const juce::String& folder, int icon);
    // The result a click on the button of that index (from 0) gives among count buttons.
    static int resultOfButton(int index, int count) { return index == count - 1 ? 0 : index + 1; }

    const SarnetDialogWindowComponent& getFrame() const { return frame; }
    const BackgroundImage& getIcon() const { return iconImage; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getMessageLabel() const { return messageLabel; }
    const std::vector<std::unique_ptr<DialogButton>>& getButtons() const { return buttons; }

    BoxDescription describeBox() const override;
    juce::Component& getBoxComponent() override { return *this; }
    bool pressButtonWithResult(int result) override;

private:
    juce::String resourceFolder;
    BackgroundImage iconImage;
    SarnetDialogWindowComponent frame;
    juce::Label titleLabel;
    juce::Label messageLabel;
    std::vector<std::unique_ptr<DialogButton>> buttons;
    int iconType;
};
} // namespace gui
