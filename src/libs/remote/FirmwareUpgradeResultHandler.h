#pragma once

#include "model/Command.h"
#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace remote
{
class UnitSession;

// Tells the user how a firmware upgrade ended and then hands the finished command on: the
// completion handler of the upgrade's modal launch. While it runs, the model's command
// execution is held, so nothing queued meanwhile starts before it has returned:
//   - failed: a warning box of "Dialogs/FirmwareUpgrade/Error" ("Message" with the command's
//     error text);
//   - any other end, when the notice of success is asked for and the command installed
//     something: an information box of "Dialogs/FirmwareUpgrade/Done". A command that can end
//     without installing anything (an incompatible package, older firmware declined) says so
//     through `bool hasSentParts() const`; for other commands every end counts as installed;
//   - then the callback, when there is one, with the command (after the box was closed).
// Copies share nothing but the callback's copy. Message thread only.
template <typename C> class FirmwareUpgradeResultHandler
{
public:
    using Callback = std::function<void(const C&)>;

    // parent: the component the boxes belong to (may be null, or go away meanwhile).
    FirmwareUpgradeResultHandler(juce::Component* parent, UnitSession& session, Callback callback,
                                 bool showSuccessNotice);
    // The same on a model given directly.
    FirmwareUpgradeResultHandler(juce::Component* boxParent, model::Model& m, Callback then, bool notice)
        : parent(boxParent), model(&m), callback(std::move(then)), successNotice(notice)
    {
    }

    void operator()(const C& command) const;

private:
    juce::Component::SafePointer<juce::Component> parent;
    model::Model* model;
    Callback callback;
    bool successNotice;
};

// Whether the command installed anything, as far as it tells (see above).
template <typename C, typename = void> struct FirmwareInstallation
{
    static bool installed(const C&) { return true; }
};
template <typename C> struct FirmwareInstallation<C, std::void_t<decltype(std::declval<const C&>().hasSentParts())>>
{
    static bool installed(const C& command) { return command.hasSentParts(); }
};

// The model of a unit session, whose execution the handler holds.
model::Model& modelOfSession(UnitSession& session);

// The boxes and the hold of the handler, around `then`, which runs after the box has closed
// and before the hold ends.
void reportFirmwareUpgradeEnd(model::Model& model, const model::Command& command, bool showSuccessNotice,
                              juce::Component* parent, const std::function<void()>& then);

template <typename C>
FirmwareUpgradeResultHandler<C>::FirmwareUpgradeResultHandler(juce::Component* boxParent, UnitSession& session,
                                                              Callback then, bool notice)
    : FirmwareUpgradeResultHandler(boxParent, modelOfSession(session), std::move(then), notice)
{
}

template <typename C> void FirmwareUpgradeResultHandler<C>::operator()(const C& command) const
{
    reportFirmwareUpgradeEnd(*model, command, successNotice && FirmwareInstallation<C>::installed(command),
                             parent.getComponent(),
                             [this, &command]
                             {
                                 if (callback)
                                     callback(command);
                             });
}
} // namespace remote
