#pragma once

#include "common/Subject.h"
#include "ecosystemgui/CabinetHandler.h"
#include "gui/ParameterSetComponent.h"

namespace gui
{
class BackgroundImage;
class MouseOverLabel;
} // namespace gui

namespace ecosystemgui::simulation
{
// The current cabinet's picture at 4 screen pixels per centimetre, seen from the front or the
// rear, placed so that the miked speaker's column and the floor line meet at the anchor. Its
// name shows while the pointer is over it; the wheel steps through the cabinets. Only its
// opaque parts catch the mouse. A cabinet whose values cannot be drawn leaves the picture
// as it was.
class CabinetComponent : public gui::ParameterSetComponent, public common::Observer<CabinetHandler::CabinetChangedEvent>
{
public:
    static constexpr float nameFontHeight = 64.0f;

    CabinetComponent(const juce::String& resourceFolder, CabinetHandler* handler, int anchorX, int anchorY);
    ~CabinetComponent() override;

    // 0 front, 1 rear.
    void setBackView(int back);
    int getBackView() const { return backView; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void observe(const CabinetHandler::CabinetChangedEvent& event) override;

    const gui::BackgroundImage& getImage() const { return *image; }
    gui::MouseOverLabel& getNameLabel() { return *label; }

private:
    void update();

    CabinetHandler* handler;
    gui::BackgroundImage* image;
    gui::MouseOverLabel* label;
    int backView = 0;
    juce::Point<int> anchor;
};
} // namespace ecosystemgui::simulation
