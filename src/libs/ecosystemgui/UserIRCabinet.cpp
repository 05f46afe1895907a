/*
 * Shows what one user-IR slot plays and lets the user step to a neighbouring IR. Control runs in a
 * loop through the handler: an arrow or the wheel ends in step, which asks the handler for another
 * IR; the changed event runs refresh, which sets the name and requests the waveform; the waveform
 * event then fills the drawing and the length. The observers are attached before the constructor's
 * closing refresh, because the answer can arrive inside that call.
 */
#include "ecosystemgui/UserIRCabinet.h"

#include "ecosystemgui/TranslucentOverlay.h"

#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "model/NumericalParameter.h"

namespace ecosystemgui
{
UserIRCabinet::UserIRCabinet(model::ParameterSet* slotSet, UserIRHandler* irHandler)
    : gui::ParameterSetComponent(slotSet, resourceFolder), handler(irHandler),
      changedObserver([this](const auto&) { refresh(); }),
      waveformObserver([this](const auto& event) { waveformReceived(event); })
{
    // Read before the picture's file name and the closing refresh, which both depend on it.
    // Without the parameter the slot is 0.
    slot = currentSlot();
    if (handler != nullptr)
    {
        handler->getUserIRChangedSubject().addObserver(&changedObserver);
        handler->getWaveformReceivedSubject().addObserver(&waveformObserver);
    }
    setSize(width, height);

    auto* picture = addChild<gui::BackgroundImage>(0, 0, getResourcePath("ir_" + juce::String(slot) + ".png"));
    picture->setCentrePosition(325, 300);
    picture->setInterceptsMouseClicks(false, false);

    nameLabel.setFont(juce::Font(28.0f));
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel.setBounds(5, 5, 640, 90);
    nameLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(nameLabel);

    lengthLabel.setFont(juce::Font(20.0f));
    lengthLabel.setJustificationType(juce::Justification::centredRight);
    lengthLabel.setMinimumHorizontalScale(1.0f);
    lengthLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    lengthLabel.setBounds(5, 405, 640, 90);
    lengthLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(lengthLabel);

    waveform.setBounds(30, 130, 590, 240);
    waveform.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(waveform);

    leftArrow = addChild<gui::Button>(0, 0, getResourcePath("nav_left.png"), false);
    leftArrow->setTopLeftPosition(0, nameLabel.getBounds().getCentreY() - leftArrow->getHeight() / 2);
    leftArrow->onClick = [this] { step(false); };
    rightArrow = addChild<gui::Button>(0, 0, getResourcePath("nav_right.png"), false);
    rightArrow->setTopLeftPosition(width - leftArrow->getWidth(), leftArrow->getY());
    rightArrow->onClick = [this] { step(true); };

    refresh();
}

// Members are destroyed in reverse order of declaration, so the observers go before the labels and
// the waveform their callbacks write to.
UserIRCabinet::~UserIRCabinet() = default;

juce::String UserIRCabinet::lengthText(size_t sampleCount)
{
    // The division drops its remainder before the multiplication: 5000 samples give 5, hence 100
    // ms, while 5400 give 6, hence 120, shown as 100.
    auto k = (int) (sampleCount / 896) * 20;
    if (k == 220)
        k = 200;
    else if (k == 120)
        k = 100;
    return k == 0 ? juce::String() : juce::String(k) + "ms";
}

int UserIRCabinet::currentSlot() const
{
    auto* sliceNumber = getIntParameter("slice-number");
    return sliceNumber != nullptr ? sliceNumber->getValue() : 0;
}

void UserIRCabinet::refresh()
{
    if (handler == nullptr)
        return;
    nameLabel.setText(handler->getSelection(slot).name, juce::dontSendNotification);
    // Cleared before the request, not after: an answer that comes before requestWaveform returns
    // has already set the new length, which a later clearing would wipe.
    lengthLabel.setText({}, juce::dontSendNotification);
    handler->requestWaveform(slot);
}

void UserIRCabinet::waveformReceived(const UserIRHandler::IRWaveformReceivedEvent& event)
{
    // One subject reports for both slots, so answers for the other slot, or for slot -1, are
    // dropped here.
    if (event.slot != slot)
        return;
    waveform.setSamples(event.samples, UserIRHandler::displayVariant(event.status));
    lengthLabel.setText(lengthText(event.samples.size()), juce::dontSendNotification);
    repaint();
}

void UserIRCabinet::step(bool forward)
{
    if (handler == nullptr)
        return;
    if (forward)
        handler->selectNext(currentSlot());
    else
        handler->selectPrevious(currentSlot());
}

void UserIRCabinet::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    step(!(wheel.deltaY > 0.0f));
}

void UserIRCabinet::paint(juce::Graphics& g)
{
    paintTranslucentOverlay(g, getLocalBounds().toFloat(), 25.0f);
}
} // namespace ecosystemgui
