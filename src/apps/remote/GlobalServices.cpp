/*
 * Builds the shared services in a fixed order and registers them by name, some owned by the
 * registry and others as references to members of the single instance. initialize() loads the
 * texts first, then sets up the general services, and ends with initializeEcosystemServices(),
 * whose result it returns. After that the object mainly reacts to events: it writes the folders
 * when a configuration asks to be updated, and it fills or clears the store when the user's status
 * changes. The configuration should be registered before the first getInstance(), since the
 * folders are read while the members are constructed.
 */
#include "GlobalServices.h"

#include "common/Configuration.h"
#include "common/DefaultProgressBarRefreshingService.h"
#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "ecosystem/CabinetSizeLibraryXmlReader.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/DefaultUserIRLibrary.h"
#include "ecosystem/LegacyApiProvider.h"
#include "ecosystem/MicrophoneLibraryXmlReader.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/WebServiceContext.h"
#include "gui/Theme.h"
#include "model/DefaultComponentModelService.h"

namespace vq
{
namespace
{
GlobalServices*& instancePointer()
{
    // Returned by reference so that getInstance can set the pointer and the destructor can reset
    // it.
    static GlobalServices* instance = nullptr;
    return instance;
}

template <typename T> void registerReference(const juce::String& name, T* object)
{
    // The last argument tells the registry whether it owns the object. It is false here, as these
    // objects belong to GlobalServices or are singletons; registerOwned releases its pointer and
    // passes true.
    common::ServiceRegistry::getInstance().registerService<T>(name, object, false);
}

template <typename T> void registerOwned(const juce::String& name, std::unique_ptr<T> object)
{
    common::ServiceRegistry::getInstance().registerService<T>(name, object.release(), true);
}
} // namespace

GlobalServices& GlobalServices::getInstance()
{
    if (instancePointer() == nullptr)
        instancePointer() = new GlobalServices();
    return *instancePointer();
}

bool GlobalServices::hasInstance()
{
    return instancePointer() != nullptr;
}

void GlobalServices::deleteInstance()
{
    // The destructor resets the pointer, so it is not done here. Deleting a null pointer does
    // nothing, which covers a call without an instance.
    delete instancePointer();
}

GlobalServices::GlobalServices() = default;

GlobalServices::~GlobalServices()
{
    // This runs before the members are destroyed, so hasInstance() already answers false while
    // they are going away.
    instancePointer() = nullptr;
}

bool GlobalServices::initialize()
{
    if (!userMessageLibrary.initResources(common::URIInfo("resource://config/usermessages.xml")))
    {
        VQ_LOG_ERROR("Cannot initialize user message resources");
        return false;
    }
    userMessagesLoaded = true;

    registerOwned<model::ComponentModelService>("model::ComponentModelService",
                                                std::make_unique<model::DefaultComponentModelService>());
    registerOwned<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", std::make_unique<common::DefaultProgressBarRefreshingService>());
    registerReference<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &userMessageLibrary);
    registerOwned<common::RuntimeEnvironmentEditor>("common::RuntimeEnvironmentEditor",
                                                    std::make_unique<RuntimeEnvironmentEditor>());

    auto* configuration =
        common::ServiceRegistry::getInstance().getService<common::Configuration>("common::Configuration");
    // The configuration is optional: without it the services are still set up, but the folders are
    // not written anywhere.
    if (configuration != nullptr)
        configuration->addObserver(static_cast<common::Observer<common::ConfigurationNeedUpdateEvent>*>(this));

    socialNetworkService.initialize();
    registerReference<common::SocialNetworkService>("common::SocialNetworkService", &socialNetworkService);

    // Writes the current folders at once instead of waiting for the first update event. Had the
    // configuration been registered only after this object was constructed, its stored folders
    // would not have been read, and this would write the environment's folders in their place.
    if (configuration != nullptr)
        directoriesSetting.saveToConfiguration(*configuration);

    gui::Theme::getInstance().setResourceFolder("ui/default");

    // Started before it is registered, so whoever finds the loader by name gets one that has been
    // started.
    asyncURILoader.start();
    registerReference<common::AsyncURILoader>("common::AsyncURILoader", &asyncURILoader);

    return initializeEcosystemServices();
}

bool GlobalServices::initializeEcosystemServices()
{
    auto& environment = common::RuntimeEnvironment::getInstance();

    registerOwned<ecosystem::UserIRLibrary>(ecosystem::UserIRLibrary::serviceName,
                                            std::make_unique<ecosystem::DefaultUserIRLibrary>(juce::String()));
    registerOwned<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName,
                                                       std::make_unique<ecosystem::LegacyApiProvider>());

    // Must follow the registration of the web service provider, which the check looks up in the
    // registry. The result is ignored: start-up goes on without a check.
    startProductUpdateCheck();

    store = std::make_unique<ecosystem::DefaultStore>();
    registerReference<ecosystem::Store>(ecosystem::Store::serviceName, store.get());

    userSession = std::make_unique<ecosystem::UserSession>();
    registerReference<ecosystem::UserSession>(ecosystem::UserSession::serviceName, userSession.get());

    registerReference<ecosystem::InstrumentLibrary>("ecosystem::InstrumentLibrary",
                                                    &ecosystem::DefaultInstrumentLibrary::getInstance());

    // The store was created above, so a status event that arrives from now on finds it.
    userSession->addObserver(static_cast<common::Observer<ecosystem::UserStatusChangedEvent>*>(this));

    // A library that cannot be read ends the set-up here. The services registered so far stay, but
    // the cabinet URI provider, the data cache and the firmware checker are not created or
    // registered.
    if (!initializeMicrophonesLibrary() || !initializeCabinetSizesLibrary())
        return false;

    cabinetURIProvider.setFolder(environment.getCabinetsDirectory().getFullPathName());
    registerReference<ecosystem::CabinetURIProvider>(ecosystem::CabinetURIProvider::serviceName, &cabinetURIProvider);

    uriDataCache = std::make_unique<common::MemoryURIDataCache>(52428800);
    registerReference<common::URIDataCache>("common::URIDataCache", uriDataCache.get());

    firmwareChecker = std::make_unique<remote::FirmwarePackageUpdateChecker>(environment.getFirmwareDirectory());
    // Kept in a member so that getFirmwareCheckMinutes() reports the very period given to start().
    firmwareCheckMinutes = remote::FirmwarePackageUpdateChecker::periodFromFeatures();
    firmwareChecker->start(firmwareCheckMinutes);
    return true;
}

std::chrono::milliseconds& GlobalServices::productUpdateTimeLimit()
{
    static std::chrono::milliseconds limit = defaultProductUpdateTimeLimit;
    return limit;
}

void GlobalServices::setProductUpdateTimeLimit(std::chrono::milliseconds limit)
{
    // Zero and negative limits bring the default back: 250 ms is taken as it is, while 0 ms gives
    // 10000 ms.
    productUpdateTimeLimit() = limit.count() > 0 ? limit : defaultProductUpdateTimeLimit;
}

std::chrono::milliseconds GlobalServices::getProductUpdateTimeLimit()
{
    return productUpdateTimeLimit();
}

bool GlobalServices::startProductUpdateCheck()
{
    auto webService = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    if (webService == nullptr)
        return false;
    // The limit is read at this moment, so a later setProductUpdateTimeLimit counts only from the
    // next check.
    productUpdateChecker.startCheck(webService->getUpdateFeedURI(), getProductUpdateTimeLimit());
    return true;
}

bool GlobalServices::initializeMicrophonesLibrary()
{
    const auto data = common::ResourceStore::getInstance().getResource("config/microphones.xml");
    // The library is filled from the resource before its updater starts and before it is
    // registered, so it is not offered empty. On failure neither of those steps happens.
    if (data.isEmpty() || !ecosystem::MicrophoneLibraryXmlReader::read(microphoneLibrary, data.toString()))
    {
        VQ_LOG_ERROR("Cannot initialize microphones resource");
        return false;
    }
    const auto localCopy =
        common::RuntimeEnvironment::getInstance().getApplicationDataDirectory().getChildFile("microphones.dat");
    microphoneUpdater.start(localCopy.getFullPathName(), 0);
    registerReference<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary", &microphoneLibrary);
    return true;
}

bool GlobalServices::initializeCabinetSizesLibrary()
{
    const auto data = common::ResourceStore::getInstance().getResource("config/cabinet_sizes.xml");
    // Same order as for the microphones. As that step runs first, a failure here leaves the
    // microphone library registered and its updater started.
    if (data.isEmpty() || !ecosystem::CabinetSizeLibraryXmlReader::read(cabinetSizeLibrary, data))
    {
        VQ_LOG_ERROR("Cannot initialize cabinet sizes resource");
        return false;
    }
    const auto localCopy =
        common::RuntimeEnvironment::getInstance().getApplicationDataDirectory().getChildFile("cabinet_sizes.dat");
    cabinetSizeUpdater.start(localCopy.getFullPathName(), 0);
    registerReference<ecosystem::CabinetSizeLibrary>("ecosystem::CabinetSizeLibrary", &cabinetSizeLibrary);
    return true;
}

bool GlobalServices::stopBackgroundWork()
{
    asyncURILoader.stop();
    // The checker is null until initializeEcosystemServices() reaches its last steps, so stopping
    // after a partial set-up is allowed.
    if (firmwareChecker != nullptr)
        firmwareChecker->stop();
    return true;
}

void GlobalServices::onConfigurationNeedUpdate(const common::ConfigurationNeedUpdateEvent& event)
{
    // Writes to the configuration carried by the event, not to the one in the registry.
    if (event.configuration != nullptr)
        directoriesSetting.saveToConfiguration(*event.configuration);
}

void GlobalServices::onUserStatusChanged(const ecosystem::UserStatusChangedEvent& event)
{
    if (store == nullptr || event.session == nullptr)
        return;
    // The context lives on this stack frame, so the pointer given to the store is valid only
    // during the call.
    const ecosystem::WebServiceContext context{0, event.session};
    switch (event.session->getStatus())
    {
        case ecosystem::UserSession::LoggedIn:
            store->browse(&context);
            break;
        case ecosystem::UserSession::Guest:
            store->refresh(&context);
            break;
        // Every status other than LoggedIn and Guest lands here, so the store does not keep what
        // it held for an earlier session.
        default:
            store->clear();
            break;
    }
}
} // namespace vq
