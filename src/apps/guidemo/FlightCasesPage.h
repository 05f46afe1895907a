#pragma once

#include "FrontPanelsPage.h"

#include <array>
#include <memory>

namespace remote
{
class FlightCase;
class UnitSession;
} // namespace remote

namespace guidemo
{
// A simulated unit's flight cases, one mode at a time as the unit window shows them: arcade,
// simulation and user IR, bound to the unit's model (a knob turned here writes the unit); the
// meters follow a level that rises and falls. The cases are drawn at a reduced scale so that a
// whole case fits the page.
class FlightCasesPage : private PanelRigHolder, public gui::CompositeComponent, private juce::Timer
{
public:
    static constexpr float caseScale = 0.52f;

    FlightCasesPage();
    ~FlightCasesPage() override;

    void showMode(int mode);
    void paint(juce::Graphics& g) override;

protected:
    // The column right of the case, for the page's controls.
    juce::Rectangle<int> getControlArea() const { return controlArea; }
    remote::UnitSession* getSession() const { return session.get(); }

private:
    void timerCallback() override;
    // Steps a control on the simulated unit itself; the case follows.
    void turnUnitControl(const juce::String& path, int step);

    std::unique_ptr<remote::UnitSession> session;
    juce::Component caseHolder;
    std::array<std::unique_ptr<remote::FlightCase>, 3> cases;
    juce::OwnedArray<juce::TextButton> modeButtons;
    juce::OwnedArray<juce::TextButton> unitButtons;
    juce::Label notes;
    juce::Rectangle<int> controlArea;
    int tick = 0;
};
} // namespace guidemo
