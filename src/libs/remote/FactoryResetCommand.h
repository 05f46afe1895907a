#pragma once

#include "calvora/Calvora.h"
#include "calvoramodel/CalvoraBasedModelCommand.h"
#include "common/UserMessageScope.h"

#include <juce_core/juce_core.h>

namespace remote
{
// Brings a unit back to its factory content (a reset from the unit menu), or gives an empty unit
// that content when it is first connected (an installation). The content is the unit type's
// factory archive (FactoryResetData); callers offer either form only when getFactoryResetData
// gives a non-empty block.
//
// What each form restores is fixed by its constructor: a reset restores setup, presets,
// cabinets and user-IR banks; an installation leaves the user-IR banks as they are. The texts
// (questions, titles, the end-of-run notice "ResetDone" or "InstallDone") come from the scope.
//
// Stand-in for replacement: the restoring steps need the cabinet, user-IR and preset transfer
// commands, which are not built yet. Until they are, start fails with unavailableText, so a
// caller never reports a reset that did not happen.
class FactoryResetCommand : public calvoramodel::CalvoraBasedModelCommand
{
public:
    static const juce::String unavailableText;

    // The unit's factory archive; an empty block for a unit type without one.
    static juce::MemoryBlock getFactoryResetData(const calvora::Calvora& unit);

    // A reset: every kind of content restored.
    FactoryResetCommand(juce::MemoryBlock factoryData, common::UserMessageScope scope);
    // An installation on an empty unit (installMode non-zero): the user-IR banks are left alone.
    FactoryResetCommand(juce::MemoryBlock factoryData, common::UserMessageScope scope, int installMode);

    bool supersedes(const model::Command&) const override { return false; }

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

protected:
    Status start() override;

private:
    juce::MemoryBlock factoryData;
    common::UserMessageScope scope;
    bool reportThroughDialogs = true;
    bool resetUserIRBanks = true;
    bool resetPresets = true;
    bool resetCabinets = true;
    int installMode = 0;
};
} // namespace remote
