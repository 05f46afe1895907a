#pragma once

#include "firmware/FirmwarePanelFaces.h"

#include "views/IlluminatedButton.h"
#include "views/PictureButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// What both source chooser panels share: the latest release of the update feed, the version
// label, the path editor with its Browse button, the settled path and the listeners. The styles
// differ in their controls and layout.
class UpdateSourcePanel : public juce::Component, public UpdateSourceInterface
{
public:
    ~UpdateSourcePanel() override;

    juce::String getFirmwarePath() const override { return firmwarePath; }
    void addListener(UpdateSourceListener* listener) override;

    // The file chooser for opening one file: title, starting folder and pattern; the chosen file,
    // or a nonexistent one when the user cancelled. Replaced by tests.
    std::function<juce::File(const juce::String& title, const juce::File& start, const juce::String& pattern)>
        chooseFile;

    // What the views and tests look at.
    juce::Button& getWebOption() { return webOption; }
    juce::Button& getFileOption() { return fileOption; }
    juce::Label& getVersionLabel() { return versionLabel; }
    juce::TextEditor& getPathEditor() { return pathEditor; }
    juce::Button& getBrowseButton() { return browseButton; }

    // The buttons' actions, as their clicks run them.
    void browse();
    void next();
    void cancel();

protected:
    // The release is the feed's latest one for the product and component (void when there is
    // none); the options are the style's own members, set up by the style's constructor, which
    // then calls showRelease.
    UpdateSourcePanel(const juce::String& productName, const juce::String& componentName, const juce::var& release,
                      juce::Button& webOption, juce::Button& fileOption);
    void showRelease();

    juce::Label versionLabel{"Web Version Number Label", "v1.1.1"};
    juce::TextEditor pathEditor{"new text editor"};
    BrowseButton browseButton;

private:
    void notify(bool chosen);

    juce::String productName, componentName;
    juce::var release;
    juce::Button &webOption, &fileOption;
    juce::String firmwarePath;
    juce::Array<UpdateSourceListener*> listeners;
};

// The classic panel, 400 x 300, on its background picture, with picture buttons.
class UpdateSourceComponent : public UpdateSourcePanel, private juce::Button::Listener
{
public:
    UpdateSourceComponent(const juce::String& productName, const juce::String& componentName, const juce::var& release);
    ~UpdateSourceComponent() override;

    juce::Button& getNextButton() { return nextButton; }
    juce::Button& getCancelButton() { return cancelButton; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void buttonClicked(juce::Button* button) override;

    RadioButton webRadio, fileRadio;
    NextButton nextButton;
    CancelButton cancelButton;
    juce::Image background;
};

// The modern panel, 400 x 300: heading, rule, the two options as rows, and lit buttons.
class ModernUpdateSourceComponent : public UpdateSourcePanel,
                                    private juce::Button::Listener,
                                    private ModifierKeyButton::Listener
{
public:
    // The vendor's web address shown in the web option's label.
    static juce::String getVendorWebAddress();
    static void setVendorWebAddress(const juce::String& address);

    ModernUpdateSourceComponent(const juce::String& productName, const juce::String& componentName,
                                const juce::var& release);
    ~ModernUpdateSourceComponent() override;

    juce::Label& getWebLabel() { return webLabel; }
    juce::Label& getFileLabel() { return fileLabel; }
    juce::Button& getNextButton() { return nextButton; }
    juce::Button& getCancelButton() { return cancelButton; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void buttonClicked(juce::Button* button) override;
    void modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&) override;

    juce::ToggleButton webToggle, fileToggle;
    juce::Label heading{"Heading Label", "UPDATE FIRMWARE"};
    juce::Label webLabel{"Web Update Label"}, fileLabel{"File Update Label", "From file:"};
    IlluminatedButton nextButton{"Next Button", 0};
    IlluminatedButton cancelButton{"Cancel Button", 0};
    juce::Rectangle<int> separator;
    std::optional<juce::Colour> panelColour; // found at the first paint, then kept
};

// The chooser as a modal window: the panel of the style and the path it settles on.
class UpdateSourceDialogueWindow : public UpdateSourceListener
{
public:
    // Style 0 classic, 1 modern, any other value no panel.
    UpdateSourceDialogueWindow(const juce::String& productName, const juce::String& componentName, int style,
                               const juce::var& release);
    ~UpdateSourceDialogueWindow() override;

    // Shows the chooser and waits: the chosen path, or empty when cancelled (Cancel, escape, the
    // close button) or when no panel could be built.
    juce::String runModal();

    UpdateSourcePanel* getPanel() const { return panel.get(); }
    juce::DialogWindow* getDialogWindow() const { return window.get(); }
    const juce::String& getChosenPath() const { return chosenPath; }

    void updateSourceChosen() override;
    void updateSourceCancelled() override;

private:
    void end(int result);

    std::unique_ptr<UpdateSourcePanel> panel;
    std::unique_ptr<juce::DialogWindow> window;
    juce::String chosenPath;
};
