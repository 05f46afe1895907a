#pragma once

#include "remote/UnitOperationCommand.h"
#include "remote/UserIRFileTask.h"

#include "ecosystemgui/UserIRHandler.h"

namespace common
{
class ProgressBar;
}

namespace remote
{
// Makes one of the unit's speaker slots play a user IR: a file of the computer previewed, or a
// slot of one of the unit's banks. The start sets the unit's preview switch (wire parameter 7:
// 1 for a file, 0 for a bank slot), then sends the selection itself. A newer selection
// supersedes one still queued. Message thread.
class SelectUserIRBaseCommand : public UnitOperationCommand
{
public:
    static constexpr int parameterTimeoutMs = 10000;

    SelectUserIRBaseCommand(const ecosystemgui::UserIRSelection& selection, int previewFlag);

    bool supersedes(const model::Command& queued) const override;

    const ecosystemgui::UserIRSelection& getSelection() const { return selection; }
    int getPreviewFlag() const { return previewFlag; }

protected:
    Status start() override;
    virtual Status sendSelection() = 0;

private:
    const ecosystemgui::UserIRSelection selection;
    const int previewFlag;
};

// Previews a WAV (".wav", ".bwf") or ".kvu" file of the computer on the unit: the file is
// converted on a worker (polled) into a 1,792-sample record named after the file, and only
// then is the unit switched to preview and the record sent to position (5, 0). A WAV file that
// does not open fails with "Failed to read " + path, a file that gives no record with "Failed
// to extract " + path; the unit is sent nothing in both cases.
class SelectComputerUserIRCommand : public SelectUserIRBaseCommand
{
public:
    static constexpr int dataTimeoutMs = 60000;
    // The layout of a previewed record: 1,792 samples, length code 2.
    static constexpr int previewLayout = 1;

    SelectComputerUserIRCommand(const ecosystemgui::UserIRSelection& selection, int latency,
                                common::ProgressBar* progressBar);

    bool awaitsMessageLoop() const override;
    int getLatency() const { return latency; }
    const juce::MemoryBlock& getRecordData() const { return task.getRecord(); }

protected:
    Status start() override;
    Status sendSelection() override;

private:
    Status converted();

    const int latency;
    common::ProgressBar* progressBar;
    UserIRFileTask task;
};

// Makes a speaker slot (0 or 1) play a slot of one of the unit's banks: the bank position goes
// to wire parameter 11 (speaker slot 0) or 12, then the slot number to 9 or 10. An identifier
// that names no bank slot fails the command before anything is sent. Once the unit took both, the
// speaker's wave and bank parameters of the unit model show them (nothing is sent again).
class SelectClavoraUserIRCommand : public SelectUserIRBaseCommand
{
public:
    SelectClavoraUserIRCommand(int speakerSlot, const ecosystemgui::UserIRSelection& selection);

    int getSpeakerSlot() const { return speakerSlot; }

protected:
    Status start() override;
    Status sendSelection() override;

private:
    // The unit's "user-ir-handler" wave and bank parameters of the speaker take the values sent.
    void applyToModel(int bankPosition, int slot);

    const int speakerSlot;
};
} // namespace remote
