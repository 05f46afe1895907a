/*
 * Lets the user pick the room by arrows, menu or wheel. Each of these only writes the parameter;
 * the observer then rewrites the label, so a change from elsewhere is shown too. Without a room
 * parameter the controls are still built but do nothing.
 */
#include "gui/RoomSelector.h"

#include "gui/Button.h"
#include "gui/ValueMenu.h"

namespace gui
{
using valuemenu::roomNames;

RoomSelector::RoomSelector(model::ParameterSet* set) : ParameterSetComponent(set, "ui/default")
{
    // updateRoomName() uses roomLabel unchecked, so the room must not change until the label
    // exists further down.
    if (auto* p = room())
        observer = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *p, [this](const model::ParameterValueChangedEvent&) { updateRoomName(); });
    setBounds(0, 0, 400, 100);

    changeRoomButton = createChild<Button>(getResourcePath("buttons/change_room.png"), true);
    changeRoomButton->setTopLeftPosition(getWidth() / 2, 40);
    changeRoomButton->onClick = [this] { showRoomMenu(); };

    // A button 40 high at y 40 has its centre at 60, which puts an arrow 30 high at y 45.
    const int arrowCentre = changeRoomButton->getY() + changeRoomButton->getHeight() / 2;
    leftArrow = createChild<Button>(getResourcePath("nav_left.png"), false);
    leftArrow->setTopLeftPosition(0, arrowCentre - leftArrow->getHeight() / 2);
    leftArrow->onClick = [this] { stepRoom(1); };
    rightArrow = createChild<Button>(getResourcePath("nav_right.png"), false);
    rightArrow->setTopLeftPosition(getWidth() - leftArrow->getWidth(), leftArrow->getY());
    rightArrow->onClick = [this] { stepRoom(-1); };

    // The name fills the left half between the arrow and the button, vertically centred on
    // the button: below the button it would fall outside the selector.
    roomLabel = createChild<juce::Label>();
    roomLabel->setFont(juce::Font(32.0f));
    roomLabel->setMinimumHorizontalScale(0.6f);
    // With an arrow 40 wide the label runs from 44 to 196, leaving 4 pixels free on each side.
    roomLabel->setBounds(leftArrow->getRight() + 4, arrowCentre - 25, getWidth() / 2 - leftArrow->getRight() - 8, 50);
    roomLabel->setJustificationType(juce::Justification::centred);
    setInterceptsMouseClicks(true, true);
    updateRoomName();
}

RoomSelector::~RoomSelector() = default;

void RoomSelector::stepRoom(int direction)
{
    if (auto* p = room())
        p->setValue(valuemenu::step(p->getValue(), direction, p->getMin(), p->getMax()));
}

juce::PopupMenu RoomSelector::createRoomMenu() const
{
    auto* p = room();
    if (p == nullptr)
        return {};
    // The offset turns the lowest room into id 1, as 0 stands for a dismissed menu: with a minimum
    // of 5 it is -4, so room 7 has id 3.
    return valuemenu::create(roomNames, p->getMin(), p->getMax(), 1 - p->getMin());
}

void RoomSelector::showRoomMenu()
{
    auto* p = room();
    if (p == nullptr || p->getMax() < p->getMin())
        return;
    // Read before the menu opens, so that after it returns only locals are used.
    const int minimum = p->getMin();
    const int id = valuemenu::show(createRoomMenu(), *changeRoomButton);
    // The selector may be gone when the menu returns only if its owner deleted it meanwhile:
    // the parameter set outlives it, so the looked-up parameter is still good.
    if (id > 0)
        p->setValue(minimum + id - 1);
}

void RoomSelector::updateRoomName()
{
    if (auto* p = room())
        roomLabel->setText(valuemenu::nameOf(roomNames, p->getValue(), p->getMin(), p->getMax()),
                           juce::dontSendNotification);
}

void RoomSelector::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 127));
    g.fillRoundedRectangle(area, 5.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 127));
    // The stroke is centred on the edge, so the outer half of its 2 pixels is clipped.
    g.drawRoundedRectangle(area, 5.0f, 2.0f);
}

void RoomSelector::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (auto* p = room())
        p->setValue(valuemenu::wheelStep(p->getValue(), wheel, p->getMin(), p->getMax()));
}
} // namespace gui
