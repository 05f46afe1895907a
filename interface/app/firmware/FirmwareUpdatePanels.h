#pragma once

#include "firmware/FirmwarePanelFaces.h"

#include "views/IlluminatedButton.h"
#include "views/PictureButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// What both firmware update panels share: the progress bar with its text, the listeners, and
// the rules of the Update, Cancel and OK buttons. The styles differ in their controls and layout.
class FirmwareUpdatePanel : public juce::Component, public FirmwareUpdateInterface
{
public:
    ~FirmwareUpdatePanel() override;

    void setUpdateEnabled(bool enabled) override { enable(update, enabled); }
    void setCancelEnabled(bool enabled) override { enable(cancel, enabled); }
    void showFailed() override { showEnd("FAILED"); }
    void showInitialising() override;
    void setProgress(double progress) override;
    void showComplete() override { showEnd("COMPLETE"); }
    void addListener(FirmwareUpdateComponentListener* listener) override;

    // What the update installs and what the interface runs now, shown above the progress bar by
    // the panels that have room for it: "2.3" or a file name, and "1.2". Either may be empty.
    void showFirmware(const juce::String& newFirmware, const juce::String& installedVersion);
    const juce::String& getNewFirmwareText() const { return newFirmwareText; }
    const juce::String& getInstalledText() const { return installedText; }

    // What the views and tests look at.
    double getProgress() const { return progress; }
    const juce::String& getProgressText() const { return progressText; }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    juce::Button& getUpdateButton() { return update; }
    juce::Button& getCancelButton() { return cancel; }
    juce::Button& getOkButton() { return ok; }

protected:
    // The buttons are the style's own members: only kept here, not touched before the style's
    // constructor has made them.
    FirmwareUpdatePanel(juce::Button& update, juce::Button& cancel, juce::Button& ok);

    // Cancel and OK close, Update updates; each listener is told, last added first.
    void buttonPressed(juce::Button* button);
    // Buttons whose pictures have no disabled look are shown faded while disabled.
    bool fadeDisabledButtons = false;
    // Tells the style that the texts of showFirmware changed.
    virtual void firmwareTextsChanged() {}

private:
    void enable(juce::Button& button, bool enabled);
    void showEnd(const juce::String& text);
    void setProgressText(const juce::String& text);

    juce::Button &update, &cancel, &ok;
    double progress = 0.0; // read by the progress bar: declared before it
    juce::String progressText;
    juce::String newFirmwareText, installedText;
    juce::Array<FirmwareUpdateComponentListener*> listeners;

protected:
    juce::ProgressBar progressBar{progress};
};

// The classic panel, 400 x 300, on its background picture, with picture buttons.
class FirmwareUpdateDialogueComponent : public FirmwareUpdatePanel,
                                        private ModifierKeyButton::Listener,
                                        private juce::Button::Listener
{
public:
    FirmwareUpdateDialogueComponent();
    ~FirmwareUpdateDialogueComponent() override;

    // The two lines in the well above the progress bar.
    juce::Label& getNewFirmwareLabel() { return newFirmwareLabel; }
    juce::Label& getInstalledLabel() { return installedLabel; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&) override;
    void buttonClicked(juce::Button* button) override;
    void firmwareTextsChanged() override;

    juce::Label newFirmwareLabel{"New Firmware Label"}, installedLabel{"Installed Firmware Label"};
    CancelButton cancelButton;
    UpdateButton updateButton;
    OkButton okButton;
    juce::Image background;
};

// The modern panel, 400 x 300: heading, rule, progress bar and lit buttons.
class ModernFirmwareUpdateComponent : public FirmwareUpdatePanel, private ModifierKeyButton::Listener
{
public:
    ModernFirmwareUpdateComponent();
    ~ModernFirmwareUpdateComponent() override;

    juce::Label& getHeading() { return heading; }
    juce::Rectangle<int> getSeparator() const { return separator; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&) override;

    juce::Label heading{"Heading Label", "UPDATE FIRMWARE"};
    IlluminatedButton cancelButton{"Cancel Button", 0};
    IlluminatedButton updateButton{"Update Button", 0};
    IlluminatedButton okButton{"Ok Button", 0};
    juce::Rectangle<int> separator;
    std::optional<juce::Colour> panelColour; // found at the first paint, then kept
};

// The heading of the modern firmware panels.
void styleModernFirmwareHeading(juce::Label& heading);
