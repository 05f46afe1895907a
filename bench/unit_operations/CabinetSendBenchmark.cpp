// One cabinet sent to a unit: the impulse data read from its ".lusk" file and converted into the
// unit's full record on the background task while the command polls it, then the 191,704-byte
// record written into bank 0. The write is paced by acknowledgements (one data report of 60 bytes
// per acknowledgement), so at the full-speed pace it cannot end before (reports either way that
// the longer direction carries + 1) ms: the bound. The software's share is the same send with the
// unit answering at once; the longest step is the longest the command held the message thread.
#include "CabinetSendBenchmark.h"

#include "remote/CabinetDataTask.h"
#include "remote/UnitOperationCommand.h"

#include "cabinets/CabinetFileGenerator.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "ecosystem/Cabinet.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitTransfers.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <algorithm>
#include <cstdio>

namespace
{
using Status = model::Command::Status;

// Sends one generated cabinet twice, first over a link without delay and then at full-speed pace,
// each time to a newly plugged unit. The command starts the conversion, polls it and posts the
// record once the data is there, while sendOnce pumps the message loop that lets it advance. When
// the command ends, an observer copies its status and longest step out, and the simulated unit
// supplies the report counts. The paced counts give the bound that both times are set against.
class SendOneCabinetCommand : public remote::UnitOperationCommand
{
public:
    explicit SendOneCabinetCommand(const ecosystem::Cabinet& c) : cabinet(c) {}

    bool supersedes(const model::Command&) const override { return false; }
    // Also true while the conversion runs, since nothing has been posted to the unit by then and
    // the base class's answer covers only its own waiting.
    bool awaitsMessageLoop() const override { return task.isRunning() || UnitOperationCommand::awaitsMessageLoop(); }

    // Times each call and keeps the largest: steps of 4, 9 and 3 ms leave 9. The time between
    // calls, when the message loop is free, is not counted.
    Status execute(model::Model* m, common::ProgressBarProvider* progress) override
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto status = UnitOperationCommand::execute(m, progress);
        longestStepMs = std::max(longestStepMs, juce::Time::getMillisecondCounterHiRes() - start);
        return status;
    }

    double longestStepMs = 0;

protected:
    Status start() override
    {
        // The conversion has to be started before it is polled; the continuation given to poll
        // then sends what it produced.
        task.startFullSet(cabinet);
        return task.poll(*this,
                         [this]
                         {
                             // Without a record there is nothing to write, so the command ends as
                             // failed and sendOnce reports the cabinet as not stored.
                             if (task.getData().isEmpty())
                                 return failed("no record");
                             // The two zeros are the place that sendOnce later asks the simulated
                             // unit for; change them together. The command is done only when the
                             // write has come to its end.
                             return postAudioData(60000, task.getData(), 0, 0,
                                                  calvora::protocol::SendAudioDataCommand::cabinet, nullptr)
                                 .then([this](const auto&) { return done(); });
                         });
    }

private:
    // Only a reference, so the cabinet must outlive the command; it is a local of
    // benchmarkCabinetSend, which outlasts both sends.
    const ecosystem::Cabinet& cabinet;
    remote::CabinetDataTask task;
};

// What one send measured. sendOnce fills it before checking the outcome, so the values mean
// something only when it returned 0; seconds stays negative if the send was never reached.
struct SendRun
{
    double seconds = -1;
    double longestStepMs = 0;
    int editorReports = 0;
    int unitReports = 0;
};

int sendOnce(const char* label, const sim::LinkSettings& link, const ecosystem::Cabinet& cabinet, SendRun& run)
{
    // Declared first and therefore destroyed last, after the runner, the model and the connection
    // below.
    sim::BusScope bus;
    const std::string serial = "CABBENCH";
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(3, serial), &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return 1;
    }
    // The pace and both handlers are in place before the connection is opened; the transfers are
    // built on the banks, so the banks come first.
    simulated->setLinkSettings(link);
    auto banks = sim::UnitBanks::create();
    banks->install(*simulated);
    auto transfers = sim::UnitTransfers::create(banks);
    transfers->install(*simulated);

    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serial))
            device = d;
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    if (!unit.isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return 1;
    }
    // The model refers to the connection and the runner to the model, so this order also lets them
    // be destroyed in reverse.
    calvoramodel::Model unitModel(unit, 0);
    model::ModelCommandRunner runner(unitModel);
    runner.enable();

    // Drops what was exchanged while the unit identified itself, which would otherwise raise the
    // report counts and with them the bound.
    simulated->clearRecords();
    bool ended = false;
    Status status = Status::notRun;
    // The results are copied out here because ownership of the command passes to the transaction.
    // The cast holds because SendOneCabinetCommand is the only kind pushed with this observer.
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            run.longestStepMs = static_cast<SendOneCabinetCommand*>(e.command)->longestStepMs;
        });
    // Taken before the push, so the time includes reading and converting the file as well as the
    // transfer.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    unitModel.beginTransaction()->push(std::make_unique<SendOneCabinetCommand>(cabinet), &end);
    const auto deadline = start + 120000;
    // Pumps in slices of 1 ms so that the end is noticed soon. If the deadline passes first, the
    // status is still notRun and the check below fails the send.
    while (!ended && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    run.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    run.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
    run.unitReports = (int) simulated->delivered().size();
    const auto stored = transfers->stored(0, 0);
    if (status != Status::done || !stored.has_value() || !simulated->violations().empty())
    {
        std::printf("%s: the cabinet was not stored\n", label);
        return 1;
    }
    return 0;
}
} // namespace

int benchmarkCabinetSend()
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("cabinets", "");
    const auto file = folder.getChildFile("Bench 4x12.lusk");
    const auto set = sim::CabinetFileGenerator::makeImpulseSet("Bench 4x12", 9);
    // The folder must exist before the file is written into it; the || keeps that order and skips
    // the write if the folder could not be made.
    if (!folder.createDirectory().wasOk() || !file.replaceWithData(set.data(), set.size()))
    {
        std::printf("cabinet send: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    ecosystem::Cabinet cabinet;
    cabinet.name.setValue("Bench 4x12");
    cabinet.location.setValue(ecosystem::Cabinet::Computer);
    cabinet.status.setValue(ecosystem::Cabinet::Ready);
    // Points the cabinet at the file just written, which therefore has to stay on disk until both
    // sends are over.
    cabinet.luskUri.setValue(common::URIInfo(juce::URL(file).toString(false)));

    SendRun unpaced, paced;
    // A failed first send skips the second. The result is kept rather than returned at once, so
    // that the folder is removed either way.
    const int result = sendOnce("at once", sim::LinkSettings(), cabinet, unpaced) != 0 ||
                               sendOnce("full speed", sim::LinkSettings::fullSpeed(), cabinet, paced) != 0
                           ? 1
                           : 0;
    folder.deleteRecursively();
    if (result != 0)
        return result;
    // The busier direction sets the bound. The record alone takes 191,704 / 60, rounded up to
    // 3,196 reports; if that were the larger count, the bound would be 3,197 / 1000 = 3.197 s.
    const double bound = (std::max(paced.editorReports, paced.unitReports) + 1) / 1000.0;
    std::printf("cabinet send through the full-set task (%d reports from the editor, %d from the unit):\n",
                paced.editorReports, paced.unitReports);
    // Both times are divided by the paced bound: an unpaced send of 0.032 s against a bound of 3.2
    // s prints as 1 %.
    std::printf("  full-speed pace %.3f s, bound %.3f s, ratio %.4f; software alone %.4f s = %.2f %% of the bound; "
                "longest step %.2f ms (at once) / %.2f ms (paced)\n",
                paced.seconds, bound, paced.seconds / bound, unpaced.seconds, unpaced.seconds / bound * 100.0,
                unpaced.longestStepMs, paced.longestStepMs);
    return 0;
}
