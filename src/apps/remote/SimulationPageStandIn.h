#pragma once

#include "UnitPageStandIn.h"

#include "gui/SarnetLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace remote
{
class CabinetHandler;
class SimulationMainFlightCase;
class UnitSession;
} // namespace remote

namespace ecosystemgui::simulation
{
class RecordingSet;
}

namespace vq
{
class SessionCabinetHandler;

// STAND-IN for the simulation page until it is built: the unit's simulation front panel at the
// bottom left and, beside it, the cabinet simulation view where the page will hold it (220
// right and 600 down in the part beside the front panel), under a card showing as text what the
// unit's cabinet handler holds (the cabinet played, where it lives, its two microphones, a
// preview under way) with buttons that step to the previous and next cabinet the filters let
// through and store the cabinet of the computer on the unit. The handler is looked up through
// the session at each use: a new session initialisation replaces it, and the page and the view
// follow. Without the session's unit model the view and front panel are left out.
class SimulationPageStandIn : public UnitPageStandIn, private juce::Timer
{
public:
    // How often the page reads the handler again.
    static constexpr int refreshIntervalMs = 150;

    SimulationPageStandIn(const juce::String& pageName, int width, int height, const TabNavigation& navigation,
                          remote::UnitSession& session);
    ~SimulationPageStandIn() override;

    // Reads the handler now.
    void refresh();

    const juce::Label& getCabinetLabel() const { return cabinet; }
    const juce::Label& getPlaceLabel() const { return place; }
    const juce::Label& getMicrophoneLabel(int index) const { return index == 0 ? microphone0 : microphone1; }
    const juce::Label& getStatusLabel() const { return status; }
    juce::TextButton& getPreviousButton() { return previous; }
    juce::TextButton& getNextButton() { return next; }
    juce::TextButton& getUploadButton() { return upload; }
    ecosystemgui::simulation::RecordingSet* getRecordingSet() const { return recordingSet.get(); }
    remote::SimulationMainFlightCase* getFlightCase() const { return flightCase.get(); }
    // Where the part beside the front panel starts.
    int getContentX() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // The editor's look with button texts sized for a page drawn at page pixels and scaled down.
    struct PageLook : public gui::SarnetLookAndFeel
    {
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    };

    void timerCallback() override { refresh(); }
    remote::CabinetHandler* handler() const;
    juce::Rectangle<int> card() const;

    remote::UnitSession& session;
    PageLook look;
    juce::Label heading, cabinet, place, microphone0, microphone1, status;
    juce::TextButton previous, next, upload;
    std::unique_ptr<SessionCabinetHandler> cabinets;
    std::unique_ptr<remote::SimulationMainFlightCase> flightCase;
    std::unique_ptr<ecosystemgui::simulation::RecordingSet> recordingSet;
};
} // namespace vq
