/*
 * Keeps a microphone stand on the floor zone in step with its distance and center parameters, in
 * both directions. A drag passes through MicConstrainer to onMove(), which converts the point to
 * values, places the stand on them and writes the parameters. Changes from elsewhere arrive
 * through observers and end in placeFromParameters(). The dragging flag separates the two paths,
 * and updateSide() decides whether the stand can be dragged or waits behind the cabinet. Cabinet
 * and zone changes adjust the stand's pole or mirroring before placing it again.
 */
#include "ecosystemgui/simulation/MicPlacement.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/simulation/CabinetGeometry.h"
#include "ecosystemgui/simulation/MicStandComponent.h"
#include "model/NumericalParameter.h"

#include <cmath>

namespace ecosystemgui::simulation
{
std::optional<juce::Point<int>> MicPlacement::ZoneMapping::toPoint(int distance, int center) const
{
    // Both divisions below need a range of more than one value. The distance range matters only
    // while enabled, as a waiting stand ignores the distance.
    if (zone == nullptr || centreMaximum == centreMinimum || (enabled && distanceMaximum == distanceMinimum))
        return std::nullopt;
    const auto o = zone->origin;
    const double top = zone->getTop(), bottom = zone->getBottom();
    const double c = (center - centreMinimum) / (double) (centreMaximum - centreMinimum);
    // A waiting stand keeps its place across the zone: with origin (600, 500), top 200 and center
    // 50 of 0 to 100, it stands at (700, 450).
    if (!enabled)
        return juce::Point<int>(o.x + CabinetGeometry::nearest(top * c), o.y - hiddenRowAbove);
    // The row's width runs linearly from top to bottom. With origin (600, 500), top 200, bottom
    // 300, height 100 and both values at 50 of 0 to 100, the row is 250 wide and the point is
    // (725, 550).
    const double t = (distance - distanceMinimum) / (double) (distanceMaximum - distanceMinimum);
    return juce::Point<int>(o.x + CabinetGeometry::nearest((top + (bottom - top) * t) * c),
                            o.y + CabinetGeometry::nearest(zone->height * t));
}

std::optional<std::pair<int, int>> MicPlacement::ZoneMapping::toValues(juce::Point<int> point) const
{
    if (zone == nullptr || zone->height == 0)
        return std::nullopt;
    const auto o = zone->origin;
    const double top = zone->getTop(), bottom = zone->getBottom();
    // The inverse of toPoint(): (725, 550) in the same zone gives t = 0.5 and a row width of 250,
    // hence distance 50 and center 125 * 100 / 250 = 50. Absolute values make it work on either
    // side of the origin.
    const double t = (point.y - o.y) / (double) zone->height;
    const double rowWidth = std::abs(top + (bottom - top) * t);
    if (rowWidth == 0.0)
        return std::nullopt;
    const int d = distanceMinimum + CabinetGeometry::nearest((distanceMaximum - distanceMinimum) * t);
    const int c = centreMinimum + CabinetGeometry::nearest(std::abs(o.x - point.x) *
                                                           (double) (centreMaximum - centreMinimum) / rowWidth);
    return std::make_pair(d, c);
}

void MicPlacement::MicConstrainer::operator()(juce::Point<int>& point) const
{
    if (zone == nullptr)
        return;
    const auto o = zone->origin;
    // The row is clamped first, because the width allowed for x depends on it.
    point.y = juce::jlimit(o.y, o.y + juce::jmax(0, zone->height), point.y);
    const double top = zone->getTop(), bottom = zone->getBottom();
    const double along = zone->height > 0 ? (point.y - o.y) / (double) zone->height : 0.0;
    const int edge = CabinetGeometry::nearest(o.x + top + (bottom - top) * along);
    // The edge may lie left or right of the origin, and jlimit needs its lower limit first: origin
    // 600 and edge 350 allow 350 to 600.
    point.x = juce::jlimit(juce::jmin(o.x, edge), juce::jmax(o.x, edge), point.x);
}

namespace
{
int withinParameterRange(const model::NumericalParameter<int>* parameter, int value)
{
    if (parameter == nullptr)
        return value;
    // The limits are sorted because jlimit requires a lower limit not above the upper one,
    // whichever way round the parameter gives them.
    return juce::jlimit(juce::jmin(parameter->getMin(), parameter->getMax()),
                        juce::jmax(parameter->getMin(), parameter->getMax()), value);
}
} // namespace

MicPlacement::MicPlacement(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& resourceFolder,
                           CabinetHandler* handler_, MicZoneDefinition& zone_)
    : gui::ParameterSetComponent(microphoneSet, resourceFolder), handler(handler_), index(microphoneIndex),
      position(getIntParameter("position")), distance(getIntParameter("distance")), center(getIntParameter("center")),
      zone(zone_)
{
    mapping.enabled = true;
    mapping.zone = &zone;
    // Without a parameter its range stays 0 to 0, which toPoint() answers with no point, so the
    // stand is not moved.
    if (distance != nullptr)
    {
        mapping.distanceMinimum = distance->getMin();
        mapping.distanceMaximum = distance->getMax();
    }
    if (center != nullptr)
    {
        mapping.centreMinimum = center->getMin();
        mapping.centreMaximum = center->getMax();
    }

    using ValueObserver = common::ObserverFunction<model::ParameterValueChangedEvent>;
    if (position != nullptr)
        positionObserver = std::make_unique<ValueObserver>(*position, [this](const auto&) { updateSide(); });
    if (distance != nullptr)
        distanceObserver = std::make_unique<ValueObserver>(*distance,
                                                           [this](const auto&)
                                                           {
                                                               // During a drag onMove() has already placed the
                                                               // stand. When it writes the distance, center still
                                                               // holds its old value, so placing from the
                                                               // parameters here would make the stand jump.
                                                               if (!dragging)
                                                                   placeFromParameters();
                                                               repaint();
                                                           });
    if (center != nullptr)
        centerObserver = std::make_unique<ValueObserver>(*center,
                                                         [this](const auto&)
                                                         {
                                                             if (!dragging)
                                                                 placeFromParameters();
                                                             // Runs during a drag as well, because the angle of a
                                                             // type 1 microphone follows center.
                                                             updateMicrophone();
                                                             repaint();
                                                         });
    if (handler != nullptr)
    {
        microphoneObserver = std::make_unique<common::ObserverFunction<CabinetHandler::MicrophoneChangedEvent>>(
            handler->getMicrophoneChangedSubject(),
            [this](const auto& event)
            {
                if (event.index == index)
                    updateMicrophone();
            });
        cabinetObserver = std::make_unique<common::ObserverFunction<CabinetHandler::CabinetChangedEvent>>(
            handler->getCabinetChangedSubject(), [this](const auto&) { onCabinetChanged(); });
    }

    // The stand must exist before the draggable, which is given a reference to it.
    stand = std::make_unique<MicStandComponent>(microphoneSet, resourceFolder);
    draggable = std::make_unique<gui::DraggableComponent>(
        *stand, juce::Point<int>(hotSpotX, hotSpotY), MicConstrainer{&zone},
        [this](juce::Point<int> point) { onMove(point); },
        [this]
        {
            if (getComponentEffect() != nullptr)
                setComponentEffect(nullptr);
            repaint();
        });
    addAndMakeVisible(*draggable);

    setBounds(0, 0, width, height);
    placeFromParameters();
    zone.addObserver(this);
    updateMicrophone();
}

// Defined here, where the stand's type is complete, as its unique_ptr requires. Members are
// destroyed in reverse order, so the observers end before the draggable and the stand that their
// callbacks use.
MicPlacement::~MicPlacement() = default;

juce::Point<int> MicPlacement::getHotSpot() const
{
    return draggable->getPosition() + draggable->getAnchorPosition();
}

void MicPlacement::place(int newDistance, int newCenter)
{
    const auto point =
        mapping.toPoint(withinParameterRange(distance, newDistance), withinParameterRange(center, newCenter));
    // With no point for these values, the stand stays where it is.
    if (point.has_value())
        draggable->updateBounds(*point);
}

void MicPlacement::placeFromParameters()
{
    place(distance != nullptr ? distance->getValue() : mapping.distanceMinimum,
          center != nullptr ? center->getValue() : mapping.centreMinimum);
}

void MicPlacement::onMove(juce::Point<int> point)
{
    const auto values = mapping.toValues(point);
    if (!values.has_value())
        return;
    const int newDistance = withinParameterRange(distance, values->first);
    const int newCenter = withinParameterRange(center, values->second);
    toFront(false);
    // Placing from the rounded and clamped values, not from the raw point, makes the stand snap to
    // positions the integer parameters can hold.
    place(newDistance, newCenter);
    // Set before the two writes below and restored on leaving the scope, so that the parameter
    // observers do not place the stand in between.
    const juce::ScopedValueSetter<bool> flag(dragging, true);
    if (distance != nullptr)
        distance->setValue(newDistance);
    if (center != nullptr)
        center->setValue(newCenter);
}

void MicPlacement::setViewPoint(int viewPoint)
{
    back = viewPoint != 0;
    updateSide();
}

void MicPlacement::updateSide()
{
    // A missing position parameter counts as 1, the front. Position 1 is in view from the front
    // and 0 from the rear.
    const int value = position != nullptr ? position->getValue() : 1;
    onViewedSide = (!back && value == 1) || (back && value == 0);
    if (onViewedSide)
        toFront(false);
    else
        toBack();
    draggable->setDraggingEnabled(onViewedSide);
    // Must be set before placing: it selects between the floor position and the waiting row in
    // toPoint().
    mapping.enabled = onViewedSide;
    placeFromParameters();
    repaint();
}

void MicPlacement::updateMicrophone()
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    const auto* microphone = handler->getMicrophone(index);
    const int type = microphone != nullptr ? microphone->getType().value : 0;
    int angle = 0;
    // Scales center to at most 45 degrees when the range starts at 0 or above, in integer
    // arithmetic: 50 of 100 gives 2250 / 100 = 22. The test for 0 guards the division.
    if (type == 1 && center != nullptr && center->getMax() != 0)
        angle = withinParameterRange(center, center->getValue()) * 45 / center->getMax();
    stand->setMicrophone(type, angle);
}

void MicPlacement::onCabinetChanged()
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    updateMicrophone();
    // The side is taken from the microphone's own position, not from the view, so a stand out of
    // view also gets the speaker height of its side.
    const CabinetGeometry geometry(*handler, *handler->getCurrentCabinet(),
                                   position == nullptr || position->getValue() != 1);
    if (!geometry.isUsable())
        return;
    stand->setPoleHeight(geometry.getSpeakerHeight());
    updateMirror();
    placeFromParameters();
    repaint();
}

void MicPlacement::updateMirror()
{
    // Flipping alone would put the stand at negative x; shifting by its width maps x to width - x,
    // back into its own area.
    if (zone.rightSide)
        stand->setTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated((float) stand->getWidth(), 0.0f));
    else
        stand->setTransform({});
}

void MicPlacement::observe(const MicZoneDefinitionChangedEvent&)
{
    // A zone change can swap sides as well as move or resize the zone, so mirroring is renewed
    // before the stand is placed.
    updateMirror();
    placeFromParameters();
    repaint();
}

bool MicPlacement::hitTest(int x, int y)
{
    // A cheap rectangle test comes first. The stand then judges the point in its own coordinates,
    // where getLocalPoint() also undoes the mirroring.
    if (!draggable->getBounds().contains(x, y))
        return false;
    return stand->hitTestPoint(stand->getLocalPoint(this, juce::Point<int>(x, y)));
}
} // namespace ecosystemgui::simulation
