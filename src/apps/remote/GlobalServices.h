#pragma once

#include "DirectoriesSetting.h"

#include "common/ConfigurationNeedUpdateEvent.h"
#include "common/DefaultAsyncURILoader.h"
#include "common/DefaultSocialNetworkService.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/MemoryURIDataCache.h"
#include "common/ProductUpdateChecker.h"
#include "common/Subject.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultCabinetSizeLibraryUpdater.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/DefaultMicrophoneLibraryUpdater.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/UserSession.h"
#include "ecosystem/UserStatusChangedEvent.h"
#include "remote/FirmwarePackageUpdateChecker.h"

#include <chrono>
#include <memory>

namespace vq
{
// The process-wide holder of the editor's shared services: it creates them, registers each in
// the service registry under its qualified class name, loads the texts and the reference
// libraries from the resources, and runs the background work of the whole session (the URI
// loader, the product-update check and the periodic check for new firmware packages). The rest
// of the program reaches these services by name, never through this class.
class GlobalServices : public common::Observer<common::ConfigurationNeedUpdateEvent>,
                       public common::Observer<ecosystem::UserStatusChangedEvent>
{
public:
    // The instance, created on first use.
    static GlobalServices& getInstance();
    static bool hasInstance();
    // Deletes the instance (its background work stops with it); the next getInstance makes a
    // new one.
    static void deleteInstance();

    ~GlobalServices() override;
    GlobalServices(const GlobalServices&) = delete;
    GlobalServices& operator=(const GlobalServices&) = delete;

    // Creates and registers the services; true when every step succeeded. Stops at the first
    // step when the texts cannot be loaded: then nothing else exists.
    bool initialize();
    bool initializeEcosystemServices();
    bool initializeMicrophonesLibrary();
    bool initializeCabinetSizesLibrary();
    // Stops the URI loader and the firmware-package checker (joining their threads).
    bool stopBackgroundWork();

    void onConfigurationNeedUpdate(const common::ConfigurationNeedUpdateEvent& event);
    void onUserStatusChanged(const ecosystem::UserStatusChangedEvent& event);

    bool hasUserMessages() const { return userMessagesLoaded; }
    DirectoriesSetting& getDirectoriesSetting() { return directoriesSetting; }
    common::ProductUpdateChecker& getProductUpdateChecker() { return productUpdateChecker; }
    // Reads the product-update feed anew in the background (the start-up check and the menu's
    // "Updates"); false when no web service is registered.
    bool startProductUpdateCheck();

    // How long the product-update check may take in all, the feed's own network time-out
    // included: the main window waits for it at start-up, so a feed that never answers delays
    // the window by this much at most. Process-wide; tests shorten it.
    static constexpr std::chrono::milliseconds defaultProductUpdateTimeLimit{10000};
    static void setProductUpdateTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds getProductUpdateTimeLimit();
    // The firmware-package checker and its period, once the ecosystem services are set up
    // (null and 0 before, or when a reference library could not be read).
    remote::FirmwarePackageUpdateChecker* getFirmwarePackageUpdateChecker() { return firmwareChecker.get(); }
    int getFirmwareCheckMinutes() const { return firmwareCheckMinutes; }

private:
    GlobalServices();
    static std::chrono::milliseconds& productUpdateTimeLimit();
    void observe(const common::ConfigurationNeedUpdateEvent& event) override { onConfigurationNeedUpdate(event); }
    void observe(const ecosystem::UserStatusChangedEvent& event) override { onUserStatusChanged(event); }

    common::DefaultUserMessageLibrary userMessageLibrary;
    DirectoriesSetting directoriesSetting;
    common::DefaultSocialNetworkService socialNetworkService;
    std::unique_ptr<ecosystem::UserSession> userSession;
    common::DefaultAsyncURILoader asyncURILoader;
    ecosystem::DefaultCabinetSizeLibrary cabinetSizeLibrary;
    ecosystem::DefaultCabinetSizeLibraryUpdater cabinetSizeUpdater{cabinetSizeLibrary};
    ecosystem::DefaultMicrophoneLibrary microphoneLibrary;
    ecosystem::DefaultMicrophoneLibraryUpdater microphoneUpdater{microphoneLibrary};
    ecosystem::DefaultCabinetURIProvider cabinetURIProvider{juce::String()};
    std::unique_ptr<common::MemoryURIDataCache> uriDataCache;
    std::unique_ptr<ecosystem::DefaultStore> store;
    common::ProductUpdateChecker productUpdateChecker;
    std::unique_ptr<remote::FirmwarePackageUpdateChecker> firmwareChecker;

    bool userMessagesLoaded = false;
    int firmwareCheckMinutes = 0;
};
} // namespace vq
