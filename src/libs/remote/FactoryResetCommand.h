#pragma once

#include "remote/FactoryResetData.h"
#include "remote/UnitOperationCommand.h"

#include "calvora/Calvora.h"
#include "common/AsyncURILoader.h"
#include "common/UserMessageScope.h"
#include "model/edition/Input.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace ecosystem
{
class Cabinet;
class CabinetLibrary;
} // namespace ecosystem

namespace remote
{
// Lets a command wait while the asynchronous loader downloads: started, it waits the interval
// and then ends, so the command looks again; every download delivered meanwhile advances the
// bar by one step. Message thread only.
class WaitForDownloadInput : public model::edition::Input, private juce::Timer
{
public:
    WaitForDownloadInput(int intervalMs, common::AsyncURILoader* loader, common::ProgressBar* bar,
                         Completion completion);
    ~WaitForDownloadInput() override;

    void start() override;

private:
    void timerCallback() override;

    const int intervalMs;
    common::ProgressBar* bar;
    std::unique_ptr<common::ObserverFunction<common::AsyncURILoaderEvent>> downloads;
};

// Brings a unit back to its factory content (a reset from the unit menu), or gives an empty unit
// that content when it is first connected (an installation). The content is the unit type's
// factory archive (FactoryResetData); callers offer either form only when getFactoryResetData
// gives a non-empty block.
//
// The reset asks first (twice from the menu; for an empty unit what to install), then extracts
// the archive into a temporary folder of its own, makes sure the factory cabinets are on the
// computer (waiting for the loader's downloads when the user agrees), deletes the unit's
// cabinets unless it holds the factory ones in order, empties its user-IR banks (reset form, on
// units with user IRs), sends the cabinets, clears and sends the presets, restores the setup,
// sets the current preset to 0, reads the preset names again and shows the end notice. A step
// that fails ends the reset failed with its text; what was written stays written. The
// temporary folder goes with the command, whatever the end.
//
// What each form restores is fixed by its constructor and, for an installation, by the answer:
// a reset restores setup, presets, cabinets and user-IR banks; an installation never touches
// the user-IR banks. The texts come from the scope ("Dialogs/FactoryReset") and "Words".
class FactoryResetCommand : public UnitOperationCommand
{
public:
    static constexpr int messageTimeoutMs = 10000;
    static constexpr int presetNamesTimeoutMs = 20000;
    static constexpr int userIRDeleteTimeoutMs = 30000;
    static constexpr int cabinetSendTimeoutMs = 30000; // per cabinet
    static constexpr int downloadPollMs = 500;

    // The unit's factory archive; an empty block for a unit type without one.
    static juce::MemoryBlock getFactoryResetData(const calvora::Calvora& unit);

    // A reset: every kind of content restored.
    FactoryResetCommand(juce::MemoryBlock factoryData, common::UserMessageScope scope);
    // An installation on an empty unit (installMode non-zero): the user-IR banks are left alone.
    FactoryResetCommand(juce::MemoryBlock factoryData, common::UserMessageScope scope, int installMode);
    ~FactoryResetCommand() override;

    bool supersedes(const model::Command&) const override { return false; }

    // Where the factory cabinets are looked for (the unit session's library); without one every
    // factory cabinet counts as missing. Set before the command runs.
    void setCabinetLibrary(const ecosystem::CabinetLibrary* library) { cabinetLibrary = library; }
    // The loader whose pending downloads may still bring missing cabinets; without one set, the
    // service "common::AsyncURILoader".
    void setURILoader(common::AsyncURILoader* loader) { uriLoader = loader; }

    const juce::MemoryBlock& getFactoryData() const { return factoryData; }
    const common::UserMessageScope& getScope() const { return scope; }
    // The notice and errors are shown in boxes (true in both forms).
    bool reportsThroughDialogs() const { return reportThroughDialogs; }
    bool resetsUserIRBanks() const { return resetUserIRBanks; }
    bool resetsPresets() const { return resetPresets; }
    bool resetsCabinets() const { return resetCabinets; }
    int getInstallMode() const { return installMode; }
    bool isInstallation() const { return installMode != 0; }
    // The scope's id of the end-of-run notice.
    juce::String getDoneTextId() const { return isInstallation() ? "InstallDone" : "ResetDone"; }
    // The title of the boxes, chosen at start.
    const juce::String& getTitle() const { return title; }
    // The extraction folder while the command lives (empty before the extraction).
    juce::File getExtractionFolder() const;

protected:
    Status start() override;

private:
    Status askInstallation();
    Status extractFactoryData();
    Status checkCabinets();
    Status downloadCabinets();
    Status deleteUserIRs();
    Status deleteNextUserIRBank();
    Status sendCabinets();
    Status clearPresets();
    Status sendPresets();
    Status restoreSetup();
    Status refreshPresetNames();
    Status showResetDone();
    Status anErrorOccurred(const juce::String& text);
    // The missing factory cabinets cannot come: the error box.
    Status cabinetsUnavailable(const juce::StringArray& missing);

    Status ask(const juce::String& textId, std::function<Status()> yes);
    juce::String text(const juce::String& id) const;
    common::ProgressBar* bar(const juce::String& category) const;
    void setOverallMessage(const juce::String& message) const;
    void showDetail(bool shown) const;
    common::AsyncURILoader* findLoader() const;

    juce::MemoryBlock factoryData;
    common::UserMessageScope scope;
    bool reportThroughDialogs = true;
    bool resetUserIRBanks = true;
    bool resetPresets = true;
    bool resetCabinets = true;
    int installMode = 0;

    juce::String title;
    const ecosystem::CabinetLibrary* cabinetLibrary = nullptr;
    common::AsyncURILoader* uriLoader = nullptr;
    std::unique_ptr<FactoryResetData> extraction;
    std::vector<std::pair<int, calvora::Preset>> presetsToSend;
    std::unique_ptr<juce::XmlElement> setup;
    std::vector<ecosystem::Cabinet*> cabinetsToSend;
    std::vector<calvora::protocol::CabinetEntry> cabinetsToDelete;
    std::map<int, std::vector<int>> userIRSlotsToClear;
    bool awaitingDownloads = false;
};
} // namespace remote
