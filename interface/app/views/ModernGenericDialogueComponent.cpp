/*
 * Lays out a message panel and turns clicks on its two buttons into confirmed or cancelled notices
 * for its listeners. It does not close itself; that is left to whoever receives the notice.
 */
#include "views/ModernGenericDialogueComponent.h"

#include "views/KivoModernLookAndFeel.h"

ModernGenericDialogueComponent::ModernGenericDialogueComponent(const juce::String& title, const juce::String& body)
{
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setFont(juce::Font("T-Star Pro Bold", 16.0f, juce::Font::plain).withExtraKerningFactor(0.1f));
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    bodyLabel.setText(body, juce::dontSendNotification);
    bodyLabel.setFont(juce::Font("T-Star Pro Regular", 14.0f, juce::Font::plain).withExtraKerningFactor(0.1f));
    bodyLabel.setJustificationType(juce::Justification::centredLeft);
    bodyLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    bodyLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(bodyLabel);

    cancelButton.setButtonText("CANCEL");
    okButton.setButtonText("OK");
    cancelButton.showAsPushButton();
    okButton.showAsPushButton();
    // The button has two addListener overloads, one for the framework's listeners; the cast
    // selects the one that passes modifier keys.
    cancelButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    okButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(okButton);

    // Comes last because it runs resized(), which places the children set up above.
    setSize(455, 300);
}

ModernGenericDialogueComponent::~ModernGenericDialogueComponent() = default;

void ModernGenericDialogueComponent::addListener(GenericDialogueComponent::Listener* listener)
{
    // Duplicates are dropped, so a listener hears of a click once. The pointers are not owned and
    // must stay valid while the buttons can be clicked.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ModernGenericDialogueComponent::setIcon(std::unique_ptr<juce::Component> newIcon)
{
    // The panel owns the icon; a previous one is deleted here, which also takes it out of the
    // panel.
    icon = std::move(newIcon);
    if (icon != nullptr)
        addAndMakeVisible(*icon);
    // The panel's size has not changed, so the layout must be run by hand to make or close the
    // icon's gap.
    resized();
}

void ModernGenericDialogueComponent::resized()
{
    // At 455 x 300 this leaves 395 x 260. Title, buttons and gap take 130 of the height, so the
    // body gets 395 x 130, or 340 x 130 beside an icon.
    auto area = getLocalBounds().reduced(30, 20);
    titleLabel.setBounds(area.removeFromTop(40));
    auto buttons = area.removeFromBottom(50);
    cancelButton.setBounds(buttons.removeFromLeft(120));
    okButton.setBounds(buttons.removeFromRight(120));
    area.removeFromBottom(40);
    if (icon != nullptr)
    {
        const auto iconArea = area.removeFromLeft(45);
        area.removeFromLeft(10);
        if (auto* drawable = dynamic_cast<juce::Drawable*>(icon.get()))
            drawable->setTransformToFit(iconArea.toFloat(), juce::RectanglePlacement::centred);
        else
            icon->setBounds(iconArea);
    }
    bodyLabel.setBounds(area);
}

void ModernGenericDialogueComponent::paint(juce::Graphics& g)
{
    // Looked up at paint time rather than in the constructor, when the panel has no parent to
    // inherit a look from. Later changes of look do not alter it.
    if (!panelColour)
        panelColour = findColour(KivoModernLookAndFeel::buttonOffColourId);
    g.fillAll(*panelColour);
}

void ModernGenericDialogueComponent::modifierKeyButtonClicked(ModifierKeyButton* button,
                                                              const juce::ModifierKeys& modifiers)
{
    if (button == &okButton)
        GenericDialogueComponent::notifyConfirmed(listeners, modifiers);
    else if (button == &cancelButton)
        GenericDialogueComponent::notifyCancelled(listeners);
}
