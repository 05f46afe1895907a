/*
 * Shows the type and name of the microphone at one index and lets the wheel change it. Both
 * directions go through the handler: the wheel sets a neighbouring microphone there, and the
 * handler's change event makes update read the current one back.
 */
#include "ecosystemgui/MicSelector.h"

#include "ecosystem/Microphone.h"
#include "gui/MouseOverLabel.h"
#include "gui/MultiStateImage.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
MicSelector::MicSelector(const juce::String& folder, int microphoneIndex, CabinetHandler* cabinetHandler)
    : gui::ParameterSetComponent(nullptr, folder), index(microphoneIndex), handler(cabinetHandler)
{
    image = createChild<gui::MultiStateImage>(juce::StringArray{"dyn", "rib"}, getResourcePath("mic.png"));
    image->setInterceptsMouseClicks(false, false);
    label = addChild<gui::MouseOverLabel>(juce::Rectangle<int>(170, 50, 160, 60), juce::String(), this);
    label->setFont(gui::Theme::getInstance().getFont().withHeight(36.0f));
    resizeToFitChildren();
    // Makes the selector's own area transparent to the mouse; of the two children made here, only
    // the label can still be hit, as the picture ignores the mouse too.
    setInterceptsMouseClicks(false, true);
    if (handler != nullptr)
        handler->getMicrophoneChangedSubject().addObserver(this);
    update();
}

MicSelector::~MicSelector() = default;

void MicSelector::observe(const CabinetHandler::MicrophoneChangedEvent&)
{
    // The event's index is not looked at: a change at another index just reads the same microphone
    // again.
    update();
}

void MicSelector::update()
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    const auto* microphone = handler->getMicrophone(index);
    if (microphone == nullptr)
        return;
    // Types 1 and 2 have a state of their own; any other value falls back to the plain picture.
    const int type = microphone->getType().value;
    if (type == 1)
        image->setState("dyn");
    else if (type == 2)
        image->setState("rib");
    else
        image->clearState();
    label->setText(microphone->getName());
    repaint();
}

void MicSelector::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    // Scrolling up steps back and scrolling down steps forward; a null neighbour leaves the
    // microphone as it is.
    const auto* microphone =
        wheel.deltaY > 0 ? handler->getPreviousMicrophone(index) : handler->getNextMicrophone(index);
    if (microphone != nullptr)
        handler->setMicrophone(microphone, index);
}
} // namespace ecosystemgui
