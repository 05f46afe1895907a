/*
 * Lets the user pick where new firmware comes from, the latest release on the web or a file on
 * disk, and turns that choice into one path. The base panel holds the release, the path editor and
 * the deciding logic, while the classic and modern styles add their own option buttons and layout.
 * A Next or Cancel click settles the outcome and tells the listeners; the dialogue window is such
 * a listener, copies the path and ends its modal loop. The vendor address in the modern style's
 * label is shared by its panels and guarded by a mutex.
 */
#include "firmware/UpdateSourcePanels.h"

#include "KivoUpdate/ProductUpdateFeed.h"
#include "views/EmbeddedData.h"
#include "views/KivoModernLookAndFeel.h"

#include "firmware/FirmwareUpdatePanels.h"

#include <mutex>

namespace
{
const juce::Colour white(0xFFFFFFFF);

std::mutex vendorAddressLock;

// Returns a reference to the one shared string, so the caller must hold vendorAddressLock for as
// long as it uses it. The environment is read once, at the first call; an unset or empty variable
// gives the built-in address.
juce::String& vendorAddress()
{
    static juce::String address = []
    {
        const auto configured = juce::SystemStats::getEnvironmentVariable("OSTRID_VENDOR_WEB_ADDRESS", {});
        return configured.isNotEmpty() ? configured : juce::String("www.ostrid.example");
    }();
    return address;
}

// Blocks until the chooser closes. Cancelling gives a default File, which browse() checks for
// before it touches the path.
juce::File openOneFile(const juce::String& title, const juce::File& start, const juce::String& pattern)
{
    juce::FileChooser chooser(title, start, pattern);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

void styleOptionLabel(juce::Label& label, float height)
{
    label.setFont(juce::Font(height).withExtraKerningFactor(0.1f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, white);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}
} // namespace

// The two options are references to members of the derived style, which are not constructed yet
// while this constructor runs. They may be bound here but not used, so their setup waits for
// showRelease().
UpdateSourcePanel::UpdateSourcePanel(const juce::String& product, const juce::String& component,
                                     const juce::var& latest, juce::Button& web, juce::Button& file)
    : productName(product), componentName(component), release(latest), webOption(web), fileOption(file)
{
    chooseFile = openOneFile;
    pathEditor.setMultiLine(false);
    pathEditor.setColour(juce::TextEditor::textColourId, white);
    pathEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(versionLabel);
    addAndMakeVisible(pathEditor);
    browseButton.setButtonText("Browse");
    browseButton.onClick = [this] { browse(); };
    addAndMakeVisible(browseButton);
}

UpdateSourcePanel::~UpdateSourcePanel() = default;

// Must run after the style has built its options. A release that is not an object, or has no
// version, gives an empty version: the web option is then disabled and the file option selected.
// Otherwise the web option is selected.
void UpdateSourcePanel::showRelease()
{
    const auto version = release.isObject() ? release["version"].toString() : juce::String();
    versionLabel.setText(version, juce::dontSendNotification);
    // A radio group works among children of the same parent, so both options have to be added to
    // this panel for one to switch the other off.
    webOption.setRadioGroupId(1);
    fileOption.setRadioGroupId(1);
    webOption.setClickingTogglesState(true);
    fileOption.setClickingTogglesState(true);
    if (version.isEmpty())
    {
        webOption.setEnabled(false);
        fileOption.setToggleState(true, juce::sendNotification);
    }
    else
        webOption.setToggleState(true, juce::sendNotification);
}

void UpdateSourcePanel::addListener(UpdateSourceListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

// Browsing implies the file option, so that is switched on first, even if the user then cancels.
// Only a file that exists replaces the path; otherwise the text already in the editor stays.
void UpdateSourcePanel::browse()
{
    if (!fileOption.getToggleState())
        fileOption.setToggleState(true, juce::sendNotification);
    const auto chosen = chooseFile != nullptr
                            ? chooseFile("Please select the firmware file you want to load...",
                                         juce::File::getSpecialLocation(juce::File::userHomeDirectory), "*.bin")
                            : juce::File();
    if (chosen != juce::File() && chosen.existsAsFile())
        pathEditor.setText(chosen.getFullPathName(), juce::sendNotification);
    // The chooser ran inside the button's click, so the button is put back to its normal state
    // once it has closed.
    browseButton.setState(juce::Button::buttonNormal);
}

// Settles firmwarePath from the selected option. The listeners read it through getFirmwarePath(),
// so telling them has to come last. Typed text that is relative or names no existing file leaves
// firmwarePath as it was, and the listeners are still told.
void UpdateSourcePanel::next()
{
    if (webOption.getToggleState())
    {
        // Runs here, on the message thread: the dialog waits for it, as it waits for the user.
        firmwarePath = downloadRelease(release);
    }
    else if (fileOption.getToggleState())
    {
        const auto typed = pathEditor.getText().trim();
        // The absolute test comes first because juce::File expects a full path: a bare name such
        // as "update.bin" stops here.
        if (juce::File::isAbsolutePath(typed) && juce::File(typed).existsAsFile())
            firmwarePath = typed;
    }
    notify(true);
}

void UpdateSourcePanel::cancel()
{
    notify(false);
}

void UpdateSourcePanel::notify(bool chosen)
{
    notifyLastFirst(*this, listeners,
                    [chosen](UpdateSourceListener& l) { chosen ? l.updateSourceChosen() : l.updateSourceCancelled(); });
}

// The classic panel.

UpdateSourceComponent::UpdateSourceComponent(const juce::String& product, const juce::String& component,
                                             const juce::var& latest)
    : UpdateSourcePanel(product, component, latest, webRadio, fileRadio)
{
    versionLabel.setFont(juce::Font("Zurich BdEx BT", 15.0f, juce::Font::plain));
    versionLabel.setJustificationType(juce::Justification::centredLeft);
    versionLabel.setColour(juce::Label::textColourId, white);
    webRadio.setName("Web Option");
    fileRadio.setName("File Option");
    addAndMakeVisible(webRadio);
    addAndMakeVisible(fileRadio);
    nextButton.setButtonText("Next");
    cancelButton.setButtonText("Cancel");
    nextButton.addListener(this);
    cancelButton.addListener(this);
    addAndMakeVisible(nextButton);
    addAndMakeVisible(cancelButton);
    background = EmbeddedData::loadImage("UpdateSourceBackground.png");
    showRelease();
    // Changing the size from zero calls resized(), which places the children; without it they
    // would keep empty bounds.
    setSize(firmwarePanelWidth, firmwarePanelHeight);
}

UpdateSourceComponent::~UpdateSourceComponent()
{
    nextButton.removeListener(this);
    cancelButton.removeListener(this);
}

void UpdateSourceComponent::resized()
{
    webRadio.setBounds(44, 87, 196, 24);
    versionLabel.setBounds(242, 88, 100, 24);
    fileRadio.setBounds(44, 152, 116, 24);
    pathEditor.setBounds(176, 152, 128, 24);
    browseButton.setBounds(320, 142, 40, 45);
    nextButton.setBounds(240, 224, 120, 60);
    cancelButton.setBounds(40, 224, 120, 60);
}

void UpdateSourceComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF5B5B5B));
    // The whole picture is stretched to the panel, whatever its own size. Without a valid image
    // the grey fill stays as the background.
    if (background.isValid())
        g.drawImage(background, 0, 0, firmwarePanelWidth, firmwarePanelHeight, 0, 0, background.getWidth(),
                    background.getHeight());
    // The options' words beside their marks.
    g.setColour(getWebOption().isEnabled() ? white : white.withAlpha(0.4f));
    g.setFont(juce::Font("Zurich BdEx BT", 15.0f, juce::Font::plain));
    g.drawText("Latest from the web:", 74, 87, 166, 24, juce::Justification::centredLeft);
    g.setColour(white);
    g.drawText("From file:", 74, 152, 100, 24, juce::Justification::centredLeft);
    // The path editor's well.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The editor's own background is transparent, so this shape, painted before the children,
    // shows behind its text.
    g.fillRoundedRectangle(pathEditor.getBounds().toFloat(), 3.0f);
}

void UpdateSourceComponent::buttonClicked(juce::Button* button)
{
    if (button == &nextButton)
        next();
    else if (button == &cancelButton)
        cancel();
}

// The modern panel.

juce::String ModernUpdateSourceComponent::getVendorWebAddress()
{
    // The copy is made while the lock is held, so the caller does not keep a reference that
    // another thread may be changing.
    std::lock_guard<std::mutex> lock(vendorAddressLock);
    return vendorAddress();
}

// Affects panels built afterwards, since the constructor copies the address into its label once.
void ModernUpdateSourceComponent::setVendorWebAddress(const juce::String& address)
{
    std::lock_guard<std::mutex> lock(vendorAddressLock);
    vendorAddress() = address;
}

ModernUpdateSourceComponent::ModernUpdateSourceComponent(const juce::String& product, const juce::String& component,
                                                         const juce::var& latest)
    : UpdateSourcePanel(product, component, latest, webToggle, fileToggle)
{
    styleModernFirmwareHeading(heading);
    addAndMakeVisible(heading);
    webLabel.setText("From " + getVendorWebAddress() + ":", juce::dontSendNotification);
    for (auto* label : {&webLabel, &fileLabel, &versionLabel})
    {
        styleOptionLabel(*label, 12.0f);
        addAndMakeVisible(*label);
    }
    webToggle.setName("Web Option");
    fileToggle.setName("File Option");
    addAndMakeVisible(webToggle);
    addAndMakeVisible(fileToggle);
    nextButton.setButtonText("NEXT");
    cancelButton.setButtonText("CANCEL");
    nextButton.showAsPushButton();
    cancelButton.showAsPushButton();
    // The class has two listener bases, and the casts name the one meant: Next and Cancel report
    // to modifierKeyButtonClicked(), the toggles below to buttonClicked().
    nextButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    cancelButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addAndMakeVisible(nextButton);
    addAndMakeVisible(cancelButton);
    webToggle.addListener(static_cast<juce::Button::Listener*>(this));
    fileToggle.addListener(static_cast<juce::Button::Listener*>(this));
    showRelease();
    // showRelease() has just decided whether the web option is available, so the labels beside it
    // can follow its state only from here on.
    webLabel.setEnabled(webToggle.isEnabled());
    versionLabel.setEnabled(webToggle.isEnabled());
    setSize(firmwarePanelWidth, firmwarePanelHeight);
}

ModernUpdateSourceComponent::~ModernUpdateSourceComponent()
{
    webToggle.removeListener(static_cast<juce::Button::Listener*>(this));
    fileToggle.removeListener(static_cast<juce::Button::Listener*>(this));
}

void ModernUpdateSourceComponent::resized()
{
    // At 400 x 300 the inset leaves 340 x 260 from (30, 20). Heading, gaps and rule take 45 of the
    // height, so the web row spans y 65 to 125, the file row 125 to 185 and the buttons 230 to
    // 280. Each removal shrinks the area, so the order of the steps is the layout.
    auto area = getLocalBounds().reduced(30, 20);
    heading.setBounds(area.removeFromTop(16));
    area.removeFromTop(12);
    separator = area.removeFromTop(2);
    area.removeFromTop(15);

    auto webRow = area.removeFromTop(60);
    webToggle.setBounds(webRow.removeFromLeft(30).withSizeKeepingCentre(30, 30));
    webLabel.setBounds(webRow.removeFromLeft(180));
    versionLabel.setBounds(webRow);

    auto fileRow = area.removeFromTop(60);
    fileToggle.setBounds(fileRow.removeFromLeft(30).withSizeKeepingCentre(30, 30));
    fileLabel.setBounds(fileRow.removeFromLeft(110));
    // The editor is 8 wider than its slot of 120 and so sticks out by 4 on each side, from x 166
    // to 294.
    pathEditor.setBounds(fileRow.removeFromLeft(120).withSizeKeepingCentre(128, 30));
    browseButton.setBounds(fileRow.withSizeKeepingCentre(40, 45));

    auto buttons = area.removeFromBottom(50);
    cancelButton.setBounds(buttons.removeFromLeft(120));
    nextButton.setBounds(buttons.removeFromRight(120));
}

void ModernUpdateSourceComponent::paint(juce::Graphics& g)
{
    // The colour comes from the look and feel, which a component can inherit from its parents, so
    // it is asked for once the panel is being shown rather than in the constructor.
    if (!panelColour)
        panelColour = findColour(KivoModernLookAndFeel::buttonOffColourId);
    g.fillAll(*panelColour);
    g.setColour(white);
    g.fillRect(separator);
}

// The radio group switches the toggles and next() reads their state, so a click needs no work
// here.
void ModernUpdateSourceComponent::buttonClicked(juce::Button*) {}

void ModernUpdateSourceComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &nextButton)
        next();
    else if (button == &cancelButton)
        cancel();
}

// The window.

UpdateSourceDialogueWindow::UpdateSourceDialogueWindow(const juce::String& productName,
                                                       const juce::String& componentName, int style,
                                                       const juce::var& release)
{
    if (style == 0)
        panel = std::make_unique<UpdateSourceComponent>(productName, componentName, release);
    else if (style == 1)
        panel = std::make_unique<ModernUpdateSourceComponent>(productName, componentName, release);
    if (panel != nullptr)
        panel->addListener(this);
}

// The window shows the panel without owning it, so it has to go before the panel does.
UpdateSourceDialogueWindow::~UpdateSourceDialogueWindow()
{
    end(1);
    window.reset();
    panel.reset();
}

juce::String UpdateSourceDialogueWindow::runModal()
{
    // A call while the window is already up is refused, as the panel can sit in one window at a
    // time.
    if (panel == nullptr || window != nullptr)
        return {};
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = {};
    options.content.setNonOwned(panel.get());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    const int width = panel->getWidth(), height = panel->getHeight();
    window.reset(options.create());
    // Fitted to the panel again: the framework leaves a band for its own title bar below it.
    window->setContentComponentSize(width, height);
    window->centreWithSize(window->getWidth(), window->getHeight());
    // Blocks until the modal state ends. The panel is then detached before the window is
    // destroyed, so it survives and the chooser can be run again.
    const int result = window->runModalLoop();
    window->clearContentComponent();
    window.reset();
    // chosenPath may still hold the path of an earlier run when the window is closed without a
    // button, so the result decides: 0 gives an empty string whatever is stored.
    return result != 0 ? chosenPath : juce::String();
}

void UpdateSourceDialogueWindow::updateSourceChosen()
{
    chosenPath = panel != nullptr ? panel->getFirmwarePath() : juce::String();
    end(1);
}

void UpdateSourceDialogueWindow::updateSourceCancelled()
{
    chosenPath = {};
    end(0);
}

// The panel can also be driven through getPanel() with no window up; then chosenPath changes but
// there is no modal state to end.
void UpdateSourceDialogueWindow::end(int result)
{
    if (window != nullptr && window->isCurrentlyModal())
        window->exitModalState(result);
}
