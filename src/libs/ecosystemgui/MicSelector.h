#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include "gui/ParameterSetComponent.h"

namespace gui
{
class MouseOverLabel;
class MultiStateImage;
} // namespace gui

namespace ecosystemgui
{
// A picture of the kind of one microphone index's current microphone ("mic.png" of its
// folder for a condenser, its "dyn" and "rib" states for a dynamic and a ribbon one) with
// the microphone's name shown while the pointer is over it; the wheel steps through the
// cabinet's microphones. Without a cabinet it keeps what it shows. Message thread only.
class MicSelector : public gui::ParameterSetComponent, private common::Observer<CabinetHandler::MicrophoneChangedEvent>
{
public:
    MicSelector(const juce::String& resourceFolder, int microphoneIndex, CabinetHandler* handler);
    ~MicSelector() override;

    gui::MultiStateImage& getImage() const { return *image; }
    gui::MouseOverLabel& getLabel() const { return *label; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void observe(const CabinetHandler::MicrophoneChangedEvent& event) override;
    void update();

    int index;
    CabinetHandler* handler;
    gui::MultiStateImage* image = nullptr;
    gui::MouseOverLabel* label = nullptr;
};
} // namespace ecosystemgui
