/*
 * Starts two unit operations, a move of presets and a read-back that fails, each in a modal
 * execution context with a progress window. Both go through connect, which opens a session to a
 * simulated unit on first use and keeps it for later launches. Results come back in callbacks,
 * which show a failure box or pass a line to the report function.
 */
#include "UnitLaunches.h"

#include "calvora/ASyncCalvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/MovePresetsCommand.h"
#include "model/ModelCommandRunner.h"
#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitOperationCommand.h"
#include "units/UnitBus.h"

namespace guidemo
{
namespace
{
// The serial number of the unit the preset-move rig plugs for the progress window of its own.
constexpr const char* rigSerial = "DEMO1";

// Reads back the impulse response of a slot that holds none: the unit never lists it, and the
// read-back ends at its time-out.
class EmptySlotReadBack : public remote::UnitOperationCommand
{
public:
    // Never takes the place of another command, whichever one it is asked about.
    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override
    {
        // The provider can be null, so the message is set only where there is progress to show.
        if (auto* provider = getProgressProvider())
            provider->getProgressBar(remote::progress::overall()).setMessage("Reading user IR 4-99 back");
        // The answer itself is ignored: the continuation calls done() whatever it holds.
        return sendUploadAudioData(2500, 4, 99).then([this](const auto&) { return done(); });
    }
};
} // namespace

UnitLaunches::UnitLaunches(Report r) : report(std::move(r)) {}

UnitLaunches::~UnitLaunches() = default;

bool UnitLaunches::connect()
{
    // A live session is reused together with its model. Otherwise the old one is closed before a
    // new unit is tried.
    if (session.isConnected())
        return true;
    session.close();
    calvoramodel::initializeModule();
    for (const auto& simulated : sim::UnitBus::instance().units())
    {
        const auto serial = simulated->description().serialNumber;
        if (serial == rigSerial)
            continue;
        // The first unit that accepts the connection is used. After a refusal the session is
        // closed again, so the next attempt starts from a clean state and a loop without success
        // leaves no unit for the test below.
        if (session.connect(serial))
            break;
        session.close();
    }
    // Covers both an empty bus and one where no unit could be connected, the rig's own unit not
    // counting.
    if (session.getUnit() == nullptr)
    {
        report("No simulated unit: start with VQ_SIM_UNITS=\"type=3,serial=ARVO0001\" ./run.sh gui-demo");
        return false;
    }
    // The model is built on the connected unit, so this has to follow the check above. Both
    // launches take their model from the session.
    session.start(std::make_unique<calvoramodel::Model>(*session.getUnit(), 0));
    return true;
}

void UnitLaunches::movePresets(juce::Component* parent)
{
    if (!connect())
        return;
    // The first twelve stored presets, moved in turn before the thirteenth.
    constexpr int target = 12;
    // Indexes count from 0: sources 0 to 11 are the first twelve presets and target 12 is the
    // thirteenth.
    std::vector<int> sources{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    auto context =
        std::make_unique<remote::ModalExecutionContext>(*session.getModel(), remote::progress::overallOnly());
    context->getProgressComponent().getProgressBar(remote::progress::overall()).setMessage("Moving presets");
    auto& model = *session.getModel();
    // Holds this and the model by reference, so the page's launcher and the session's model must
    // still exist when the command ends.
    auto done = [this, &model](const calvoramodel::MovePresetsCommand& command)
    {
        if (command.getStatus() == model::Command::Status::failed)
            remote::showFailureBox(model, "Moving presets",
                                   "The presets could not be moved: " + command.getErrorText());
        else
            report("Presets moved through a modal execution context");
    };
    // The values after the callback are the command's own arguments, the target and the presets to
    // move.
    remote::ModalExecutionContext::execute<calvoramodel::MovePresetsCommand>(
        std::move(context), {"Moving presets", parent}, done, target, std::move(sources));
}

void UnitLaunches::failingReadBack(juce::Component* parent)
{
    if (!connect())
        return;
    auto& model = *session.getModel();
    auto failed = [this, &model](const EmptySlotReadBack& command)
    {
        if (command.getStatus() == model::Command::Status::failed)
            remote::showFailureBox(model, "Reading back a user IR",
                                   "The impulse response could not be read: " + command.getErrorText());
        // Reported after a failure as well, unlike in movePresets: the line then carries the error
        // text, and "done" only if there is none.
        report("The read-back ended: " +
               (command.getErrorText().isEmpty() ? juce::String("done") : command.getErrorText()));
    };
    remote::ModalExecutionContext::execute<EmptySlotReadBack>(
        std::make_unique<remote::ModalExecutionContext>(*session.getModel(), remote::progress::overallOnly()),
        {"Reading back a user IR", parent}, failed);
}
} // namespace guidemo
