#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include <memory>

namespace remote
{
class CabinetHandler;
class UnitSession;
} // namespace remote

namespace vq
{
// The cabinet handler of a unit session as the cabinet views see it, for views that live
// longer than one handler: every call goes to the handler the session holds at that moment
// (nothing happens, and nothing is answered, while it has none), and the handler's events
// reach the views through this object's own subjects. follow() takes the session's current
// handler; when it is another one, the views hear of a cabinet and both microphones changing.
// Message thread only.
class SessionCabinetHandler : public ecosystemgui::CabinetHandler
{
public:
    explicit SessionCabinetHandler(remote::UnitSession& session);
    ~SessionCabinetHandler() override;

    // Attaches to the session's handler when it changed; true when it did.
    bool follow();
    remote::CabinetHandler* getFollowed() const { return followed; }

    ecosystem::Cabinet* getCurrentCabinet() override;
    ecosystem::Cabinet* getNextCabinet() override;
    ecosystem::Cabinet* getPreviousCabinet() override;
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) override;
    void selectCabinetById(int id) override;
    void selectCabinet(ecosystem::Cabinet* cabinet) override;
    bool hasCurrentCabinet() override;
    bool moveCurrentCabinetTo(int location) override;
    common::URIInfo getImageURI(const ecosystem::Cabinet& cabinet, int imageKind) override;
    CabinetList getFilteredCabinets() override;
    int getMicrophoneCount() override { return 2; }
    const ecosystem::Microphone* getMicrophone(int index) override;
    const ecosystem::Microphone* getNextMicrophone(int index) override;
    const ecosystem::Microphone* getPreviousMicrophone(int index) override;
    void setMicrophone(const ecosystem::Microphone* microphone, int index) override;
    juce::StringArray getMicrophoneNames() override;
    common::Subject<CabinetChangedEvent>& getCabinetChangedSubject() override { return cabinetChanged; }
    common::Subject<MicrophoneChangedEvent>& getMicrophoneChangedSubject() override { return microphoneChanged; }
    common::Subject<CabinetFilterChanged>& getCabinetFilterChangedSubject() override { return filterChanged; }

private:
    remote::CabinetHandler* current() const;

    remote::UnitSession& session;
    remote::CabinetHandler* followed = nullptr;
    common::Subject<CabinetChangedEvent> cabinetChanged;
    common::Subject<MicrophoneChangedEvent> microphoneChanged;
    common::Subject<CabinetFilterChanged> filterChanged;
    std::unique_ptr<common::ObserverFunction<CabinetChangedEvent>> cabinetRelay;
    std::unique_ptr<common::ObserverFunction<MicrophoneChangedEvent>> microphoneRelay;
    std::unique_ptr<common::ObserverFunction<CabinetFilterChanged>> filterRelay;
};
} // namespace vq
