#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include "gui/ParameterSetComponent.h"
#include "model/ParameterValueChangedEvent.h"

namespace ecosystemgui
{
// The channel strip of one simulated microphone in the simulation flight case's mixer rack:
// a screen naming the microphone (a click or the wheel picks another), the front/rear switch,
// the distance and offset knobs, mute and phase keys, the level fader and the engraved
// microphone number. Every control is bound to the microphone's parameter set ("position",
// "distance", "center", "mute", "phase", "level"), so the strip and the cabinet view always
// agree. The pictures come from the strip's folder; "background_" and "engravement_" carry
// the microphone index. The handler may be null: the screen then stays empty. Message thread.
class MicStrip : public gui::ParameterSetComponent
{
public:
    // The strip's screen: lit while the microphone plays ("mute" 0), dark while muted, with
    // the microphone's name in the screen font, dimmed while muted. While it plays a click
    // opens the list of the cabinet's microphones and the wheel steps through them.
    class Screen : public gui::ParameterSetComponent
    {
    public:
        static constexpr float fontHeight = 15.0f;
        static constexpr float mutedAlpha = 77.0f / 255.0f;

        Screen(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& folder,
               CabinetHandler* handler);
        ~Screen() override;

        juce::Label& getLabel() { return label; }
        int getMicrophoneIndex() const { return index; }

        // The menu a click opens: one item per microphone of the current cabinet, id =
        // position + 1; empty without a cabinet.
        juce::PopupMenu createMenu() const;

        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    private:
        bool muted() const;
        void rename();
        void applyMute();

        int index;
        CabinetHandler* handler;
        juce::Font font;
        juce::Label label;
        model::NumericalParameter<int>* mute = nullptr;
        common::ObserverFunction<model::ParameterValueChangedEvent> muteObserver;
        common::ObserverFunction<CabinetHandler::MicrophoneChangedEvent> microphoneObserver;
    };

    MicStrip(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& folder,
             CabinetHandler* handler);
    ~MicStrip() override;

    Screen* getScreen() const { return screen; }
    int getMicrophoneIndex() const { return index; }

private:
    int index;
    Screen* screen = nullptr;
};
} // namespace ecosystemgui
