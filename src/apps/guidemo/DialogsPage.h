#pragma once

#include "gui/CompositeComponent.h"

#include <memory>

namespace sim
{
class PresetMoveRig;
}

namespace guidemo
{
// The kit's boxes as a user meets them: an alert box with three buttons, a message box, a
// dialog window that asks for a preset name, a progress window following a preset move on
// a simulated unit, and a pop-up menu (the menu navigator on a tablet host).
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
};
} // namespace guidemo
