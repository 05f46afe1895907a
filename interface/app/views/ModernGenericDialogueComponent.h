#pragma once

#include "views/GenericDialogueComponent.h"
#include "views/IlluminatedButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The modern message box panel, 455 x 300: title, body, an optional icon on the left of the
// body, and the CANCEL and OK buttons.
class ModernGenericDialogueComponent : public juce::Component, public ModifierKeyButton::Listener
{
public:
    ModernGenericDialogueComponent(const juce::String& title, const juce::String& body);
    ~ModernGenericDialogueComponent() override;

    void addListener(GenericDialogueComponent::Listener*);

    // Puts in (or removes, with null) the icon; a drawable is scaled to fit its area.
    void setIcon(std::unique_ptr<juce::Component> icon);
    juce::Component* getIcon() const { return icon.get(); }

    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getBodyLabel() { return bodyLabel; }
    IlluminatedButton& getCancelButton() { return cancelButton; }
    IlluminatedButton& getOkButton() { return okButton; }

    void resized() override;
    void paint(juce::Graphics&) override;
    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;

private:
    juce::Label titleLabel{"Title Label"};
    juce::Label bodyLabel{"Body Label"};
    IlluminatedButton cancelButton{"Cancel Button", 0};
    IlluminatedButton okButton{"OK Button", 0};
    std::unique_ptr<juce::Component> icon;
    juce::Array<GenericDialogueComponent::Listener*> listeners;
    std::optional<juce::Colour> panelColour; // found at the first paint, then kept
};
