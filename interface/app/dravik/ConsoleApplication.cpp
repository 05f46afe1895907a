/*
 * Runs the program's life from start to shutdown and lets only one instance do the full set-up. A
 * start first tries to become the running instance; if it can't, it sends its tokens over the
 * channel and quits before any manager exists. Otherwise the command manager, stored GUI style,
 * window manager, device list and update manager are set up in that order. Command lines from
 * later starts arrive as messages and end in anotherInstanceStarted().
 */
#include "ConsoleApplication.h"

#include "CommandIds.h"
#include "CommandLine.h"
#include "InstanceChannel.h"

#include "KivoModel/ProductDefinition.h"
#include "KivoProduct/PresetStore.h"
#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/ProductRegistration.h"
#include "UacLib/UsbDevices.h"

namespace
{
void diag(const juce::String& line)
{
    juce::Logger::outputDebugString(line);
}
} // namespace

ConsoleApplication::ConsoleApplication() = default;
ConsoleApplication::~ConsoleApplication() = default;

ConsoleApplication* ConsoleApplication::getInstance()
{
    return dynamic_cast<ConsoleApplication*>(juce::JUCEApplication::getInstance());
}

void ConsoleApplication::initialise(const juce::String&)
{
    const auto arguments = getCommandLineParameterArray();

    // One instance: a second start hands its command line over and ends.
    channel = std::make_unique<launcher::InstanceChannel>(getApplicationName());
    if (!channel->becomeRunningInstance(
            [](const juce::StringArray& handed)
            {
                // The tokens are copied into the message, and the application is looked up again
                // on delivery because it may have gone by then.
                juce::MessageManager::callAsync(
                    [handed]
                    {
                        if (auto* app = ConsoleApplication::getInstance())
                            app->anotherInstanceStarted(joinCommandLine(handed));
                    });
            }))
    {
        // The exit code becomes 1 only when the running instance could not be reached; a
        // successful hand-over ends normally.
        if (channel->sendToRunningInstance(arguments))
            diag("Passed the command line to the running Dravik");
        else
        {
            diag("Could not reach the running Dravik");
            setApplicationReturnValue(1);
        }
        channel.reset();
        quit();
        return;
    }

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    registerProducts();

    const auto options = parseCommandLine(arguments);
    for (const auto& problem : options.problems)
        diag(problem);
    // quit() only asks the message loop to end, so the set-up below still runs to its end.
    if (options.exitAll)
        quit();
    if (options.runTests)
    {
        juce::UnitTestRunner runner;
        runner.runAllTests();
    }
    // Each word overwrites the stored style, so classic followed by modern leaves modern.
    for (const auto& word : options.guiTypes)
        setGuiType(word);

    windowManager = std::make_unique<WindowManager>(*commandManager);
    windowManager->setPresetFile(options.presetPath);
    windowManager->setClockCorrection(options.clockCorrection);
    windowManager->setOfferMixerOnFirstRun(!options.exitAll);

    auto* devices = UacLib::UsbDevices::getInstance();
    windowManager->setDeviceList(devices);
    devices->addListener(windowManager.get());
    diag(juce::String("Driver ") + (devices->isDriverBound() ? "bound" : "not found") +
         ", connected interfaces: " + juce::String(devices->getNumDevices()));
    windowManager->deviceAdded(nullptr);

    updateManager = std::make_unique<UpdateManager>();
    windowManager->setUpdateManager(updateManager.get());
    diag("Initialised");
}

void ConsoleApplication::shutdown()
{
    diag("Shutdown");
    // The window manager was given a reference to the command manager, so it must go first.
    windowManager.reset();
    commandManager.reset();
    channel.reset();
}

void ConsoleApplication::anotherInstanceStarted(const juce::String& commandLine)
{
    diag("Another instance started with: " + commandLine);
    // Both are null before initialise() has made them and after shutdown().
    if (windowManager == nullptr || commandManager == nullptr)
        return;
    // The whole line is compared, so "-exitall" alone quits, while "-exitall --tests" shows the
    // mixer.
    if (commandLine == "-exitall")
        quit();
    else if (commandLine == "-hide")
        commandManager->invoke(juce::ApplicationCommandTarget::InvocationInfo(CommandIds::close), true);
    else
        windowManager->showMixer();
}

void ConsoleApplication::systemRequestedQuit()
{
    // While a modal component is open, the request only dismisses it; a further request quits.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        return;
    quit();
}

void ConsoleApplication::setGuiType(const juce::String& styleWord)
{
    for (const auto* product : ProductDictionary::getInstance().getDefinitions())
    {
        auto gui = PresetStore::readStateGuiSettings(*product);
        if (gui == nullptr)
            continue;
        gui->setAttribute("gui-type", styleWord);
        // The device part is read back and passed along unchanged, because saveState() takes both
        // parts.
        const auto device = PresetStore::readStateDeviceSettings(*product);
        PresetStore::saveState(device.get(), gui.get(), *product);
    }
}
