// OstridLauncher: a program without a window that starts the configured control program for
// every connected interface and passes its command line on to them.
#include "InstanceChannel.h"
#include "Launcher.h"

#include "UacLib/Diagnostics.h"

#include <juce_events/juce_events.h>

#include <csignal>

namespace
{

void diag(const juce::String& line)
{
    UacLib::diagnostics::write(line);
}

} // namespace

class Application : public juce::JUCEApplicationBase
{
public:
    Application() { diag("Application created"); }
    ~Application() override { diag("Application destroyed"); }

    const juce::String getApplicationName() override { return "OstridLauncher"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    // One instance runs; the launcher keeps that rule itself through its instance channel, because
    // the framework's way would drop a second start's command line on this platform.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        channel = std::make_unique<launcher::InstanceChannel>(getApplicationName());
        if (!channel->becomeRunningInstance([this](const juce::StringArray& a) { handOver(a); }))
        {
            if (channel->sendToRunningInstance(arguments))
                diag("Passed the command line to the running OstridLauncher");
            else
            {
                diag("Could not reach the running OstridLauncher");
                setApplicationReturnValue(1);
            }
            channel.reset();
            quit();
            return;
        }

        diag("Initialised!");
        // Started programs are reaped by the system; they start with the default disposition.
        std::signal(SIGCHLD, SIG_IGN);
        auto places = UacLib::DriverLocator::defaultPlaces();
        places.searchProgramFiles = false;
        devices = std::make_unique<UacLib::UsbDevices>(places);
        const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
        launcher = std::make_unique<launcher::Launcher>(folder, *devices, arguments, starter);
        devices->addListener(launcher.get());
        if (launcher->start())
            quit();
    }

    void shutdown() override
    {
        diag("Shutdown called");
        channel.reset();
        if (devices != nullptr && launcher != nullptr)
            devices->removeListener(launcher.get());
        devices.reset();
        launcher.reset();
    }

    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

private:
    // From the channel's thread: the second start's arguments reach the launcher on the message thread.
    void handOver(const juce::StringArray& arguments)
    {
        juce::MessageManager::callAsync(
            [this, arguments]
            {
                if (launcher != nullptr && launcher->anotherInstanceStarted(arguments))
                    quit();
            });
    }

    std::unique_ptr<launcher::InstanceChannel> channel;
    std::unique_ptr<UacLib::UsbDevices> devices;
    launcher::ProgramStarter starter;
    std::unique_ptr<launcher::Launcher> launcher;
};

START_JUCE_APPLICATION(Application)
