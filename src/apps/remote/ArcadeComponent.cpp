/*
 * Lays out the arcade page once, in the constructor, and turns arrow clicks into steps through
 * cabinets and microphones. The arrows do not touch the selectors: they ask cabinetHandler for a
 * neighbour and hand it back to the handler, which both selectors were also given. Positions are
 * worked out from the content's width and from the sizes of children already made, so the order of
 * creation matters.
 */
#include "ArcadeComponent.h"

#include "ecosystemgui/CabinetSelector.h"
#include "ecosystemgui/MicSelector.h"
#include "gui/Button.h"
#include "gui/RoomSelector.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace vq
{
ArcadeComponent::ArcadeComponent(remote::UnitSession& s, const TabNavigation& navigation) : ModePage(s, resourceFolder)
{
    // Without the room parameter addRoom is still called, with null, and the rest of the page is
    // built as usual.
    auto* roomParameter = modepage::findIntParameter(*this, "arcade/room");
    addRoom(roomParameter != nullptr ? new remote::RoomComponent(*roomParameter) : nullptr);
    addNavigationBar(navigation);
    addFlightCase(new remote::ArcadeMainFlightCase(session));
    auto* content = getContent();
    const int middle = content->getWidth() / 2;

    // Without the arcade parameter set no selector is made and roomSelector stays null, so users
    // of getRoomSelector must allow for that.
    if (auto* arcade = modepage::findParameterSet(*this, "arcade"))
    {
        roomSelector = content->createChild<gui::RoomSelector>(arcade);
        roomSelector->setCentrePosition(middle, roomSelectorCentreY);
    }

    // The cabinet choice stands on the line y = 1181, centred on the middle, its arrows at its
    // edges 80 pixels above its bottom.
    cabinetSelector = content->createChild<ecosystemgui::CabinetSelector>(getResourceFolder(), cabinetHandler);
    cabinetSelector->setTopLeftPosition(middle - (cabinetSelector->getWidth() - 1) / 2,
                                        cabinetChoiceBottom - cabinetSelector->getHeight());
    const auto choice = cabinetSelector->getBounds();
    previousCabinet = content->createChild<gui::Button>(getResourcePath("nav_left.png"), false);
    // Puts the arrow's centre 80 pixels above the choice's bottom, at y 1101. An arrow 40 high
    // would start at y 1081.
    const int cabinetArrowY = choice.getBottom() - previousCabinet->getHeight() / 2 - cabinetArrowRise;
    previousCabinet->setTopLeftPosition(choice.getX(), cabinetArrowY);
    previousCabinet->onClick = [this] { stepCabinet(false); };
    nextCabinet = content->createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    // The right edge meets the choice's edge only while both arrow pictures are equally wide, as
    // the left one's width is used.
    nextCabinet->setTopLeftPosition(choice.getRight() - previousCabinet->getWidth(), cabinetArrowY);
    nextCabinet->onClick = [this] { stepCabinet(true); };

    micSelector =
        createChild<ecosystemgui::MicSelector>(getResourcePath("arcade-vaz-and-mic"), microphoneIndex, cabinetHandler);
    gui::placeComponentRelative(*content, middle, microphoneChoiceY, *micSelector);
    previousMicrophone = content->createChild<gui::Button>(getResourcePath("nav_left.png"), false);
    previousMicrophone->setTopLeftPosition(middle - microphoneArrowSpread, microphoneArrowY);
    previousMicrophone->onClick = [this] { stepMicrophone(false); };
    nextMicrophone = content->createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    // The spread is measured to the outer edges: the left arrow starts 120 pixels before the
    // middle and this one ends 120 pixels after it.
    nextMicrophone->setTopLeftPosition(middle + microphoneArrowSpread - previousMicrophone->getWidth(),
                                       microphoneArrowY);
    nextMicrophone->onClick = [this] { stepMicrophone(true); };
    addStoreActions();
    finish();
}

ArcadeComponent::~ArcadeComponent() = default;

void ArcadeComponent::stepCabinet(bool forward)
{
    if (cabinetHandler == nullptr)
        return;
    // A null neighbour means there is nothing to step to, and the current choice stays.
    auto* cabinet = forward ? cabinetHandler->getNextCabinet() : cabinetHandler->getPreviousCabinet();
    if (cabinet != nullptr)
        cabinetHandler->selectCabinet(cabinet);
}

void ArcadeComponent::stepMicrophone(bool forward)
{
    // A microphone step is relative to the current cabinet, so the handler is asked for a
    // neighbour only when there is one.
    if (cabinetHandler == nullptr || !cabinetHandler->hasCurrentCabinet())
        return;
    const auto* microphone = forward ? cabinetHandler->getNextMicrophone(microphoneIndex)
                                     : cabinetHandler->getPreviousMicrophone(microphoneIndex);
    if (microphone != nullptr)
        cabinetHandler->setMicrophone(microphone, microphoneIndex);
}
} // namespace vq
