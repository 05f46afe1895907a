#pragma once

#include "remote/CabinetFilterSettings.h"

#include "calvora/CabinetBankChangedEvent.h"
#include "common/Subject.h"
#include "common/UserMessageScope.h"
#include "ecosystemgui/CabinetHandler.h"
#include "model/ParameterValueChangedEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace calvora
{
class Calvora;
}
namespace calvoramodel
{
class Model;
}
namespace ecosystem
{
class CabinetURIProvider;
class DefaultCabinetLibrary;
} // namespace ecosystem
namespace model
{
class Command;
template <typename T> class NumericalParameter;
} // namespace model

namespace remote
{
class UnitSession;

// The cabinet views' access to one connected unit's speaker simulation. It keeps the current
// cabinet and the two current microphones in step with the unit model's parameters
// ("cabinet-handler/speaker", "mic-0", "mic-1", "mic-0-position", "speaker_mode") and the
// unit's cabinet list, and turns a choice made in the views into the right action: a cabinet
// stored on the unit is selected there, one of the computer or the store is previewed (one
// microphone pair sent to the unit, undone with a warning when it fails), and a computer
// cabinet can be uploaded into the unit's first free slot. It owns the background filtering of
// the library through its filter settings.
//
// The unit plays the cabinet of the slot number in "cabinet-handler/speaker" (the selection
// writes the slot number there), so the current cabinet is the list entry with that slot.
//
// While a preview command exists the lock is held, so the unit's echoes of the previewed
// speaker slot and mode do not replace the previewed cabinet; the command gives it back when
// it is destroyed, however it ended.
//
// The unit model is read through the session at each use, so a handler outliving its model
// reads nothing freed. Message thread only.
class CabinetHandler : public ecosystemgui::CabinetHandler
{
public:
    // How long an upload's transfer, end of batch and list query may each take.
    static constexpr int uploadTimeoutMs = 80000;
    // How long getFilteredCabinets waits for a running filtering pass.
    static constexpr int filteredCabinetsWaitMs = 5000;
    // The texts of the three operations.
    static constexpr const char* computerPreviewScope = "AudioComponents/ComputerPreview";
    static constexpr const char* storePreviewScope = "AudioComponents/StorePreview";
    static constexpr const char* uploadScope = "AudioComponents/Upload";

    CabinetHandler(UnitSession& session, ecosystem::DefaultCabinetLibrary& library);
    ~CabinetHandler() override;
    CabinetHandler(const CabinetHandler&) = delete;
    CabinetHandler& operator=(const CabinetHandler&) = delete;

    ecosystem::Cabinet* getCurrentCabinet() override { return current; }
    ecosystem::Cabinet* getNextCabinet() override;
    ecosystem::Cabinet* getPreviousCabinet() override;
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) override;
    void selectCabinetById(int id) override;
    void selectCabinet(ecosystem::Cabinet* cabinet) override;
    bool hasCurrentCabinet() override { return current != nullptr; }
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

    // Selects the cabinet keeping the microphone indices the unit model holds (after a preset
    // file was loaded, whose microphones are already in the model).
    void selectKeepingMicrophones(ecosystem::Cabinet* cabinet);
    // Back to the unit's own cabinets ("speaker_mode" 0), unless a preview holds the lock.
    void resetSpeakerMode();

    // The component above which the handler's boxes and progress windows open; none once that
    // component is gone.
    void setDialogParent(juce::Component* parent) { dialogParent = parent; }
    juce::Component* getDialogParent() const { return dialogParent.getComponent(); }

    // Whether a preview command holds the lock now.
    bool isLocked() const { return *lock; }
    CabinetFilterSettings& getFilterSettings() { return filterSettings; }
    UnitSession& getSession() const { return session; }
    ecosystem::DefaultCabinetLibrary& getLibrary() const { return library; }

private:
    using Indices = std::array<int, 2>;

    calvoramodel::Model* unitModel() const;
    calvora::Calvora* unit() const;
    model::NumericalParameter<int>* intParameter(const char* path) const;
    int parameterValue(const char* path) const;
    void observeParameter(const char* path, common::Observer<model::ParameterValueChangedEvent>& observer);

    // The library's cabinet of the unit's list entry with the slot number; null when the unit
    // lists no such slot or the library has no cabinet of that name.
    ecosystem::Cabinet* unitCabinetInSlot(int slot) const;

    void setCurrent(ecosystem::Cabinet* cabinet);
    // Makes the microphone current for the index, announcing a change.
    void setCurrentMicrophone(int index, const ecosystem::Microphone* microphone);
    void selectWithMicrophones(ecosystem::Cabinet* cabinet, Indices indices);
    void selectOnUnit(ecosystem::Cabinet& cabinet, Indices indices);
    void preview(ecosystem::Cabinet& cabinet, int microphone, ecosystem::Cabinet* previous);
    void previewDone(const model::Command& command, const common::UserMessageScope& scope,
                     const juce::String& previousName);
    void upload(ecosystem::Cabinet& cabinet, Indices indices);
    void uploadDone(const model::Command& command, Indices indices);

    void speakerChanged();
    void speakerModeChanged();
    void microphoneParameterChanged(int index);
    void positionChanged();
    void cabinetListChanged();

    ecosystem::Cabinet* current = nullptr;
    UnitSession& session;
    ecosystem::DefaultCabinetLibrary& library;
    const ecosystem::CabinetURIProvider* uriProvider = nullptr;
    common::Subject<CabinetChangedEvent> cabinetChanged;
    common::Subject<MicrophoneChangedEvent> microphoneChanged;
    common::Subject<CabinetFilterChanged> filterChanged;
    common::ObserverFunction<model::ParameterValueChangedEvent> speakerObserver;
    common::ObserverFunction<model::ParameterValueChangedEvent> positionObserver;
    std::array<std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>>, 2> microphoneObservers;
    std::array<const ecosystem::Microphone*, 2> microphones{};
    juce::Component::SafePointer<juce::Component> dialogParent;
    CabinetFilterSettings filterSettings;
    common::ObserverFunction<calvora::CabinetBankChangedEvent> cabinetListObserver;
    common::ObserverFunction<model::ParameterValueChangedEvent> speakerModeObserver;
    // Shared with the preview commands' guards, which may outlive the handler.
    std::shared_ptr<bool> lock = std::make_shared<bool>(false);
    // Completion handlers of launched operations hold a weak copy: one that ends after the
    // handler is gone does nothing.
    std::shared_ptr<CabinetHandler*> self = std::make_shared<CabinetHandler*>(this);
};
} // namespace remote
