#include "ecosystemgui/CabinetSelector.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetPictures.h"
#include "gui/BackgroundImage.h"
#include "gui/MouseOverLabel.h"
#include "gui/Theme.h"

#include <cmath>

namespace ecosystemgui
{
namespace
{
// The nominal canvas of cabinet pictures, in picture pixels.
constexpr int canvasWidth = 341;
constexpr int canvasHeight = 360;
// The largest picture side drawn; larger measurements are taken as broken.
constexpr double maximumSide = 4096.0;
} // namespace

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
    const int heightInCm = cabinet->heightInCm.getValue();
    const int heightInPx = cabinet->heightInPx.getValue();
    if (heightInCm <= 0 || heightInPx <= 0)
        return;
    const double scale = (double) heightInCm / (double) heightInPx * 4.0;
    const double scaledWidth = std::round(canvasWidth * scale), scaledHeight = std::round(canvasHeight * scale);
    const double floorRow = std::round(cabinet->yOffset.getValue() * scale);
    if (scaledWidth > maximumSide || scaledHeight > maximumSide || std::abs(floorRow) > maximumSide)
        return;
    // A picture that cannot be read shows as none, under the cabinet's name.
    image->setImage(
        loadScaledCabinetPicture(*handler, *cabinet, ecosystem::FrontImage, (int) scaledWidth, (int) scaledHeight),
        true);
    image->setTopLeftPosition(width / 2 - image->getWidth() / 2, height - (int) floorRow);
    label->setText(cabinet->getName());
}

void CabinetSelector::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (handler == nullptr)
        return;
    if (auto* cabinet = wheel.deltaY > 0 ? handler->getPreviousCabinet() : handler->getNextCabinet())
        handler->selectCabinet(cabinet);
}

bool CabinetSelector::hitTest(int x, int y)
{
    return gui::hitTestImageAlpha(*this, x, y, *image);
}
} // namespace ecosystemgui
