/*
 * Runs a file conversion through a task and turns its record into samples; start launches the task
 * and polls it with converted as the closing step.
 */
#include "remote/ReadIRDataFromFileCommand.h"

#include "common/Logger.h"
#include "remote/UserIRDataBlock.h"

namespace remote
{
ReadIRDataFromFileCommand::ReadIRDataFromFileCommand(const juce::File& fileToRead, int alignment, int layout)
    : file(fileToRead), alignmentMode(alignment), layoutIndex(layout)
{
}

bool ReadIRDataFromFileCommand::awaitsMessageLoop() const
{
    // A running worker counts as waiting, whatever the base class says.
    return task.isRunning() || UnitOperationCommand::awaitsMessageLoop();
}

model::Command::Status ReadIRDataFromFileCommand::start()
{
    task.start(file, layoutIndex, alignmentMode);
    return task.poll(*this, [this] { return converted(); });
}

model::Command::Status ReadIRDataFromFileCommand::converted()
{
    if (task.getOutcome() == UserIRFileTask::Outcome::converted)
        samples = UserIRDataBlock::decodeSamples(task.getRecord());
    // Covers both a failed conversion, which leaves samples unfilled, and a record that decodes to
    // nothing.
    if (samples.empty())
    {
        VQ_LOG_ERROR("cannot read " + file.getFullPathName() + ": " + task.getReason());
        return failed("Failed to read " + file.getFileNameWithoutExtension());
    }
    return done();
}
} // namespace remote
