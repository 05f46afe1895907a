// The modern mixer window on a simulated interface whose meters move like a signal. Every
// control writes the simulated device; changes made on it (uacsimctl) show in the window.
#include "KivoProduct/ProductFactory.h"
#include "mixer/DravikModernViews.h"
#include "mixer/ModernWindowContent.h"
#include "mixer/MonitorSectionComponent.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoModel/OstridInterface.h"

#include <UacLib/DriverApi.h>
#include <UacLib/UacTopology.h>
#include <UacLib/UsbDeviceImpl.h>
#include <UacSimControl.h>

namespace
{
class MixerWindow : public juce::DocumentWindow
{
public:
    MixerWindow(ModernWindowContent& content)
        : juce::DocumentWindow("Dravik Mixer", juce::Colour(0xFF161718), juce::DocumentWindow::allButtons)
    {
        // The native title bar is chosen before the content is set, so the frame is already
        // settled when the window takes its size from the content.
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        // The window only points at the content and resizes itself to fit it. The application owns
        // the content, which must therefore outlive this window.
        setContentNonOwned(&content, true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
        juce::XmlElement gui("gui");
        // The element is empty, so no stored values are handed to the content.
        content.restoreGuiState(gui);
    }
    // Asks the application to quit instead of deleting the window here, so that shutdown() takes
    // everything down in its own order.
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class MixerPreviewApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "DravikMixerPreview"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise(const juce::String&) override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        // The interface is plugged before enumerateDevices() below, so that the device count can
        // include it.
        const auto id = UACSIM_PlugDefault();
        UACSIM_SetMeterMode(id, UACSIM_METERS_SIGNAL);
        juce::String error;
        api = UacLib::driver::bindDriverLibrary(juce::File(UACSIM_LIBRARY_PATH), error);
        if (api == nullptr)
        {
            std::fprintf(stderr, "The simulated driver does not load: %s\n", error.toRawUTF8());
            setApplicationReturnValue(1);
            quit();
            return;
        }
        UacLib::driver::setCurrentDriver(api);
        api->enumerateDevices();
        // Picks the last device listed: a count of 3 gives index 2, and a count of 0 gives -1,
        // which the next check catches before any open is tried.
        const int index = (int) api->getDeviceCount() - 1;
        UacLib::driver::Handle handle = nullptr;
        if (index < 0 || api->openDeviceByIndex(index, &handle) != 0)
        {
            std::fprintf(stderr, "The simulated interface does not open\n");
            setApplicationReturnValue(1);
            quit();
            return;
        }
        device = std::make_unique<UsbDeviceImpl>(api, handle, index);
        api->closeDevice(handle);
        device->open();
        topology = std::make_unique<UacLib::UacTopology>(device->getDevice());
        topology->parse();
        // From here on each object is built on references to the earlier ones, so this order is
        // fixed and shutdown() has to run it backwards.
        facade = std::make_unique<OstridInterface>(*topology, dravikProductDefinition, &commands);
        factory = std::make_unique<dravikFactory>(*facade);
        factory->setModernViewMaker(&views);
        content = std::make_unique<ModernWindowContent>(*facade, *factory);
        content->initialise();
        window = std::make_unique<MixerWindow>(*content);
        commands.setFirstCommandTarget(&content->getMonitorSection());
        // The window does not own the key mappings. They belong to commands, which is a member and
        // is still there when shutdown() deletes the window.
        window->addKeyListener(commands.getKeyMappings());
    }

    void shutdown() override
    {
        // Users go before what they use: the window shows the content, the content refers to the
        // factory and facade, and the facade refers to the topology.
        window.reset();
        content.reset();
        factory.reset();
        facade.reset();
        topology.reset();
        // The device is null when initialise() returned early, because the driver did not load or
        // the interface did not open.
        if (device != nullptr)
            device->close();
        device.reset();
        // The default must stop pointing at the member look before this object is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

private:
    KivoModernLookAndFeel look;
    juce::ApplicationCommandManager commands;
    std::shared_ptr<const UacLib::driver::DriverApi> api;
    std::unique_ptr<UsbDeviceImpl> device;
    std::unique_ptr<UacLib::UacTopology> topology;
    std::unique_ptr<OstridInterface> facade;
    // Takes the address of commands, so it has to be declared after it.
    DravikModernViews views{&commands};
    std::unique_ptr<ProductFactory> factory;
    std::unique_ptr<ModernWindowContent> content;
    std::unique_ptr<MixerWindow> window;
};
} // namespace

START_JUCE_APPLICATION(MixerPreviewApplication)
