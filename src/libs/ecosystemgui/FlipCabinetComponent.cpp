/*
 * Keeps a small front and back view of the handler's current cabinet up to date. The constructor
 * makes the children once; update, run at its end and again on each cabinet-changed event, works
 * out size, pictures and positions afresh from the handler's state. Without a cabinet, update
 * still sets the size but then hides the component and returns before it touches the pictures.
 */
#include "ecosystemgui/FlipCabinetComponent.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetPictureCache.h"
#include "ecosystemgui/TranslucentOverlay.h"
#include "gui/BackgroundImage.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
namespace
{
juce::Label* makeSideLabel(gui::CompositeComponent& owner, const juce::String& text)
{
    auto* label = owner.createChild<juce::Label>(juce::String(), text);
    label->setFont(gui::Theme::getInstance().getFont().withHeight(24.0f));
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    label->setInterceptsMouseClicks(false, false);
    // Sets the 2:1 shape that fitSideLabel keeps when it scales the box to a picture's width.
    label->setSize(30, 15);
    return label;
}

// Fits the label's box into the area, aspect kept, on the left and centred vertically.
void fitSideLabel(juce::Label& label, juce::Rectangle<int> area)
{
    // Scales up as well as down: a 30 x 15 box in an 85 x 90 area grows by 85 / 30 to 85 x 42.5,
    // which is then rounded to whole pixels.
    const auto fitted = juce::RectanglePlacement(juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
                            .appliedTo(label.getBounds().toFloat(), area.toFloat());
    label.setBounds(fitted.toNearestInt());
}
} // namespace

FlipCabinetComponent::FlipCabinetComponent(model::ParameterSet* set, const juce::String& folder,
                                           CabinetHandler* cabinetHandler)
    : gui::ParameterSetComponent(set, folder), handler(cabinetHandler)
{
    // May be null; no switch is made then, and the two pictures stand side by side without a gap.
    viewPoint = getIntParameter("view-point");
    if (handler != nullptr)
        handler->getCabinetChangedSubject().addObserver(this);

    front = createChild<gui::BackgroundImage>(juce::String());
    front->setSize(pictureWidth, pictureHeight);
    frontLabel = makeSideLabel(*this, "Front");
    back = createChild<gui::BackgroundImage>(juce::String());
    back->setSize(pictureWidth, pictureHeight);
    backLabel = makeSideLabel(*this, "Back");
    if (viewPoint != nullptr)
        viewSwitch = createChild<gui::IntParameterMultiStateKnob>(
            *viewPoint, folder, juce::StringArray{"horizontal_switch_left.png", "horizontal_switch_right.png"});
    resizeToFitChildren();
    update();
}

FlipCabinetComponent::~FlipCabinetComponent() = default;

void FlipCabinetComponent::observe(const CabinetHandler::CabinetChangedEvent&)
{
    update();
}

void FlipCabinetComponent::update()
{
    const int oldHeight = getHeight();
    const int oldTop = getY();
    const int c = front->getHeight();
    const int switchWidth = viewSwitch != nullptr ? viewSwitch->getWidth() : 0;
    const int newHeight = c + 60;
    // Holds the bottom edge: pictures 90 high give a new height of 150, so a component with its
    // top at 300 and a height of 200 moves to a top of 350.
    setBounds(getX(), oldTop + oldHeight - newHeight, front->getWidth() + switchWidth + back->getWidth(), newHeight);
    if (viewSwitch != nullptr)
        viewSwitch->setCentrePosition(getLocalBounds().getCentre());

    const ecosystem::Cabinet* cabinet =
        handler != nullptr && handler->hasCurrentCabinet() ? handler->getCurrentCabinet() : nullptr;
    if (cabinet == nullptr)
    {
        setVisible(false);
        repaint();
        return;
    }
    auto& pictures = CabinetPictureCache::getInstance();
    front->setImage(
        pictures.getScaledPicture(*handler, *cabinet, ecosystem::FrontImage, front->getWidth(), front->getHeight()),
        false);
    back->setImage(
        pictures.getScaledPicture(*handler, *cabinet, ecosystem::BackImage, back->getWidth(), back->getHeight()),
        false);

    // The offset is scaled down like the canvas, and a larger one lifts both pictures: 80 gives 90
    // - 20 + 10 = 80.
    const int y = c - cabinet->yOffset.getValue() / scaleDivisor + 10;
    front->setTopLeftPosition(0, y);
    back->setTopLeftPosition(getWidth() - back->getWidth(), y);
    // The label areas start at c - 15 whatever the cabinet's offset is, so the labels stay at one
    // height while the pictures move.
    fitSideLabel(*frontLabel, {front->getX(), c - 15, front->getWidth(), front->getHeight()});
    fitSideLabel(*backLabel, {back->getX(), c - 15, back->getWidth(), back->getHeight()});
    setVisible(true);
    repaint();
}

void FlipCabinetComponent::paint(juce::Graphics& g)
{
    paintTranslucentOverlay(g, getLocalBounds().toFloat(), 5.0f);
}
} // namespace ecosystemgui
