#pragma once

#include "gui/BackgroundImage.h"
#include "gui/ParameterSetComponent.h"

#include <array>

namespace ecosystemgui::simulation
{
// A microphone stand seen from the front: its top with the clamp, a pole stretched to the
// speaker's height and the tripod on the floor, and the microphone of the current kind on the
// clamp, turned towards the speaker's axis for a dynamic one.
class MicStandComponent : public gui::ParameterSetComponent
{
public:
    // The microphone's place on the stand's top.
    static constexpr int microphoneX = 120, microphoneY = 20;
    // The pole of the top and tripod pictures is this much shorter than the height asked for.
    static constexpr int poleAllowance = 50;

    MicStandComponent(model::ParameterSet* parameterSet, const juce::String& resourceFolder);
    ~MicStandComponent() override;

    // Stretches the pole so that the microphone is about the height above the floor; the
    // stand resizes to its parts. At least one pixel of pole stays.
    void setPoleHeight(int height);
    // 1 dynamic, 2 ribbon, anything else condenser; the angle in degrees turns the
    // microphone about its centre.
    void setMicrophone(int type, int angle);
    // Whether the point (in the stand's coordinates) is on a drawn part of the stand.
    bool hitTestPoint(juce::Point<int> point) const;

    const gui::BackgroundImage& getTop() const { return *top; }
    const gui::BackgroundImage& getMiddle() const { return *middle; }
    const gui::BackgroundImage& getBottom() const { return *bottom; }
    const gui::BackgroundImage& getMicrophone() const { return *microphone; }
    int getMicrophoneType() const { return microphoneType; }
    int getMicrophoneAngle() const { return microphoneAngle; }
    int getPoleLength() const { return poleLength; }

private:
    gui::BackgroundImage* top;
    gui::BackgroundImage* middle;
    gui::BackgroundImage* bottom;
    gui::BackgroundImage* microphone;
    std::array<gui::BackgroundImage*, 4> parts;
    int microphoneType = 0, microphoneAngle = 0, poleLength = 0;
};
} // namespace ecosystemgui::simulation
