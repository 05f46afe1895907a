#include "ArcadeComponent.h"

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
    auto* roomParameter = modepage::findIntParameter(*this, "arcade/room");
    addRoom(roomParameter != nullptr ? new remote::RoomComponent(*roomParameter) : nullptr);
    addNavigationBar(navigation);
    addFlightCase(new remote::ArcadeMainFlightCase(session));
    auto* content = getContent();
    const int middle = content->getWidth() / 2;

    if (auto* arcade = modepage::findParameterSet(*this, "arcade"))
    {
        roomSelector = content->createChild<gui::RoomSelector>(arcade);
        roomSelector->setCentrePosition(middle, roomSelectorCentreY);
    }

    // The cabinet choice stands on the line y = 1181, centred on the middle.
    cabinetChoiceArea = {middle - (cabinetChoiceWidth - 1) / 2, cabinetChoiceBottom - cabinetChoiceHeight,
                         cabinetChoiceWidth, cabinetChoiceHeight};
    previousCabinet = content->createChild<gui::Button>(getResourcePath("nav_left.png"), false);
    const int cabinetArrowY = cabinetChoiceArea.getBottom() - previousCabinet->getHeight() / 2 - cabinetArrowRise;
    previousCabinet->setTopLeftPosition(cabinetChoiceArea.getX(), cabinetArrowY);
    previousCabinet->onClick = [this] { stepCabinet(false); };
    nextCabinet = content->createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    nextCabinet->setTopLeftPosition(cabinetChoiceArea.getRight() - previousCabinet->getWidth(), cabinetArrowY);
    nextCabinet->onClick = [this] { stepCabinet(true); };

    previousMicrophone = content->createChild<gui::Button>(getResourcePath("nav_left.png"), false);
    previousMicrophone->setTopLeftPosition(middle - microphoneArrowSpread, microphoneArrowY);
    previousMicrophone->onClick = [this] { stepMicrophone(false); };
    nextMicrophone = content->createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    nextMicrophone->setTopLeftPosition(middle + microphoneArrowSpread - previousMicrophone->getWidth(),
                                       microphoneArrowY);
    nextMicrophone->onClick = [this] { stepMicrophone(true); };
    finish();
}

ArcadeComponent::~ArcadeComponent() = default;

void ArcadeComponent::stepCabinet(bool forward)
{
    if (cabinetHandler == nullptr)
        return;
    auto* cabinet = forward ? cabinetHandler->getNextCabinet() : cabinetHandler->getPreviousCabinet();
    if (cabinet != nullptr)
        cabinetHandler->selectCabinet(cabinet);
}

void ArcadeComponent::stepMicrophone(bool forward)
{
    if (cabinetHandler == nullptr || !cabinetHandler->hasCurrentCabinet())
        return;
    const auto* microphone = forward ? cabinetHandler->getNextMicrophone(microphoneIndex)
                                     : cabinetHandler->getPreviousMicrophone(microphoneIndex);
    if (microphone != nullptr)
        cabinetHandler->setMicrophone(microphone, microphoneIndex);
}
} // namespace vq
