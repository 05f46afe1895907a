#pragma once

#include "ecosystemgui/UserIRHandler.h"

#include "calvora/UserIRBankManager.h"
#include "common/Subject.h"
#include "model/ParameterValueChangedEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace calvoramodel
{
class Model;
}

namespace model
{
class Parameter;
class ParameterSet;
} // namespace model

namespace remote
{
class UnitSession;

// The user-IR handler of one connected unit: what each of the unit's two speaker slots plays
// (an IR of one of its banks, or a file of the computer previewed on one slot while the other
// is disabled), the unit commands that change it, stepping, and the waveforms the views draw,
// those read from the unit kept in a cache per (bank, slot) until that bank changes.
//
// It reads the unit model's "user-ir-handler/wave0" (wave1), "wave0-bank" (wave1-bank: the bank
// position, 0 to 3 for the banks 1 to 4, 4 for none; any other value counts as none),
// "speaker_filename0" (1), "mode" (2: user-IR mode), "speaker_mode" and
// "options/ir-manager/latency". Previews and read-backs run in the session's execution contexts;
// their failure boxes open above the dialog parent. Made and held by the unit session after its
// model is complete; message thread only.
class CalvoraUserIRHandler : public ecosystemgui::UserIRHandler
{
public:
    static constexpr int noPreview = 2;
    static constexpr int noBankPosition = 4;
    static constexpr const char* disabledName = "Disabled (Preview mode)";
    static constexpr const char* previewScope = "AudioComponents/ComputerPreview";
    static constexpr const char* retrievalScope = "Dialogs/RetrieveIRFromCalvora";
    // The layout of a previewed file's waveform: 1,792 samples.
    static constexpr int previewWaveformLayout = 1;

    explicit CalvoraUserIRHandler(UnitSession& session);
    ~CalvoraUserIRHandler() override;
    CalvoraUserIRHandler(const CalvoraUserIRHandler&) = delete;
    CalvoraUserIRHandler& operator=(const CalvoraUserIRHandler&) = delete;

    ecosystemgui::UserIRSelection getSelection(int slot) override;
    void select(int slot, const ecosystemgui::UserIRSelection& selection) override;
    void requestWaveform(int slot) override;
    void selectNext(int slot) override;
    void selectPrevious(int slot) override;
    // The service "ecosystem::UserIRLibrary", looked up at every call; an empty library while
    // none is registered.
    ecosystem::UserIRLibrary& getLibrary() override;
    std::vector<ecosystemgui::UserIRSelection> getUnitSelections() override;
    common::Subject<UserIRChangedEvent>& getUserIRChangedSubject() override { return changedSubject; }
    common::Subject<IRWaveformReceivedEvent>& getWaveformReceivedSubject() override { return waveformSubject; }

    // Previews the library entry on the slot.
    void selectFile(int slot, const juce::File& entry);
    // The component above which the handler's boxes and progress windows open (may be null).
    void setDialogParent(juce::Component* parent) { dialogParent = parent; }
    juce::Component* getDialogParent() const { return dialogParent.getComponent(); }

    // 0 or 1 while a file is previewed on that slot, -1 otherwise.
    int getPreviewSlot() const { return previewSlot == noPreview ? -1 : previewSlot; }
    // The other slot while a preview runs, -1 otherwise.
    int getDisabledSlot() const { return previewSlot == noPreview ? -1 : 1 - previewSlot; }
    bool isPreviewSlot(int slot) const { return slot == getPreviewSlot(); }
    bool isDisabledSlot(int slot) const { return slot == getDisabledSlot(); }
    // The slot's wave parameter; 0 without one.
    int getSelectedSlotNumber(int slot) const;
    // The bank (1 to 4) of the slot; 0 when it has none.
    int getBankNumber(int slot) const;
    bool isUserIRMode() const { return userIRMode; }
    // Whether the waveform of the bank slot was read from the unit and is kept.
    bool isCached(int bank, int slotNumber) const;

    UnitSession& getSession() const { return session; }

private:
    void attach(const juce::String& path, common::Observer<model::ParameterValueChangedEvent>& observer);
    int intValue(const juce::String& path, int fallback) const;
    model::Parameter* parameter(const juce::String& path) const;
    // The slot's bank parameter as a position 0 to 4 (4: none).
    int getBankPosition(int slot) const;
    const std::vector<calvora::protocol::UserIREntry>* bankEntries(int bank) const;
    juce::String slotNameFromFilename(int slot) const;
    int latency() const;
    void publishChanged();
    void publishWaveform(int slot, std::vector<int> samples, int status);
    void requestPreviewWaveform();
    void retrieve(int slot, int bank, int slotNumber);
    void startRetrieval(int slot, int bank, int slotNumber);
    void step(int slot, bool forward);

    void onSlotParameterChanged();
    void onFilenameChanged(const model::ParameterValueChangedEvent& event);
    void onModeChanged();
    void onSpeakerModeChanged();
    void onBankChanged(const calvora::UserIRBankManager::UserIRBankChangedEvent& event);

    UnitSession& session;
    calvoramodel::Model* unitModel = nullptr;
    model::ParameterSet* root = nullptr;
    calvora::UserIRBankManager* bankManager = nullptr;

    int previewSlot = noPreview;
    std::map<int, std::map<int, std::vector<int>>> cache;
    juce::String previewName;
    juce::String slotNames[2];
    juce::String previewPath;
    const juce::File* previewSource = nullptr;

    common::Subject<UserIRChangedEvent> changedSubject;
    common::Subject<IRWaveformReceivedEvent> waveformSubject;
    common::ObserverFunction<model::ParameterValueChangedEvent> slotObserver;
    common::ObserverFunction<model::ParameterValueChangedEvent> filenameObserver;
    common::ObserverFunction<model::ParameterValueChangedEvent> speakerModeObserver;
    common::ObserverFunction<model::ParameterValueChangedEvent> modeObserver;
    common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent> bankObserver;

    juce::Component::SafePointer<juce::Component> dialogParent;
    bool userIRMode = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(CalvoraUserIRHandler)
};
} // namespace remote
