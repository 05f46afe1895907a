#pragma once

#include "remote/UnitOperationCommand.h"
#include "remote/UserIRFileTask.h"

#include <vector>

namespace remote
{
// Converts an impulse-response file of the computer (".kvu" or WAV) as it would be sent to the
// unit in the layout (0 to 3) and keeps the record's 24-bit values, so the editor can draw the
// waveform of what the unit would play. The conversion runs on a worker that the command polls.
// A file that does not convert fails with "Failed to read " + the file's name without folder
// and extension. Sends nothing to the unit. Message thread.
class ReadIRDataFromFileCommand : public UnitOperationCommand
{
public:
    ReadIRDataFromFileCommand(const juce::File& file, int alignmentMode, int layoutIndex);

    bool supersedes(const model::Command&) const override { return false; }
    bool awaitsMessageLoop() const override;

    const std::vector<int>& getSamples() const { return samples; }
    const juce::File& getFile() const { return file; }
    int getAlignmentMode() const { return alignmentMode; }
    int getLayoutIndex() const { return layoutIndex; }

protected:
    Status start() override;

private:
    Status converted();

    juce::File file;
    int alignmentMode;
    int layoutIndex;
    UserIRFileTask task;
    std::vector<int> samples;
};
} // namespace remote
