#pragma once

#include "remote/CabinetDataTask.h"
#include "remote/ScopedFlag.h"
#include "remote/UnitOperationCommand.h"

#include "common/UserMessageScope.h"

namespace ecosystem
{
class Cabinet;
}

namespace remote
{
// Makes the unit's speaker simulation play a cabinet: one stored on the unit (selected there),
// one of the computer's library or one of the store (previewed: the unit gets one microphone
// pair's impulse data and plays it without storing it). A newer selection cancels any that
// still waits in the unit model's queue. The start sets the unit-model parameter
// "speaker_mode" to the kind, then runs the kind's selection step. Message thread.
class SelectCabinetBaseCommand : public UnitOperationCommand
{
public:
    enum Kind
    {
        unitCabinet = 0,
        computerCabinet = 1,
        storeCabinet = 2
    };

    // How long the transfer of a previewed microphone pair may take.
    static constexpr int transferTimeoutMs = 60000;

    SelectCabinetBaseCommand(ecosystem::Cabinet& cabinet, Kind kind);

    bool supersedes(const model::Command& queued) const override;

    ecosystem::Cabinet& getCabinet() const { return cabinet; }
    Kind getKind() const { return kind; }

protected:
    Status start() override;
    virtual Status selectionStep() = 0;

    // The unit-model parameter at the path set to the value; false when the model has none.
    bool setUnitParameter(const juce::String& path, int value);

private:
    ecosystem::Cabinet& cabinet;
    const Kind kind;
};

// A cabinet stored on the unit: the entry of that name in the unit's cabinet list becomes the
// speaker ("cabinet-handler/speaker" = its slot) with the two microphones
// ("cabinet-handler/mic-0", "mic-1"); the parameters' binding sends them. A cabinet that is not
// in the list leaves them as they are; the command still ends done.
class SelectCalvoraCabinetCommand : public SelectCabinetBaseCommand
{
public:
    SelectCalvoraCabinetCommand(ecosystem::Cabinet& cabinet, int microphone0, int microphone1);

protected:
    Status selectionStep() override;

private:
    const int microphone0;
    const int microphone1;
};

// Previews one microphone pair of a cabinet: its impulse data converted on a worker (polled),
// then sent to position (6, 0) as a cabinet record. "Failed to extract cabinet data" when the
// cabinet has no usable data, with nothing sent. Holds the handler's lock until destroyed.
class SelectComputerCabinetCommand : public SelectCabinetBaseCommand
{
public:
    SelectComputerCabinetCommand(ecosystem::Cabinet& cabinet, int microphone, int position, ScopedFlag lock,
                                 common::ProgressBar* progressBar);

    bool awaitsMessageLoop() const override;

protected:
    Status selectionStep() override;

private:
    Status dataReady();

    const int microphone;
    const int position;
    ScopedFlag lock;
    common::ProgressBar* progressBar;
    CabinetDataTask task;
};

// Previews one microphone pair of a store cabinet. The data is fetched and converted first
// (polled, the message thread held at most 10 ms at a time); only then does the base start
// set "speaker_mode", so a failed download leaves the unit as it was. The failure text is the
// scope's text for the task's error key. The pair goes to position (7, 0) as a cabinet record.
// Holds the handler's lock until destroyed.
class SelectStoreCabinetCommand : public SelectCabinetBaseCommand
{
public:
    SelectStoreCabinetCommand(const common::UserMessageScope& scope, ecosystem::Cabinet& cabinet, int microphone,
                              int position, ScopedFlag lock, common::ProgressBar* progressBar);

    bool awaitsMessageLoop() const override;

protected:
    Status start() override;
    Status selectionStep() override;

private:
    Status dataReady();

    common::UserMessageScope scope;
    const int microphone;
    const int position;
    ScopedFlag lock;
    common::ProgressBar* progressBar;
    CabinetDataTask task;
};
} // namespace remote
