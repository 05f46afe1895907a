/*
 * Brings the editor up and takes it down in a fixed order, split between construction and
 * initialise. The constructor first settles whether this process is the running instance, and only
 * then starts the modules, the environment, the resources and the global services. The initialise
 * method builds on those results, asks to quit at the first check that fails and creates the main
 * window last. A second process is marked by secondStart, which makes initialise and shutdown
 * leave early. The static setters write process-wide values, so they must be called before the
 * step that reads them.
 */
#include "CalvoraRemoteApplication.h"

#include "GlobalServices.h"
#include "MainWindow.h"
#include "TerminationSignals.h"

#include "InstanceChannel.h"
#include "calvora/CalvoraModule.h"
#include "common/CommonModule.h"
#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/EcosystemSettings.h"
#include "gui/BoxSeam.h"
#include "gui/FolderForTypeFallbackStrategy.h"
#include "gui/GuiModule.h"
#include "remote/RemoteModule.h"

namespace
{
// The static local exists from its first use, so the action can be set before there is an
// application object. An empty function stands for the normal quit.
std::function<void()>& quitAction()
{
    static std::function<void()> action;
    return action;
}

juce::String& lockName()
{
    static juce::String name(CalvoraRemoteApplication::oldVersionLockName);
    return name;
}

bool& quitOnTerminationSignals()
{
    static bool quit = false;
    return quit;
}

// Takes fixed texts instead of looking them up, because the callers report that the resources or
// the user messages themselves are not there.
void showWarning(const juce::String& title, const juce::String& message)
{
    gui::boxseam::show(gui::boxicon::warning, title, message, {"OK"}, nullptr);
}
} // namespace

CalvoraRemoteApplication::ProcessScope::ProcessScope()
{
    common::ServiceRegistry::getInstance().pushScope();
}

CalvoraRemoteApplication::ProcessScope::~ProcessScope()
{
    // The services go while this run's scope is still on the registry; popping it first would
    // leave them to be destroyed under the scope below.
    vq::GlobalServices::deleteInstance();
    common::ServiceRegistry::getInstance().popScope();
}

juce::JUCEApplicationBase* CalvoraRemoteApplication::createInstance()
{
    return new CalvoraRemoteApplication();
}

CalvoraRemoteApplication* CalvoraRemoteApplication::getInstance()
{
    // Null when there is no application or when the process runs another JUCE application class,
    // so callers have to test the result.
    return dynamic_cast<CalvoraRemoteApplication*>(juce::JUCEApplication::getInstance());
}

void CalvoraRemoteApplication::setQuitAction(std::function<void()> action)
{
    quitAction() = std::move(action);
}

void CalvoraRemoteApplication::setOldVersionLockName(const juce::String& name)
{
    lockName() = name;
}

juce::String CalvoraRemoteApplication::getOldVersionLockName()
{
    return lockName();
}

void CalvoraRemoteApplication::setQuitOnTerminationSignals(bool shouldQuit)
{
    quitOnTerminationSignals() = shouldQuit;
}

// The order matters: the environment sets the folders and the log that later steps use, and the
// feature flags are registered before the global services initialise. Missing resources do not end
// construction; initialise asks for the texts later and quits without them.
CalvoraRemoteApplication::CalvoraRemoteApplication()
{
    // A second start hands its command line to the running instance and touches nothing of
    // the user's: no configuration, no installer, no services.
    if (!claimInstance())
        return;

    common::initializeModule();
    calvora::initializeModule();
    gui::initializeModule();
    remote::initializeModule();

    initializeEnvironment();
    setUpResourceFallbacks();

    // Without a default flag file no checker is registered in this scope.
    if (featureFlags.loadDefaultFile())
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           &featureFlags, false);

    vq::GlobalServices::getInstance().initialize();
}

CalvoraRemoteApplication::~CalvoraRemoteApplication()
{
    // The signal callback holds this object, so it goes before anything it could reach.
    terminationSignals.reset();
    // A window is left here only when shutdown did not run, since shutdown has already released it
    // otherwise.
    if (mainWindow != nullptr)
    {
        mainWindow.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}

// Returns true when this process is to run. There are three outcomes: it becomes the running
// instance, it delivers its arguments to the one already there and marks itself as a second start,
// or it can do neither and runs without a channel.
bool CalvoraRemoteApplication::claimInstance()
{
    instanceChannel = std::make_unique<launcher::InstanceChannel>(getApplicationName());
    const bool running = instanceChannel->becomeRunningInstance(
        [](const juce::StringArray& arguments)
        {
            // The work is posted to the message thread, where the window may be touched. The
            // application is looked up again there because it may be gone by the time the message
            // is handled.
            juce::MessageManager::callAsync(
                [arguments]
                {
                    if (auto* app = CalvoraRemoteApplication::getInstance())
                        app->anotherInstanceStarted(arguments.joinIntoString(" "));
                });
        });
    if (running)
        return true;
    if (instanceChannel->sendToRunningInstance(getCommandLineParameterArray()))
    {
        secondStart = true;
        instanceChannel.reset();
        return false;
    }
    // Nobody listens (the channel's folder is not usable): this process runs, without the
    // hand-over of later starts.
    VQ_LOG_WARNING("Cannot reach or open the channel of the running instance; later starts will not reach this one");
    instanceChannel.reset();
    return true;
}

// Sets the root folders and names first, since the configuration file's path is derived from them,
// then opens the log, the configuration and the installer.
void CalvoraRemoteApplication::initializeEnvironment()
{
    auto& environment = common::RuntimeEnvironment::getInstance();

    startupSettings = vq::StartupSettings::fromEnvironment();
    juce::String rootError;
    const auto root = startupSettings.getRuntimeRoot(rootError);
    // An empty file means that no usable root was given, and the environment keeps its own
    // folders.
    if (root != juce::File())
        environment.setRootDirectories(vq::StartupSettings::applicationDataRootBelow(root),
                                       vq::StartupSettings::documentsRootBelow(root));

    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setVersion(5, 0, 9, -1, {});

    auto& logger = common::Logger::getInstance();
    if (logger.setLogFile(juce::File()))
        logger.enableFileLogging();
    logger.write(common::Logger::information, environment.getVersionString());

    // Reported only now, because the logger was not set up when the root was read; rootError
    // carries the reason until here.
    if (root != juce::File())
        VQ_LOG_INFO(juce::String(vq::StartupSettings::runtimeRootVariable) + ": the company folders lie below " +
                    root.getFullPathName());
    else if (rootError.isNotEmpty())
        VQ_LOG_ERROR(rootError + "; the user's own folders are used");

    common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                  &configuration, false);
    configuration.setFile(environment.getApplicationDataDirectory().getChildFile("app.config"));
    applyWebServiceSettings();

    // The cast selects the installer's observer base for this event type. The subscription is made
    // before the installer's first run.
    configuration.addObserver(static_cast<common::Observer<common::ConfigurationNeedUpdateEvent>*>(&installer));
    installer.attach();
    installer.run({});
}

// Picks the web service: a readable section named by the environment wins, and otherwise the
// configuration decides. A failure in either is logged and does not stop the start.
void CalvoraRemoteApplication::applyWebServiceSettings()
{
    juce::String error;
    if (auto section = startupSettings.readWebServiceSection(error))
    {
        // The section is read into a local copy of the built-in settings and put into force only
        // when reading succeeds, so a half-read section has no effect.
        auto settings = ecosystem::EcosystemSettings::builtIn();
        juce::String settingsError;
        if (settings.readFrom(*section, settingsError))
        {
            ecosystem::EcosystemSettings::set(settings);
            VQ_LOG_INFO(juce::String(vq::StartupSettings::webServiceSectionVariable) +
                        ": the web service is the one of " + startupSettings.webServiceSectionText);
            return;
        }
        error = startupSettings.webServiceSectionText + ": " + settingsError;
    }
    // The error is empty when the environment simply named no section, which is no reason for a
    // message.
    if (error.isNotEmpty())
        VQ_LOG_ERROR(error + "; the configuration's web service is used");
    juce::String configurationError;
    if (!ecosystem::EcosystemSettings::loadFrom(configuration, configurationError))
        VQ_LOG_ERROR("The configuration's \"WebService\" section is not usable: " + configurationError);
}

// Returns false without registering the fallback service when the resources cannot be opened. The
// strategies are added before the service becomes visible to others.
bool CalvoraRemoteApplication::setUpResourceFallbacks()
{
    const bool opened = common::ResourceStore::getInstance().open(
        getApplicationName(), [] { showWarning("Configuration Error", "Cannot find resources"); });
    if (!opened)
        return false;
    resourceFallbacks.addStrategy<gui::FolderForTypeFallbackStrategy>("ui/default/common/fonts",
                                                                      juce::StringArray{"ttf", "otf"});
    resourceFallbacks.addStrategy<gui::FolderForTypeFallbackStrategy>("ui/default/common/images",
                                                                      juce::StringArray{"png", "jpeg", "jpg"});
    common::ServiceRegistry::getInstance().registerService<gui::ResourceLoaderFallbackService>(
        gui::ResourceLoaderFallbackService::serviceName, &resourceFallbacks, false);
    return true;
}

void CalvoraRemoteApplication::initialise(const juce::String&)
{
    // Comes before the checks below, so a signal during the rest of the start also ends in
    // systemRequestedQuit.
    if (quitOnTerminationSignals())
        terminationSignals = std::make_unique<vq::TerminationSignals>([this] { systemRequestedQuit(); });
    if (secondStart)
    {
        systemRequestedQuit();
        return;
    }
    // A timeout of 0 means no waiting: enter fails at once when another process holds the lock.
    // Once taken, the lock stays with this object until it is destroyed.
    if (!oldVersionLock.enter(0))
    {
        VQ_LOG_ERROR("An old version is already running.");
        systemRequestedQuit();
        return;
    }
    // Without its texts the editor can show nothing sensible: no service after them exists.
    if (!vq::GlobalServices::getInstance().hasUserMessages())
    {
        showWarning("Configuration Error", "The program's texts cannot be loaded. Please reinstall the program.");
        systemRequestedQuit();
        return;
    }

    // The constructor has already run the installer once; the result is judged only after this
    // second run.
    installer.attach();
    installer.run({});
    if (!installer.isDone())
    {
        // This box can use the user messages, because the check above has made sure they are
        // loaded.
        const common::UserMessageScope texts("Dialogs/Install/Error");
        gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"), texts.getString("Message"),
                           {common::UserMessageScope("Words").getString("Ok")}, nullptr);
        systemRequestedQuit();
        return;
    }
    // Reached only when every check has passed, so a null window elsewhere means that the start is
    // not finished, was given up or is already undone.
    mainWindow = std::make_unique<MainWindow>(common::RuntimeEnvironment::getInstance().getApplicationTitle());
    if (mainWindow->isVisible())
        VQ_LOG_INFO("Main window shown");
}

// Also has to cope with a start that was given up, where there is no window to release. A second
// start leaves first, as it never gave its configuration a file to save to.
void CalvoraRemoteApplication::shutdown()
{
    if (secondStart)
        return;
    if (!configuration.save())
        VQ_LOG_ERROR("Cannot save application configuration");
    // Background work is stopped while the window still exists.
    vq::GlobalServices::getInstance().stopBackgroundWork();
    mainWindow.reset();
    // The window made the theme's look and feel the default; the theme goes when JUCE shuts down.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    VQ_LOG_INFO("Application properly shutdown");
}

// Arrives through the instance channel on the message thread. The other start's arguments are not
// used; without a window the request is only logged.
void CalvoraRemoteApplication::anotherInstanceStarted(const juce::String&)
{
    VQ_LOG_INFO("Another instance tried to startup. Going to front...");
    if (mainWindow != nullptr)
        mainWindow->toFront(true);
}

// The shared way out for termination signals and failed starts. A replaced action runs instead of
// quit, so the message loop then goes on unless the action ends it.
void CalvoraRemoteApplication::systemRequestedQuit()
{
    if (quitAction())
        quitAction()();
    else
        quit();
}
