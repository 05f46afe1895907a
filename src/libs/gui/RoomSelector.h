#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class Button;

// The reverb room of the arcade page, on the set's "room" parameter: arrows that step it
// (wrapping), a button with the list of rooms, the room's name, and the wheel.
class RoomSelector : public ParameterSetComponent
{
public:
    explicit RoomSelector(model::ParameterSet* parameterSet);
    ~RoomSelector() override;

    void showRoomMenu();
    void updateRoomName();
    // The list the change-room button shows: one item per room, ids from 1.
    juce::PopupMenu createRoomMenu() const;

    Button& getChangeRoomButton() const { return *changeRoomButton; }
    Button& getLeftArrow() const { return *leftArrow; }
    Button& getRightArrow() const { return *rightArrow; }
    juce::Label& getRoomLabel() const { return *roomLabel; }

    void paint(juce::Graphics& g) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    model::NumericalParameter<int>* room() const { return getIntParameter("room"); }
    void stepRoom(int direction);

    Button* changeRoomButton = nullptr;
    Button* leftArrow = nullptr;
    Button* rightArrow = nullptr;
    juce::Label* roomLabel = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> observer;
};
} // namespace gui
