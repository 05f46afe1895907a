#pragma once

#include "gui/IntParameterImage.h"

#include <memory>

namespace remote
{
// The photograph of the reverb's room behind a mode page, chosen by the room parameter's value
// (0 to 7; any other value shows no picture). With an on/off parameter, a grey copy of the
// photograph fades in over it while the reverb is off and out again when it is switched on;
// the grey copy is made again whenever the room changes. Without one the photograph never
// turns grey. Both parameters outlive the component. Message thread only.
class RoomComponent : public gui::IntParameterImage
{
public:
    static constexpr const char* folder = "ui/default/rooms";
    static constexpr int roomCount = 8;
    static constexpr int fadeMs = 300;

    // The picture names by room value.
    static const juce::String& pictureName(int room);

    explicit RoomComponent(model::NumericalParameter<int>& room);
    RoomComponent(model::NumericalParameter<int>& room, model::NumericalParameter<int>& onOff);
    ~RoomComponent() override;

    // The grey copy laid over the photograph; a child only when an on/off parameter was given.
    const gui::BackgroundImage& getOverlay() const { return overlay; }
    bool hasOverlay() const { return overlay.getParentComponent() == this; }

    // A copy of the picture with each pixel's red, green and blue replaced by their mean; a
    // null picture gives a null picture.
    static juce::Image desaturated(const juce::Image& picture);

    void observe(const model::ParameterValueChangedEvent& event) override;
    void resized() override;

private:
    RoomComponent(model::NumericalParameter<int>& room, model::NumericalParameter<int>* onOff);
    void rebuildOverlay();
    void applyOnOff();

    gui::BackgroundImage overlay;
    model::NumericalParameter<int> one;
    model::NumericalParameter<int>& onOff;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> onOffObserver;
};
} // namespace remote
