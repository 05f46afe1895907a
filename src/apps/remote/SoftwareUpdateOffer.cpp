/*
 * Puts the update checker's answer to the user in modal boxes. run() waits for the check held by
 * the global services, compares versions, asks Yes or No and opens the download page on Yes.
 * runOnFreshCheck() starts a new check, goes through run() and adds a box of its own only when
 * run() ended without asking.
 */
#include "SoftwareUpdateOffer.h"

#include "GlobalServices.h"
#include "WebPages.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"

namespace vq
{
namespace
{
constexpr const char* offerTextScope = "Dialogs/SoftwareUpdate";
}

SoftwareUpdateOffer::Outcome SoftwareUpdateOffer::run()
{
    auto& checker = GlobalServices::getInstance().getProductUpdateChecker();
    if (!checker.waitForCheck())
    {
        VQ_LOG_WARNING("The product-update feed did not answer within " +
                       juce::String(GlobalServices::getProductUpdateTimeLimit().count()) +
                       " ms: no software update is offered");
        return Outcome::noAnswer;
    }

    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto product = environment.getShortName();
    const auto current = environment.getVersionNumber();
    const auto platform = environment.getPlatformName();
    // getUpdate() is called only after hasUpdate() said yes for the same product, version and
    // platform.
    if (!checker.hasUpdate(product, current, platform))
        return Outcome::noUpdate;
    const auto update = checker.getUpdate(product, current, platform);

    const common::UserMessageScope texts(offerTextScope);
    const common::UserMessageScope words("Words");
    const int choice = gui::boxseam::show(gui::boxicon::information, texts.getString("Title"),
                                          texts.format("Message", environment.getVersion(), update.version.toString()),
                                          {words.getString("Yes"), words.getString("No")}, parent);
    // Result 1 stands for the first button, Yes; every other result counts as declined.
    if (choice != 1)
        return Outcome::declined;
    openWebPage(update.address.toString(), "software download");
    return Outcome::accepted;
}

SoftwareUpdateOffer::Outcome SoftwareUpdateOffer::runOnFreshCheck()
{
    auto& services = GlobalServices::getInstance();
    // A check that cannot start is only logged: run() still follows, and its outcome picks the box
    // below.
    if (!services.startProductUpdateCheck())
        VQ_LOG_ERROR("No web service to ask for software updates");
    const auto outcome = run();
    if (outcome == Outcome::declined || outcome == Outcome::accepted)
        return outcome;

    // noUpdate alone does not prove the editor is current, as an unread feed also ends there. Only
    // noUpdate with a feed that was read gives "UpToDate"; noAnswer gives "Unavailable" without
    // asking the checker.
    const bool readable = outcome == Outcome::noUpdate && services.getProductUpdateChecker().wasFeedRead();
    const common::UserMessageScope texts(offerTextScope);
    const auto message = readable ? texts.format("UpToDate", common::RuntimeEnvironment::getInstance().getVersion())
                                  : texts.getString("Unavailable");
    gui::boxseam::show(gui::boxicon::information, texts.getString("Title"), message,
                       {common::UserMessageScope("Words").getString("Ok")}, parent);
    return outcome;
}
} // namespace vq
