#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
// The reverb: on/off switch, dry/wet knob and the screen with the room's name.
class Reverb : public ParameterSetComponent
{
public:
    // The room's name on the reverb's screen, dimmed while the reverb is off. While on, a
    // click lists the rooms; the wheel steps through them (wrapping) either way.
    class Screen : public juce::Label, public common::Observer<model::ParameterValueChangedEvent>
    {
    public:
        Screen(model::NumericalParameter<int>& room, model::NumericalParameter<int>& onOff, const juce::String& folder);
        ~Screen() override;

        // One item per room from 0, ids room + 1.
        juce::PopupMenu createRoomMenu() const;

        void observe(const model::ParameterValueChangedEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    private:
        void updateLook();

        model::NumericalParameter<int>& room;
        model::NumericalParameter<int>& onOff;
        juce::Font screenFont;
    };

    Reverb(model::ParameterSet* parameterSet, const juce::String& folder);

    Screen* getScreen() const { return screen; }

private:
    Screen* screen = nullptr;
};
} // namespace gui
