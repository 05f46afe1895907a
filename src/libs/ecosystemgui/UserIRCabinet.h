#pragma once

#include "ecosystemgui/UserIRHandler.h"

#include "gui/ParameterSetComponent.h"
#include "gui/WaveFormComponent.h"

namespace gui
{
class Button;
}

namespace ecosystemgui
{
// One speaker slot's large panel on the user-IR page: the slot's picture, the name of the IR it
// plays, its waveform and length, and arrows (and the mouse wheel) that step through the IRs of
// the slot's current source. On the slot's parameter set, whose "slice-number" gives the slot at
// construction (and again at every step). The handler may be null: the panel then shows
// nothing. 650 x 500. Message thread.
class UserIRCabinet : public gui::ParameterSetComponent
{
public:
    static constexpr const char* resourceFolder = "ui/default/user-ir/cabinets";
    static constexpr int width = 650;
    static constexpr int height = 500;

    UserIRCabinet(model::ParameterSet* slotSet, UserIRHandler* handler);
    ~UserIRCabinet() override;

    // The length shown for a waveform of that many samples: 20 ms per whole 896 samples, the
    // longest record's 220 shown as 200 and 120 as 100, "ms" appended; empty below 896.
    static juce::String lengthText(size_t sampleCount);

    int getSlot() const { return slot; }
    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getLengthLabel() { return lengthLabel; }
    gui::WaveFormComponent& getWaveform() { return waveform; }
    gui::Button* getLeftArrow() const { return leftArrow; }
    gui::Button* getRightArrow() const { return rightArrow; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

private:
    void refresh();
    void waveformReceived(const UserIRHandler::IRWaveformReceivedEvent& event);
    int currentSlot() const;
    void step(bool forward);

    UserIRHandler* handler;
    int slot = 0;
    gui::WaveFormComponent waveform;
    juce::Label nameLabel;
    juce::Label lengthLabel;
    gui::Button* leftArrow = nullptr;
    gui::Button* rightArrow = nullptr;
    common::ObserverFunction<UserIRHandler::UserIRChangedEvent> changedObserver;
    common::ObserverFunction<UserIRHandler::IRWaveformReceivedEvent> waveformObserver;
};
} // namespace ecosystemgui
