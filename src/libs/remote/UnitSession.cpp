/*
 * Ties one unit to the models, handlers and cabinet library that work on it. setUnit takes the
 * unit, starts the probe that decides on a usage report and builds a bare model; setUp then reads
 * the cabinet bank, builds the session model and the full model and fills the library;
 * connectStore comes last and makes the handlers. Whatever works on a model is destroyed before
 * that model, and the model before its unit. A session made on a borrowed model owns no unit, so
 * the steps that need one do nothing there.
 */
#include "remote/UnitSession.h"

#include "remote/CabinetHandler.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/EventManager.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UnitTypes.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/ModelBuilder.h"
#include "common/CommunicationChannel.h"
#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyAPI.h"
#include "ecosystem/MicrophoneLibrary.h"
#include "ecosystem/SarnetWebServiceProvider.h"
#include "ecosystem/Store.h"
#include "ecosystem/UserSession.h"
#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/ParameterFactory.h"
#include "model/ParameterSet.h"
#include "model/ParameterSetModelBuilder.h"
#include "model/StringParameter.h"

namespace remote
{
namespace
{
// The running mode of a unit whose application firmware runs (not a boot loader).
constexpr int userMode = 2;
// The one type whose sub-type counts when the template folder, the session template and the usage
// report are chosen.
constexpr int embeddedType = 9;

// The status is the index into the table, so 2 gives "Guest"; -1 or 5 lies outside it and gives
// "Unknown".
juce::String statusName(int status)
{
    static const char* const names[] = {"NotLogged", "Logged", "Guest", "Banned", "Offline"};
    return status >= 0 && status < (int) juce::numElementsInArray(names) ? names[status] : "Unknown";
}

juce::String locationName(int location)
{
    static const char* const names[] = {"Undef", "Hardware", "Computer", "Store"};
    return location >= 0 && location < (int) juce::numElementsInArray(names) ? names[location] : "Undef";
}

juce::String cabinetStatusName(int status)
{
    // "Unvailable" is the text the log has always carried; tools that read the dump match it.
    static const char* const names[] = {"Undef", "Pending", "Ready", "Unvailable"};
    return status >= 0 && status < (int) juce::numElementsInArray(names) ? names[status] : "Undef";
}

// Null stands for both an empty resource and text that does not parse, so callers have one case to
// handle.
std::unique_ptr<juce::XmlElement> readResourceXml(const juce::String& path)
{
    const auto bytes = common::ResourceStore::getInstance().getResource(path);
    return bytes.getSize() > 0 ? juce::parseXML(bytes.toString()) : nullptr;
}
} // namespace

UnitSession::UnitSession(juce::int64 reportDelayMs)
    : cabinetBankObserver([this](const calvora::CabinetBankChangedEvent& e) { onCabinetBankChanged(e); }),
      loadedObserver([this](const common::URILoadedEvent& e) { onProbeLoaded(e); }), reportDelay(reportDelayMs)
{
    // The loader must run before setUnit, which hands it the probe or the report.
    uriLoader.start();
}

// The session keeps only a pointer, so the model must outlive it. Both observers are empty and the
// loader is not started, since no unit is ever taken and no probe sent.
UnitSession::UnitSession(calvoramodel::Model& borrowed)
    : cabinetBankObserver({}), loadedObserver({}), borrowedModel(&borrowed)
{
    createSessionModel();
}

UnitSession::~UnitSession()
{
    // The runner works on the model, so it goes while the model still exists.
    runner.reset();
    // A probe or report still loading is finished by the worker and then dropped: nothing is
    // delivered to this session once its destruction has begun.
    uriLoader.stop();
}

calvoramodel::Model* UnitSession::getModel() const
{
    return borrowedModel != nullptr ? borrowedModel : unitModel.get();
}

// The model's own unit comes first, which also serves a borrowed model; the session's unit answers
// only while there is no model.
calvora::Calvora* UnitSession::getModelUnit() const
{
    if (auto* model = getModel())
        return &model->getCalvora();
    return unit.get();
}

model::Model* UnitSession::getContextModel() const
{
    return getModel();
}

void UnitSession::useMessageManagerNotifier(std::unique_ptr<common::CommunicationChannel> channel)
{
    setUnit(
        std::make_unique<calvora::ASyncCalvora>(std::move(channel), calvora::async::MessageManagerNotifierBuilder()));
}

void UnitSession::setUnit(std::unique_ptr<calvora::Calvora> newUnit)
{
    // A refused unit is destroyed with the parameter, and the current one stays in use.
    if (borrowedModel != nullptr || newUnit == nullptr)
        return;
    // Everything built on the old unit goes before it does.
    runner.reset();
    cabinetHandler.reset();
    userIRHandler.reset();
    unitModel.reset();
    unit = std::move(newUnit);
    // Set before createModel below, so that replaceModel enables the runner of the new model.
    runnerEnabled = true;

    // An empty URI means that there is nothing to probe and the report goes out at once; otherwise
    // onProbeLoaded decides. Both need the new unit in place.
    probeURI = getProbeURI();
    if (probeURI.toString().isEmpty())
        sendUsageReport();
    else
        uriLoader.load(probeURI, &loadedObserver);
    createModel({});
}

void UnitSession::initialize()
{
    createModel({});
    if (unit == nullptr)
        return;
    const auto& description = unit->getHardwareDescription();
    // Any other unit, such as one in its boot loader, gets the bare model but is not asked for its
    // presets.
    if (calvora::supportedUnitTypes.count(description.type) != 0 && description.code == userMode)
        unit->getPresetManager().loadPresets(presetNamesTimeoutMs);
}

// Type 9 with sub-type 26 under "x" gives "x/embedded/1a". An unknown type gives an empty string,
// on which createModel looks for no templates.
juce::String UnitSession::templateSubFolder(const juce::String& folder, int type, int subType)
{
    switch (type)
    {
        case 3:
            return folder + "/arvo";
        case 4:
            return folder + "/vantor";
        case 7:
            return folder + "/vantorm";
        case embeddedType:
            // Only hexadecimal digits come from the unit: a sub-type without a folder finds no
            // resource, and never names another place.
            return folder + "/embedded/" + juce::String::toHexString(subType).toLowerCase();
        case 14:
            return folder + "/ostriddravik";
        default:
            return {};
    }
}

// Unlike templateSubFolder this gives a path for every unit: type 9 has its own template for
// sub-type 4 only, and other sub-types share the default.
juce::String UnitSession::sessionTemplatePath(int type, int subType)
{
    if (type == 7)
        return "config/parameters/vantorm_session.xml";
    if (type == embeddedType && subType == 4)
        return "config/parameters/morvik_brask_session.xml";
    return "config/parameters/default_session.xml";
}

void UnitSession::replaceModel(std::unique_ptr<calvoramodel::Model> newModel)
{
    if (runner != nullptr)
        runner->disable();
    runner.reset();
    // The handlers work on the model's parameters: they go before it does (the store step of
    // the next session initialisation makes new ones).
    cabinetHandler.reset();
    userIRHandler.reset();
    unitModel = std::move(newModel);
    // Passing null leaves the session with neither model nor runner.
    if (unitModel == nullptr)
        return;
    // The runner holds on to this very model, which is why it is made after the assignment and
    // dropped before the next one.
    runner = std::make_unique<EventManager>(*unitModel);
    if (runnerEnabled)
        runner->enable();
}

bool UnitSession::createModel(const juce::String& folder)
{
    return createModel(folder, nullptr);
}

// Builds the model and puts it in place. True does not promise a full model: an empty folder and a
// unit without index tables also give true with a bare one. False means that there is no unit, or
// that the build failed and a bare model took its place.
bool UnitSession::createModel(const juce::String& folder, const ModelValues* values)
{
    if (unit == nullptr)
    {
        VQ_LOG_WARNING("No unit to build a model for");
        return false;
    }
    calvoramodel::ModelBuilder builder(*unit);
    builder.setTimeoutMs(modelTimeoutMs);
    // The old runner stops before its model goes.
    if (runner != nullptr)
        runner->disable();
    runner.reset();

    // An empty folder is the request for a bare model, as made by setUnit and initialize.
    if (folder.isEmpty())
    {
        replaceModel(builder.createModel(reportDelay));
        return true;
    }

    const auto& description = unit->getHardwareDescription();
    if (!description.hasIndexTables())
    {
        // A unit this editor does not know: its values cannot be read or mapped (it would
        // refuse the queries), so its model stays bare.
        VQ_LOG_WARNING("No parameter tables for unit type " + juce::String(description.type) + ", sub-type " +
                       juce::String(description.subType) + ": the model stays bare");
        replaceModel(builder.createModel(reportDelay));
        return true;
    }
    model::DefaultParameterSetTemplateLibrary library;
    std::unique_ptr<juce::XmlElement> xml;
    const auto subFolder = templateSubFolder(folder, description.type, description.subType);
    if (subFolder.isNotEmpty())
    {
        library.addTemplatesFromFile(subFolder + "/*.vqmt");
        xml = readResourceXml(subFolder + "/calvora.xml");
    }
    // Missing templates do not stop the build: it goes on from an empty element, with the unit's
    // tables as usual.
    if (xml == nullptr)
    {
        VQ_LOG_WARNING("No parameter templates for unit type " + juce::String(description.type) + ", sub-type " +
                       juce::String(description.subType));
        xml = std::make_unique<juce::XmlElement>("calvora");
    }
    // Given values go to the builder as they are; without them the builder has to get them from
    // the unit.
    auto built = values != nullptr
                     ? builder.buildModel(*xml, library, description.parameterTable, description.setupTable,
                                          description.informationTable, description.stringTable, *values, reportDelay)
                     : builder.buildModel(*xml, library, description.parameterTable, description.setupTable,
                                          description.informationTable, description.stringTable, reportDelay);
    if (built == nullptr)
    {
        // The unit did not give its values: the session keeps a bare model to work on.
        replaceModel(builder.createModel(reportDelay));
        return false;
    }
    replaceModel(std::move(built));
    return true;
}

bool UnitSession::createSessionModel()
{
    // The own unit wins over the borrowed model's. The last branch is a temporary, so the whole
    // expression yields a copy, which the const reference keeps alive to the end of the function.
    const auto& description = unit != nullptr            ? unit->getHardwareDescription()
                              : borrowedModel != nullptr ? borrowedModel->getCalvora().getHardwareDescription()
                                                         : calvora::HardwareDescription();
    const auto path = sessionTemplatePath(description.type, description.subType);
    const auto xml = readResourceXml(path);
    if (xml == nullptr)
    {
        VQ_LOG_ERROR("Cannot read the session template " + path);
        // The earlier session model is dropped as well, so getSessionRoot gives null after a
        // failure and not a template of another unit.
        sessionModel.reset();
        return false;
    }
    const auto factory = model::createDefaultParameterFactory();
    model::DefaultParameterSetTemplateLibrary library;
    sessionModel = model::ParameterSetModelBuilder::buildModel(*xml, *factory, library);
    return sessionModel != nullptr;
}

ecosystem::DefaultCabinetLibrary::UnitCabinetList UnitSession::buildUnitCabinetList() const
{
    ecosystem::DefaultCabinetLibrary::UnitCabinetList list;
    if (unit == nullptr)
        return list;
    auto* microphones =
        common::ServiceRegistry::getInstance().getService<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary");
    for (const auto& entry : unit->getCabinetBankManager().getCabinets())
    {
        // A cabinet is listed even when no microphone is found or the library service is missing;
        // its microphone list is then empty.
        std::vector<const ecosystem::Microphone*> found;
        if (microphones != nullptr)
        {
            juce::StringArray names;
            for (const auto& text : entry.texts)
                if (text.isNotEmpty())
                    names.add(text);
            for (auto* microphone : microphones->getMicrophonesByAliases(names))
                if (microphone != nullptr)
                    found.push_back(microphone);
        }
        list.push_back({entry.name, std::move(found)});
    }
    return list;
}

// Reads the cabinet bank and the parameter values from the unit as part of the call.
bool UnitSession::setUp(const ecosystem::UserSession& user)
{
    return setUpSession(user, false, nullptr);
}

// For a caller that has already read the unit: the bank is not loaded again. Null values mean that
// the reading failed, which gives a bare model and the result false.
bool UnitSession::setUp(const ecosystem::UserSession& user, const ModelValues* values)
{
    return setUpSession(user, true, values);
}

bool UnitSession::setUpSession(const ecosystem::UserSession& user, bool valuesRead, const ModelValues* values)
{
    if (unit == nullptr)
        return false;
    userStatus = user.getStatus();
    // A user who is neither logged in nor offline, a guest for instance, gets a library that does
    // not keep impulse data.
    cabinetLibrary.setImpulseDataKept(userStatus == ecosystem::UserSession::LoggedIn ||
                                      userStatus == ecosystem::UserSession::Offline);
    logSession(user);
    auto& bank = unit->getCabinetBankManager();
    if (!valuesRead)
        bank.loadBank(cabinetBankTimeoutMs);
    // Removing first keeps a single registration when setUp runs again on the same unit, so one
    // change does not rebuild the list twice.
    bank.getSubject().removeObserver(&cabinetBankObserver);
    bank.getSubject().addObserver(&cabinetBankObserver);
    createSessionModel();
    bool built = false;
    if (!valuesRead)
        built = createModel(templateFolder);
    else if (values != nullptr)
        built = createModel(templateFolder, values);
    else
        createModel({});
    // The library is filled even if the model could not be built, and is initialised before it
    // gets the unit's cabinets.
    cabinetLibrary.initialize(common::RuntimeEnvironment::getInstance().getCabinetsDirectory().getFullPathName());
    cabinetLibrary.setUnitCabinets(buildUnitCabinetList());
    return built;
}

// Call this after setUp: each model replacement drops the handlers, and only this step makes them
// again. A missing store costs the store's cabinets but not the handlers.
void UnitSession::connectStore()
{
    if (auto* store =
            common::ServiceRegistry::getInstance().getService<ecosystem::Store>(ecosystem::Store::serviceName))
        cabinetLibrary.updateStoreCabinets(*store);
    else
        VQ_LOG_WARNING("No store to take cabinets from");
    cabinetHandler = std::make_unique<CabinetHandler>(*this, cabinetLibrary);
    userIRHandler = std::make_unique<CalvoraUserIRHandler>(*this);
    dumpCabinetLibrary();
}

void UnitSession::onCabinetBankChanged(const calvora::CabinetBankChangedEvent&)
{
    // The list is rebuilt whole from the bank, so the event's details are not needed.
    cabinetLibrary.setUnitCabinets(buildUnitCabinetList());
    dumpCabinetLibrary();
}

common::URIInfo UnitSession::getProbeURI()
{
    if (ecosystem::EcosystemSettings::get().probeHost.isEmpty())
        return {};
    return ecosystem::LegacyAPI::getUsageReportProbeURI();
}

// With no title configured every page counts as in-house, and then any non-empty answer to the
// probe holds the report back.
bool UnitSession::isInHousePage(const juce::String& page)
{
    const auto& title = ecosystem::LegacyAPI::getUsageReportProbeTitle();
    return title.isEmpty() || page.contains(title);
}

void UnitSession::onProbeLoaded(const common::URILoadedEvent& event)
{
    // The report is loaded with the same observer, so its answer arrives here too. Comparing the
    // URI drops it; otherwise each answer could set off another report.
    if (probeURI.toString().isEmpty() || !(event.getURI() == probeURI))
        return;
    // No data means that the probe's host did not answer, which counts as being outside and lets
    // the report go.
    if (event.getData().getSize() > 0 && isInHousePage(event.getData().toString()))
    {
        VQ_LOG_INFO("Sarnet local network detected");
        return;
    }
    sendUsageReport();
}

void UnitSession::sendUsageReport()
{
    if (unit == nullptr)
        return;
    auto webService = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    if (webService == nullptr)
        return;
    const auto& description = unit->getHardwareDescription();
    // Only type 9 reports its sub-type, and a negative one becomes 0: type 9 with -1 sends 0, and
    // type 4 with sub-type 3 also sends 0.
    const int subType = description.type == embeddedType ? juce::jmax(0, description.subType) : 0;
    uriLoader.load(
        webService->getUsageReportURI(description.type, subType, description.firmwareVersion.toShortString()),
        &loadedObserver);
}

void UnitSession::logSession(const ecosystem::UserSession& user) const
{
    VQ_LOG_INFO("Account: " + user.getEmail() + ", User status:" + statusName(user.getStatus()));
}

void UnitSession::dumpCabinetLibrary() const
{
    if (!common::FeatureFlagChecker::isFeatureEnabled(cabinetDumpFeature))
        return;
    VQ_LOG_INFO("  ==== Begin of cabinets library dump  ====");
    for (const auto* cabinet : cabinetLibrary.getCabinets())
    {
        const int location = cabinet->getLocation();
        const int status = cabinet->getStatus();
        // Zero is "Undef" in both name tables; such a cabinet is named in the log but not checked.
        if (location == 0 || status == 0)
        {
            VQ_LOG_INFO("  - " + cabinet->getName() + " ignored");
            continue;
        }
        const auto uri = cabinet->luskUri.getValue().toString();
        const bool store = location == ecosystem::Cabinet::Store;
        const bool previewURI = uri.contains("lusk_preview_cabinets");
        juce::String warning;
        // Preview URIs belong to store cabinets. A computer cabinet with one is marked for a
        // logged-in user but not for a guest, whereas a store cabinet without one is marked
        // whatever the user's status.
        if (previewURI && !store && userStatus != ecosystem::UserSession::Guest)
            warning = " !!!!!!!!!!!! Wrong LUSK URI for Computer or Hardware cabinet:";
        else if (!previewURI && store)
            warning = " !!!!!!!!!!!! Wrong LUSK URI for Store cabinet:";
        VQ_LOG_INFO(juce::String("  ") + (store ? "o " : "- ") + warning + cabinet->getName() + "," +
                    locationName(location) + "," + cabinetStatusName(status) + "," + uri);
    }
    VQ_LOG_INFO("  ==== End of cabinets library dump ====");
}

juce::String UnitSession::getUnitIdentifier() const
{
    if (unit != nullptr)
        return unit->getHardwareDescription().name;
    // A borrowed session has no unit of its own and asks the model's; with neither the name is
    // empty.
    return borrowedModel != nullptr ? borrowedModel->getCalvora().getHardwareDescription().name : juce::String();
}

model::ParameterSet* UnitSession::getRoot() const
{
    auto* model = getModel();
    return model != nullptr ? model->getParameterSet() : nullptr;
}

model::ParameterSet* UnitSession::getSessionRoot() const
{
    return sessionModel != nullptr ? sessionModel->getParameterSet() : nullptr;
}

// Null until a session model exists. setUp builds that model anew, so fetch the parameter again
// afterwards instead of keeping the pointer.
model::StringParameter* UnitSession::getSearchText() const
{
    auto* root = getSessionRoot();
    return root != nullptr ? root->getParameterAs<model::StringParameter>("cabinet-handler/search-text") : nullptr;
}
} // namespace remote
