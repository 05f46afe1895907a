#pragma once

#include "remote/ModalExecutionContext.h"

#include "calvora/CabinetBankChangedEvent.h"
#include "calvoramodel/ModelBuilder.h"
#include "common/DefaultAsyncURILoader.h"
#include "common/URIInfo.h"
#include "common/URILoadedEvent.h"
#include "ecosystem/DefaultCabinetLibrary.h"
#include "model/ParameterSetModel.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora
{
class Calvora;
}
namespace calvoramodel
{
class Model;
}
namespace common
{
class CommunicationChannel;
}
namespace ecosystem
{
class UserSession;
}
namespace model
{
class ParameterSet;
class StringParameter;
} // namespace model

namespace remote
{
class CabinetHandler;
class CalvoraUserIRHandler;
class EventManager;

// Everything the editor keeps for one connected unit: the unit object, the unit's model and its
// command runner, the session model (the editor's own state of the unit, from a session
// template), the cabinet library bound to the unit, the cabinet and user-IR handlers the views
// use, and a start-up probe that decides whether the unit's usage is reported to the web
// service. It also makes the modal execution contexts of its unit's operations.
//
// Life: made before any unit exists -> unit installed (useMessageManagerNotifier or setUnit:
// bare model, runner enabled, probe loading) -> opened (initialize: bare model, preset names)
// -> set up by the session initialisation (setUp, then connectStore: full model, cabinet
// library, handlers) -> kept in step with the unit's cabinet list -> destroyed.
//
// A runner made while no unit is installed stays disabled; every runner made afterwards is
// enabled. Each model change replaces the runner.
//
// Message thread only, except the URI loader's worker, whose outcomes come back as
// URILoadedEvents on the message thread. The destructor joins that worker before anything a
// delivery could reach is released.
class UnitSession : public ModalExecutionContextFactory
{
public:
    // How long the unit's preset names, its cabinet list and the model's reads may take.
    static constexpr int presetNamesTimeoutMs = 30000;
    static constexpr int cabinetBankTimeoutMs = 30000;
    static constexpr int modelTimeoutMs = 20000;
    // Where the parameter templates live in the resources.
    static constexpr const char* templateFolder = "config/parameters";
    // The feature that writes the cabinet library to the log after every change.
    static constexpr const char* cabinetDumpFeature = "LogCabinetsLibrary";

    // reportDelayMs: how long the unit model collects the unit's reports before applying them
    // (0: at once), for every unit model the session makes.
    explicit UnitSession(juce::int64 reportDelayMs = 0);
    // A session over a unit model that someone else owns and runs (a demo page or a test rig
    // with its own unit): the panels' accessors only; no unit, runner or probe of its own.
    explicit UnitSession(calvoramodel::Model& borrowedModel);
    ~UnitSession() override;
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // Makes the unit object on the channel, with its events delivered on the message thread,
    // and installs it (setUnit).
    void useMessageManagerNotifier(std::unique_ptr<common::CommunicationChannel> channel);
    // Replaces the unit (the old one and everything built on it go), enables the runners made
    // from now on, starts the probe and makes the bare unit model.
    void setUnit(std::unique_ptr<calvora::Calvora> newUnit);
    // When the unit is opened: the bare model again, and the preset names read when the unit
    // is of a supported type and runs its application firmware.
    void initialize();
    // The unit model: bare (a single empty root set) for an empty folder; otherwise built from
    // the unit type's templates under the folder, reading the unit's values. False when there
    // is no unit, or when the unit's values could not be read (the bare model is kept then).
    bool createModel(const juce::String& folder);
    // The session model from the session template of the unit's type; false (logged) when the
    // template is missing or unreadable (the session then has none).
    bool createSessionModel();
    // The unit's values a full model starts from.
    using ModelValues = calvoramodel::ModelBuilder::Values;

    // The session set-up: cabinet library, cabinet list, session model and full unit model,
    // reading the cabinet list and the unit's values while the caller waits. False when the
    // full model could not be built.
    bool setUp(const ecosystem::UserSession& user);
    // The same set-up for the session initialisation, which has just read the cabinet list and
    // the values itself as queued messages (so the message thread never waits for them): the
    // full model starts from these values; null values (their queries failed) leave the bare
    // model and answer false.
    bool setUp(const ecosystem::UserSession& user, const ModelValues* values);
    // The store step of the session initialisation: the store's cabinets merged, new handlers.
    void connectStore();
    void onCabinetBankChanged(const calvora::CabinetBankChangedEvent& event);

    // "Account: ..., User status:...", at information level.
    void logSession(const ecosystem::UserSession& user) const;
    // The whole cabinet library, one line per cabinet, when the feature is on.
    void dumpCabinetLibrary() const;

    // The unit's name; empty without a unit.
    juce::String getUnitIdentifier() const;

    // The sub-folder of the parameter templates for a unit (empty for a type without one): the
    // hexadecimal digits of the sub-type are all that comes from the unit.
    static juce::String templateSubFolder(const juce::String& folder, int type, int subType);
    // The resource path of the session template for a unit.
    static juce::String sessionTemplatePath(int type, int subType);

    calvora::Calvora* getUnit() const { return unit.get(); }
    calvoramodel::Model* getModel() const;
    // The unit the session works on: the model's (also there for a session that borrows its
    // model), else the session's own; null without either.
    calvora::Calvora* getModelUnit() const;
    model::ParameterSetModel* getSessionModel() const { return sessionModel.get(); }
    ecosystem::DefaultCabinetLibrary& getCabinetLibrary() { return cabinetLibrary; }
    CabinetHandler* getCabinetHandler() const { return cabinetHandler.get(); }
    CalvoraUserIRHandler* getUserIRHandler() const { return userIRHandler.get(); }
    EventManager* getEventManager() const { return runner.get(); }
    bool isRunnerEnabled() const { return runnerEnabled; }
    // The session's own loader of the probe and the usage report.
    common::AsyncURILoader& getURILoader() { return uriLoader; }

    // The unit model's root set; null without a model.
    model::ParameterSet* getRoot() const;
    // The session model's root set; null without one.
    model::ParameterSet* getSessionRoot() const;
    // The text that filters the cabinet lists ("cabinet-handler/search-text"); null without it.
    model::StringParameter* getSearchText() const;

    // The probe page, from the settings of the "WebService" section; an empty URI when no
    // probe host is set.
    static common::URIInfo getProbeURI();
    // Whether the probe page is the in-house one.
    static bool isInHousePage(const juce::String& page);

protected:
    model::Model* getContextModel() const override;

private:
    void replaceModel(std::unique_ptr<calvoramodel::Model> newModel);
    bool setUpSession(const ecosystem::UserSession& user, bool valuesRead, const ModelValues* values);
    // values null: read them now.
    bool createModel(const juce::String& folder, const ModelValues* values);
    void onProbeLoaded(const common::URILoadedEvent& event);
    void sendUsageReport();
    ecosystem::DefaultCabinetLibrary::UnitCabinetList buildUnitCabinetList() const;

    // Declared in the reverse of the order they go in (the destructor's body stops the
    // runner and joins the loader's worker first).
    std::unique_ptr<model::ParameterSetModel> sessionModel;
    std::unique_ptr<calvora::Calvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    ecosystem::DefaultCabinetLibrary cabinetLibrary;
    std::unique_ptr<CabinetHandler> cabinetHandler;
    std::unique_ptr<CalvoraUserIRHandler> userIRHandler;
    common::ObserverFunction<calvora::CabinetBankChangedEvent> cabinetBankObserver;
    common::DefaultAsyncURILoader uriLoader;
    common::ObserverFunction<common::URILoadedEvent> loadedObserver;
    std::unique_ptr<EventManager> runner;
    bool runnerEnabled = false;
    juce::int64 reportDelay = 0;
    calvoramodel::Model* borrowedModel = nullptr;
    common::URIInfo probeURI;
    int userStatus = 0; // the user's login status at the last set-up
};
} // namespace remote
