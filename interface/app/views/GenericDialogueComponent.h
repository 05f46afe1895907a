#pragma once

#include "views/ModifierKeyButton.h"
#include "views/PictureButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The classic message box panel, 400 x 300: title, body, a Cancel and an OK plate on the
// dialogue's background picture.
class GenericDialogueComponent : public juce::Component,
                                 public ModifierKeyButton::Listener,
                                 public juce::Button::Listener
{
public:
    // How the dialogue panels (classic and modern) report which button closed them.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void genericDialogueCancelled() = 0;
        virtual void genericDialogueConfirmed(const juce::ModifierKeys& modifiers) = 0;
    };

    GenericDialogueComponent(const juce::String& title, const juce::String& body);
    ~GenericDialogueComponent() override;

    void addListener(Listener*);

    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getBodyLabel() { return bodyLabel; }
    CancelButton& getCancelButton() { return cancelButton; }
    OkButton& getOkButton() { return okButton; }

    void resized() override;
    void paint(juce::Graphics&) override;

    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void buttonClicked(juce::Button*) override;

    // Calls every listener, last added first, for the panels of both styles.
    static void notifyCancelled(juce::Array<Listener*>&);
    static void notifyConfirmed(juce::Array<Listener*>&, const juce::ModifierKeys&);

private:
    juce::Array<Listener*> listeners;
    juce::Label titleLabel{"Title Label"};
    CancelButton cancelButton;
    OkButton okButton;
    juce::Label bodyLabel{"Body Label"};
    juce::Image background;
};
