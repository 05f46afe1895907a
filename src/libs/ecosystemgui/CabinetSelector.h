#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include "gui/ParameterSetComponent.h"

namespace gui
{
class BackgroundImage;
class MouseOverLabel;
} // namespace gui

namespace ecosystemgui
{
// The current cabinet's front picture at the common physical scale (4 screen pixels per
// centimetre), standing on the selector's bottom edge and centred, with its name shown while
// the pointer is over it; the wheel steps through the cabinets. Only the drawn cabinet takes
// the mouse. Without a cabinet, or with measurements that cannot be drawn, it keeps what it
// shows. 600 x 700. Message thread only.
class CabinetSelector : public gui::ParameterSetComponent, private common::Observer<CabinetHandler::CabinetChangedEvent>
{
public:
    static constexpr int width = 600;
    static constexpr int height = 700;

    CabinetSelector(const juce::String& resourceFolder, CabinetHandler* handler);
    ~CabinetSelector() override;

    gui::BackgroundImage& getImage() const { return *image; }
    gui::MouseOverLabel& getLabel() const { return *label; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;

private:
    void observe(const CabinetHandler::CabinetChangedEvent& event) override;
    void update();

    CabinetHandler* handler;
    gui::BackgroundImage* image = nullptr;
    gui::MouseOverLabel* label = nullptr;
};
} // namespace ecosystemgui
