/*
 * Builds the classic dialogue panel and turns clicks on its two buttons into listener calls. OK
 * arrives through modifierKeyButtonClicked with the modifier keys, Cancel through the plain
 * buttonClicked, and both end in the static notify methods. The panel does not close itself: that
 * is left to its listeners.
 */
#include "views/GenericDialogueComponent.h"

#include "views/EmbeddedData.h"

GenericDialogueComponent::GenericDialogueComponent(const juce::String& title, const juce::String& body)
{
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setFont(juce::Font("Zurich BdEx BT", 15.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setEditable(false);
    addAndMakeVisible(titleLabel);

    // The class has more than one Listener base, so the casts name the route each button reports
    // through. OK takes the one that carries the modifier keys.
    cancelButton.addListener(static_cast<juce::Button::Listener*>(this));
    addAndMakeVisible(cancelButton);
    okButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addAndMakeVisible(okButton);

    bodyLabel.setText(body, juce::dontSendNotification);
    bodyLabel.setFont(juce::Font("Zurich BdEx BT", 14.0f, juce::Font::plain));
    bodyLabel.setJustificationType(juce::Justification::topLeft);
    bodyLabel.setEditable(false);
    addAndMakeVisible(bodyLabel);

    for (auto* label : {&titleLabel, &bodyLabel})
    {
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        // The editor colours matter only if a caller makes a label editable through its getter,
        // since editing is switched off here.
        label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }

    background = EmbeddedData::loadImage("DialogueBackground.png");
    // Comes after the children are added, as the size change runs resized(), which places them.
    setSize(400, 300);
}

GenericDialogueComponent::~GenericDialogueComponent()
{
    cancelButton.removeListener(static_cast<juce::Button::Listener*>(this));
}

void GenericDialogueComponent::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void GenericDialogueComponent::resized()
{
    titleLabel.setBounds(8, 8, 384, 40);
    // At the height of 300 the buttons start at 216, below the body's end at 200, and both keep a
    // side margin of 43.
    cancelButton.setBounds(43, getHeight() - 84, 120, 60);
    okButton.setBounds(237, getHeight() - 84, 120, 60);
    bodyLabel.setBounds(40, 88, 320, 112);
}

void GenericDialogueComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    if (background.isValid())
        g.drawImage(background, 0, 0, 400, 300, 0, 0, background.getWidth(), background.getHeight());
}

void GenericDialogueComponent::notifyCancelled(juce::Array<Listener*>& listeners)
{
    // Being static, this works on the list passed in, not on a member. The countdown and size
    // check allow a callback to shrink that list.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->genericDialogueCancelled();
}

void GenericDialogueComponent::notifyConfirmed(juce::Array<Listener*>& listeners, const juce::ModifierKeys& modifiers)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->genericDialogueConfirmed(modifiers);
}

void GenericDialogueComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys& modifiers)
{
    if (button == &okButton)
        notifyConfirmed(listeners, modifiers);
}

void GenericDialogueComponent::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton)
        notifyCancelled(listeners);
}
