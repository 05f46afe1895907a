#pragma once

#include "ecosystemgui/UserIRHandler.h"

#include "gui/ParameterSetComponent.h"
#include "model/ParameterValueChangedEvent.h"

namespace ecosystemgui
{
// One speaker slot's strip in the mixer rack of a unit's user-IR flight case: a screen with the
// name of the IR the slot plays, mute and phase switches, a level fader and the engraved slot
// number, on the slot's parameter set (whose "slice-number" is the slot, 0 or 1, read once).
// The handler may be null: the screen then stays empty. Message thread.
class UserIRStrip : public gui::ParameterSetComponent
{
public:
    // The strip's screen: lit while the slot plays ("mute" 0), dark while muted, with the IR's
    // name in the screen font, dimmed while muted. Renamed on every change of either slot.
    class Screen : public gui::ParameterSetComponent
    {
    public:
        static constexpr float fontHeight = 15.0f;
        static constexpr float mutedAlpha = 77.0f / 255.0f;

        Screen(model::ParameterSet* slotSet, const juce::String& folder, UserIRHandler* handler, int slot);
        ~Screen() override;

        juce::Label& getLabel() { return label; }
        int getSlot() const { return slot; }

    private:
        void rename();
        void applyMute();

        int slot;
        UserIRHandler* handler;
        juce::Font font;
        juce::Label label;
        model::NumericalParameter<int>* mute = nullptr;
        common::ObserverFunction<model::ParameterValueChangedEvent> muteObserver;
        common::ObserverFunction<UserIRHandler::UserIRChangedEvent> changedObserver;
    };

    UserIRStrip(model::ParameterSet* slotSet, const juce::String& folder, UserIRHandler* handler);
    ~UserIRStrip() override;

    Screen* getScreen() const { return screen; }

private:
    Screen* screen = nullptr;
};
} // namespace ecosystemgui
