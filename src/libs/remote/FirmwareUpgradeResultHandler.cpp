/*
 * Closes a firmware upgrade: shows at most one box, a warning on failure or the requested notice
 * otherwise, then runs the follow-up, all while the model's command execution is held.
 */
#include "remote/FirmwareUpgradeResultHandler.h"

#include "remote/UnitSession.h"

#include "calvoramodel/Model.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"

namespace remote
{
model::Model& modelOfSession(UnitSession& session)
{
    // The session must already have a model; the pointer is dereferenced without a check.
    return *session.getModel();
}

void reportFirmwareUpgradeEnd(model::Model& model, const model::Command& command, bool showSuccessNotice,
                              juce::Component* parent, const std::function<void()>& then)
{
    // Declared first so that it is destroyed last, after both the box and the follow-up.
    const model::Model::ExecutionBlocker blocker(model);
    const common::UserMessageScope words("Words");
    if (command.getStatus() == model::Command::Status::failed)
    {
        const common::UserMessageScope section("Dialogs/FirmwareUpgrade/Error");
        gui::boxseam::show(gui::boxicon::warning, section.getString("Title"),
                           section.format("Message", command.getErrorText()), {words.getString("Ok")}, parent);
    }
    else if (showSuccessNotice)
    {
        const common::UserMessageScope section("Dialogs/FirmwareUpgrade/Done");
        gui::boxseam::show(gui::boxicon::information, section.getString("Title"), section.getString("Message"),
                           {words.getString("Ok")}, parent);
    }
    if (then)
        then();
}
} // namespace remote
