/*
 * Stacks a text label on a picture that follows a parameter, and sizes itself to that picture. The
 * picture child observes the parameter by itself; this class's own observer only adjusts the
 * label's brightness through updateLook. Clicks and wheel moves are handed to onClick and onWheel
 * if the owner has set them.
 */
#include "gui/IntParameterSwitchableScreen.h"

#include "gui/FontResource.h"
#include "gui/IntParameterImage.h"

namespace gui
{
IntParameterSwitchableScreen::IntParameterSwitchableScreen(const juce::String& folder,
                                                           model::NumericalParameter<int>& p,
                                                           std::vector<juce::String> screenImages,
                                                           const juce::String& labelText)
    : CompositeComponent(folder), screenFont(loadFontResource(folder, "screen_font.ttf", 19.0f)), label(
                                                                                                      labelText,
                                                                                                      [this]
                                                                                                      {
                                                                                                          // Looked up at each click, so the owner may set
                                                                                                          // onClick after construction.
                                                                                                          if (onClick)
                                                                                                              onClick();
                                                                                                      },
                                                                                                      false),
      parameter(p), observer(p, [this](const model::ParameterValueChangedEvent&) { updateLook(); })
{
    // Created before the label is added, so that the text lies above it. Its constructor sizes it
    // to its picture, and the bounds below are taken from that size.
    auto* screen = createChild<IntParameterImage>(parameter, folder, std::move(screenImages));
    screen->setTopLeftPosition(0, 0);
    label.setJustificationType(juce::Justification::left);
    label.setFont(screenFont);
    // Keeps JUCE from squeezing text that is too wide for the label.
    label.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(label);
    label.setBounds(screen->getBounds());
    setBounds(0, 0, screen->getWidth(), screen->getHeight());
    // The observer reports changes only, so the starting brightness is set here.
    updateLook();
}

IntParameterSwitchableScreen::~IntParameterSwitchableScreen() = default;

void IntParameterSwitchableScreen::setLabelText(const juce::String& text, juce::NotificationType notification)
{
    label.setText(text, notification);
}

void IntParameterSwitchableScreen::updateLook()
{
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    // Values other than 1 give 77 / 255, about 0.3.
    label.setAlpha(parameter.getValue() == 1 ? 1.0f : dimmedAlpha);
}

void IntParameterSwitchableScreen::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onWheel)
        onWheel(wheel);
}
} // namespace gui
