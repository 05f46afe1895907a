/*
 * Draws the current cabinet to scale and lets the wheel step through the others. The handler owns
 * the selection: mouseWheelMove() only asks it to select a neighbour, and the picture, its
 * position and the name are renewed in update(), which runs once at construction and then from
 * observe() on each cabinet change.
 */
#include "ecosystemgui/CabinetSelector.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/simulation/CabinetGeometry.h"
#include "gui/BackgroundImage.h"
#include "gui/MouseOverLabel.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
CabinetSelector::CabinetSelector(const juce::String& folder, CabinetHandler* cabinetHandler)
    : gui::ParameterSetComponent(nullptr, folder), handler(cabinetHandler)
{
    image = createChild<gui::BackgroundImage>(juce::String());
    label = createChild<gui::MouseOverLabel>(juce::String(), this);
    label->setFont(gui::Theme::getInstance().getFont().withHeight(48.0f));
    label->setSize(500, 200);
    label->setCentrePosition(300, 450);
    setSize(width, height);
    if (handler != nullptr)
        handler->getCabinetChangedSubject().addObserver(this);
    // Shows a cabinet that is already current, without waiting for the first change event.
    update();
}

CabinetSelector::~CabinetSelector() = default;

void CabinetSelector::observe(const CabinetHandler::CabinetChangedEvent&)
{
    update();
    repaint();
}

void CabinetSelector::update()
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    const auto* cabinet = handler->getCurrentCabinet();
    if (cabinet == nullptr)
        return;
    // Measurements come with the cabinet: ones that give no drawable picture keep the last.
    const simulation::CabinetGeometry geometry(*handler, *cabinet, false);
    if (!geometry.isUsable())
        return;
    // A picture that cannot be read shows as none, under the cabinet's name.
    image->setImage(geometry.getScaledImage(), true);
    // floorRow is the picture row that must lie on the selector's bottom edge. With floorRow 500
    // the picture's top goes to 700 - 500 = 200, and rows below 500 fall outside the component. A
    // picture 400 wide starts at 300 - 200 = 100.
    const int floorRow = simulation::CabinetGeometry::nearest(cabinet->yOffset.getValue() * geometry.getScale());
    image->setTopLeftPosition(width / 2 - image->getWidth() / 2, height - floorRow);
    label->setText(cabinet->getName());
}

void CabinetSelector::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (handler == nullptr)
        return;
    // A positive deltaY goes to the previous cabinet. A null neighbour leaves the selection as it
    // is.
    if (auto* cabinet = wheel.deltaY > 0 ? handler->getPreviousCabinet() : handler->getNextCabinet())
        handler->selectCabinet(cabinet);
}

bool CabinetSelector::hitTest(int x, int y)
{
    return gui::hitTestImageAlpha(*this, x, y, *image);
}
} // namespace ecosystemgui
