/*
 * Draws the selected cabinet and lets the wheel change the selection. Each cabinet change or
 * switch of side leads to update(), which takes size, position and picture from a CabinetGeometry
 * built for that one call. The component resizes itself to the scaled picture, so its bounds, the
 * name label and the hit test all follow the cabinet. The wheel only asks the handler for another
 * cabinet and does not touch the picture itself.
 */
#include "ecosystemgui/simulation/CabinetComponent.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/simulation/CabinetGeometry.h"
#include "gui/BackgroundImage.h"
#include "gui/MouseOverLabel.h"

namespace ecosystemgui::simulation
{
CabinetComponent::CabinetComponent(const juce::String& resourceFolder, CabinetHandler* handler_, int anchorX,
                                   int anchorY)
    : gui::ParameterSetComponent(nullptr, resourceFolder), handler(handler_), anchor(anchorX, anchorY)
{
    image = createChild<gui::BackgroundImage>(juce::String());
    label = createChild<gui::MouseOverLabel>(juce::String(), image);
    label->setFont(juce::Font(nameFontHeight, juce::Font::bold));
    label->getLabel().setColour(juce::Label::textColourId, juce::Colours::white);
    label->setBounds(getLocalBounds());
    label->getLabel().setVisible(false);
    if (handler != nullptr)
        handler->getCabinetChangedSubject().addObserver(this);
    update();
}

CabinetComponent::~CabinetComponent() = default;

void CabinetComponent::setBackView(int back)
{
    // Any value other than 0 is stored as 1, so getBackView() returns just 0 or 1.
    backView = back != 0 ? 1 : 0;
    update();
    repaint();
}

void CabinetComponent::observe(const CabinetHandler::CabinetChangedEvent&)
{
    update();
    repaint();
}

void CabinetComponent::update()
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    auto* cabinet = handler->getCurrentCabinet();
    const CabinetGeometry geometry(*handler, *cabinet, backView != 0);
    // Leaving before anything is set keeps picture, bounds and name together from the last usable
    // cabinet.
    if (!geometry.isUsable())
        return;
    image->setImage(geometry.getScaledImage(), true);
    image->setSize(geometry.getScaledWidth(), geometry.getScaledHeight());
    // The bounds must be set before the label's below, which are taken from the new local bounds.
    setBounds(juce::Rectangle<int>(geometry.getScaledWidth(), geometry.getScaledHeight())
                  .withPosition(geometry.getTopLeftFor(anchor)));
    label->setBounds(getLocalBounds());
    // The name flashes up on a change the user sees; set while the view is not on screen (at
    // construction, on another page) it would stay up until the pointer first passes over it.
    if (label->isShowing())
    {
        label->setText(cabinet->getName());
    }
    else
    {
        // Hidden, not merely transparent: its shadow would be drawn on every paint.
        label->getLabel().setText(cabinet->getName(), juce::dontSendNotification);
        label->getLabel().setVisible(false);
    }
}

void CabinetComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (handler == nullptr)
        return;
    auto* cabinet = wheel.deltaY > 0 ? handler->getPreviousCabinet() : handler->getNextCabinet();
    // When the handler has no cabinet in that direction, the selection stays.
    if (cabinet != nullptr)
        handler->selectCabinet(cabinet);
}

bool CabinetComponent::hitTest(int x, int y)
{
    // The test reads the picture's alpha, so clicks on transparent areas pass to what lies behind.
    return gui::hitTestImageAlpha(*this, x, y, *image);
}
} // namespace ecosystemgui::simulation
