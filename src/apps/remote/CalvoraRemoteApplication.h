#pragma once

#include "StartupSettings.h"

#include "common/ConfigurationFile.h"
#include "common/FeatureFlagChecker.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "remote/PostInstaller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vq
{
class TerminationSignals;
}

namespace launcher
{
class InstanceChannel;
}

// The editor's process object. Its construction, initialise and shutdown fix the order in
// which every part of the program comes to life and goes away: the objects needed before any
// service exists (the lock an older release holds, the feature flags, the configuration file,
// the resource fallbacks), the module initialisers, the global services and, last, the main
// window.
class CalvoraRemoteApplication : public juce::JUCEApplication
{
public:
    class MainWindow;

    static constexpr const char* oldVersionLockName = "juceAppLock_Calvora Zadovo";

    // The start-up callback the entry point hands to the framework.
    static juce::JUCEApplicationBase* createInstance();
    static CalvoraRemoteApplication* getInstance();

    CalvoraRemoteApplication();
    ~CalvoraRemoteApplication() override;

    const juce::String getApplicationName() override { return "CalvoraRemote"; }
    const juce::String getApplicationVersion() override { return "5.0.9"; }
    bool moreThanOneInstanceAllowed() override { return false; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    MainWindow* getMainWindow() const { return mainWindow.get(); }
    const remote::PostInstaller& getInstaller() const { return installer; }
    // True when another instance was already running at construction: this one handed its
    // command line over and does nothing but quit.
    bool isSecondStart() const { return secondStart; }

    // Replaces what a request to quit does (by default: end the message loop). Tests that run
    // the application inside their own process record the request instead.
    static void setQuitAction(std::function<void()> action);
    // Whether SIGTERM and SIGINT quit the program in order (the program's entry point turns it
    // on; tests running the application in their own process leave it off).
    static void setQuitOnTerminationSignals(bool shouldQuit);
    // The name of the lock an older release holds, for the objects constructed from now on.
    // The lock is machine-wide: tests running the application at the same time give each run
    // a name of its own.
    static void setOldVersionLockName(const juce::String& name);
    static juce::String getOldVersionLockName();

private:
    // Created first and destroyed last: the registry scope that the services of this run are
    // registered in, and the global services, which go after everything the object owns.
    struct ProcessScope
    {
        ProcessScope();
        ~ProcessScope();
        ProcessScope(const ProcessScope&) = delete;
        ProcessScope& operator=(const ProcessScope&) = delete;
    };

    bool claimInstance();
    void initializeEnvironment();
    bool setUpResourceFallbacks();
    void applyWebServiceSettings();

    ProcessScope processScope;
    std::unique_ptr<launcher::InstanceChannel> instanceChannel;
    bool secondStart = false;
    vq::StartupSettings startupSettings;

    juce::InterProcessLock oldVersionLock{getOldVersionLockName()};
    common::FileBasedFeatureFlagChecker featureFlags;
    common::ConfigurationFile configuration{"remote"};
    gui::DefaultResourceLoaderFallbackService resourceFallbacks;
    remote::PostInstaller installer{juce::String()};
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<vq::TerminationSignals> terminationSignals;
};
