/*
 * Implements the progress and button rules common to both firmware panels, then the two styles
 * with their own controls and layout. Each style hands references to its buttons to the base
 * class, which enables, hides and compares them without knowing their types. Clicks reach the
 * styles through one or two listener interfaces and meet in buttonPressed, which passes them on as
 * close or update. The panels decide nothing about the update itself: their owner calls the show
 * and set methods.
 */
#include "firmware/FirmwareUpdatePanels.h"

#include "views/EmbeddedData.h"
#include "views/KivoClassicPalette.h"
#include "views/KivoModernLookAndFeel.h"

namespace
{
// Both styles use the same bar size; the classic one also gives its two labels the bar's width.
constexpr int barWidth = 302, barHeight = 32;
} // namespace

void styleModernFirmwareHeading(juce::Label& heading)
{
    // The extra spacing is a share of the font height: 0.1 of 14 is about 1.4 pixels between
    // letters.
    heading.setFont(juce::Font(14.0f).withExtraKerningFactor(0.1f));
    heading.setJustificationType(juce::Justification::centred);
    heading.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
}

FirmwareUpdatePanel::FirmwareUpdatePanel(juce::Button& u, juce::Button& c, juce::Button& o)
    : update(u), cancel(c), ok(o)
{
    progressBar.setName("Progress Bar");
    // Otherwise the bar would draw its own percentage until a text is first set.
    progressBar.setPercentageDisplay(false);
    addAndMakeVisible(progressBar);
}

FirmwareUpdatePanel::~FirmwareUpdatePanel() = default;

void FirmwareUpdatePanel::addListener(FirmwareUpdateComponentListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void FirmwareUpdatePanel::showFirmware(const juce::String& newFirmware, const juce::String& installedVersion)
{
    newFirmwareText = newFirmware;
    installedText = installedVersion;
    // The base class only stores the texts. The classic panel overrides this hook to show them;
    // the modern one does not, so there they can only be read back.
    firmwareTextsChanged();
}

void FirmwareUpdatePanel::showInitialising()
{
    // OK is left untouched here, so it is still enabled when showEnd brings it up.
    setProgressText("INITIALISING");
    enable(update, false);
    enable(cancel, false);
}

void FirmwareUpdatePanel::enable(juce::Button& button, bool enabled)
{
    button.setEnabled(enabled);
    // The alpha changes only in a style that set fadeDisabledButtons; elsewhere the button has to
    // draw its own disabled look.
    if (fadeDisabledButtons)
        button.setAlpha(enabled ? 1.0f : 0.4f);
}

void FirmwareUpdatePanel::setProgress(double value)
{
    // juce::ProgressBar shows an endless animation for values outside 0 to 1, so 1.2 is kept as
    // 1.0.
    progress = juce::jlimit(0.0, 1.0, value);
    // A report of 0 leaves "INITIALISING" standing; the first one above 0, such as 0.01, removes
    // it.
    if (value > 0.0)
        setProgressText({});
    progressBar.repaint();
}

// OK lies exactly over Update in both layouts, so one is hidden as the other appears. Nothing in
// this class brings Update back, so a panel that has shown an end stays that way.
void FirmwareUpdatePanel::showEnd(const juce::String& text)
{
    ok.setVisible(true);
    update.setVisible(false);
    setProgressText(text);
}

void FirmwareUpdatePanel::setProgressText(const juce::String& text)
{
    progressText = text;
    progressBar.setTextToDisplay(text);
}

void FirmwareUpdatePanel::buttonPressed(juce::Button* button)
{
    // Buttons are told apart by address, and one that is none of the three is ignored.
    const bool closing = button == &cancel || button == &ok;
    if (!closing && button != &update)
        return;
    // Nothing may follow this call, since a listener may have deleted the panel. The lambda copies
    // closing and does not hold the panel.
    notifyLastFirst(*this, listeners,
                    [closing](FirmwareUpdateComponentListener& l)
                    { closing ? l.firmwareCloseClicked() : l.firmwareUpdateClicked(); });
}

// The classic panel.

FirmwareUpdateDialogueComponent::FirmwareUpdateDialogueComponent()
    : FirmwareUpdatePanel(updateButton, cancelButton, okButton)
{
    fadeDisabledButtons = true;
    cancelButton.setName("Cancel Button");
    cancelButton.setButtonText("Cancel");
    updateButton.setName("Update Button");
    updateButton.setButtonText("Update");
    okButton.setName("Ok Button");
    // The class is a listener of two kinds, and the cast picks which one a button reports to:
    // Cancel and Update as plain buttons, OK as a ModifierKeyButton.
    cancelButton.addListener(static_cast<juce::Button::Listener*>(this));
    updateButton.addListener(static_cast<juce::Button::Listener*>(this));
    okButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(updateButton);
    // Added hidden; showEnd makes it visible.
    addChildComponent(okButton);
    const juce::Font font("Zurich BdEx BT", 15.0f, juce::Font::plain);
    newFirmwareLabel.setColour(juce::Label::textColourId, juce::Colour(KivoClassicPalette::heading));
    installedLabel.setColour(juce::Label::textColourId, juce::Colour(KivoClassicPalette::caption));
    for (auto* label : {&newFirmwareLabel, &installedLabel})
    {
        label->setFont(font);
        label->setJustificationType(juce::Justification::centred);
        // A long file name is squeezed a little, then shortened with an ellipsis.
        label->setMinimumHorizontalScale(0.8f);
        // The labels only show text, so mouse events pass to the panel behind them.
        label->setInterceptsMouseClicks(false, false);
        addChildComponent(*label);
    }
    background = EmbeddedData::loadImage("FirmwareUpdateBackground.png");
    // Setting the size calls resized, which places the controls.
    setSize(firmwarePanelWidth, firmwarePanelHeight);
}

FirmwareUpdateDialogueComponent::~FirmwareUpdateDialogueComponent()
{
    cancelButton.removeListener(static_cast<juce::Button::Listener*>(this));
    updateButton.removeListener(static_cast<juce::Button::Listener*>(this));
}

void FirmwareUpdateDialogueComponent::resized()
{
    // The bar starts at 200 - 151 = 49 and ends at 351, and covers 149 to 181 from the top. The
    // labels above it end at 114 and 138, so none of them overlap.
    progressBar.setBounds(getWidth() / 2 - barWidth / 2, 149, barWidth, barHeight);
    cancelButton.setBounds(44, 224, 120, 60);
    updateButton.setBounds(235, 224, 120, 60);
    okButton.setBounds(updateButton.getBounds());
    // The background's well spans about (33, 80) to (367, 207); the bar sits in its lower part.
    newFirmwareLabel.setBounds(progressBar.getX(), 92, barWidth, 22);
    installedLabel.setBounds(progressBar.getX(), 116, barWidth, 22);
}

// Each text has its own label, and an empty text hides it. "2.3" with no installed version shows
// just "New firmware: 2.3".
void FirmwareUpdateDialogueComponent::firmwareTextsChanged()
{
    const auto& found = getNewFirmwareText();
    const auto& installed = getInstalledText();
    newFirmwareLabel.setText(found.isEmpty() ? juce::String() : "New firmware: " + found, juce::dontSendNotification);
    installedLabel.setText(installed.isEmpty() ? juce::String() : "Installed now: " + installed,
                           juce::dontSendNotification);
    newFirmwareLabel.setVisible(found.isNotEmpty());
    installedLabel.setVisible(installed.isNotEmpty());
}

void FirmwareUpdateDialogueComponent::paint(juce::Graphics& g)
{
    // Painted first, so a picture that could not be loaded leaves a plain grey panel.
    g.fillAll(juce::Colour(0xFF5B5B5B));
    // The whole picture is scaled to the panel, whatever its own size: one of 800 x 600 would be
    // drawn at half size.
    if (background.isValid())
        g.drawImage(background, 0, 0, firmwarePanelWidth, firmwarePanelHeight, 0, 0, background.getWidth(),
                    background.getHeight());
}

void FirmwareUpdateDialogueComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    buttonPressed(button);
}

void FirmwareUpdateDialogueComponent::buttonClicked(juce::Button* button)
{
    buttonPressed(button);
}

// The modern panel.

ModernFirmwareUpdateComponent::ModernFirmwareUpdateComponent()
    : FirmwareUpdatePanel(updateButton, cancelButton, okButton)
{
    setName("Firmware Update Dialogue Component");
    styleModernFirmwareHeading(heading);
    addAndMakeVisible(heading);
    cancelButton.setButtonText("CANCEL");
    updateButton.setButtonText("UPDATE");
    okButton.setButtonText("OK");
    // Unlike in the classic panel, all three buttons report through ModifierKeyButton::Listener,
    // so one callback is enough.
    for (auto* button : {&cancelButton, &updateButton, &okButton})
    {
        button->showAsPushButton();
        button->addListener(static_cast<ModifierKeyButton::Listener*>(this));
    }
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(updateButton);
    addChildComponent(okButton);
    setSize(firmwarePanelWidth, firmwarePanelHeight);
}

ModernFirmwareUpdateComponent::~ModernFirmwareUpdateComponent() = default;

void ModernFirmwareUpdateComponent::resized()
{
    // Slices are cut from the top in order, so changing one moves all below it. From 400 x 300
    // this leaves x 30 to 370 and y 20 to 280: heading 20 to 36, rule 48 to 50, bar 120 to 152.
    auto area = getLocalBounds().reduced(30, 20);
    heading.setBounds(area.removeFromTop(16));
    area.removeFromTop(12);
    // The rule is no component; its rectangle is kept for paint to fill.
    separator = area.removeFromTop(2);
    area.removeFromTop(70);
    progressBar.setBounds(area.removeFromTop(barHeight).withSizeKeepingCentre(barWidth, barHeight));
    // Taken from the bottom, so the buttons stay at y 230 to 280 whatever is cut above: Cancel at
    // x 30 to 150, Update at 250 to 370.
    auto buttons = area.removeFromBottom(50);
    cancelButton.setBounds(buttons.removeFromLeft(120));
    updateButton.setBounds(buttons.removeFromRight(120));
    okButton.setBounds(updateButton.getBounds());
}

void ModernFirmwareUpdateComponent::paint(juce::Graphics& g)
{
    // Looked up here rather than in the constructor, because the look-and-feel may come from a
    // parent the panel does not have yet. A later change of look-and-feel does not alter the kept
    // colour.
    if (!panelColour)
        panelColour = findColour(KivoModernLookAndFeel::buttonOffColourId);
    g.fillAll(*panelColour);
    g.setColour(juce::Colour(0xFFFFFFFF));
    g.fillRect(separator);
}

void ModernFirmwareUpdateComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    buttonPressed(button);
}
