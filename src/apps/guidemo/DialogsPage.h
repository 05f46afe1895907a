#pragma once

#include "gui/CompositeComponent.h"

#include <memory>

namespace sim
{
class PresetMoveRig;
}

namespace guidemo
{
class UnitLaunches;

// The kit's boxes as a user meets them: an alert box with three buttons, a message box, a
// dialog window that asks for a preset name, a progress window following a preset move on
// a simulated unit, a pop-up menu (the menu navigator on a tablet host), and unit operations
// launched in modal progress contexts on a unit of VQ_SIM_UNITS.
class DialogsPage : public gui::CompositeComponent
{
public:
    DialogsPage();
    ~DialogsPage() override;

    void paint(juce::Graphics& g) override;

private:
    void showAlert();
    void showMessage();
    void showNameDialog();
    void showProgress();
    void showMenu(juce::Component& button);
    void setStatus(const juce::String& text);

    juce::Label* status = nullptr;
    juce::ToggleButton* tablet = nullptr;
    std::unique_ptr<sim::PresetMoveRig> rig;
    struct ProgressRun;
    std::unique_ptr<ProgressRun> progressRun;
    std::unique_ptr<UnitLaunches> launches;
};
} // namespace guidemo
