// The system panel of the test product (two optical inputs, one optical output) on the simulated
// driver, answering at once and after 0.2 ms. Prints the median and worst of: opening the panel's
// window until it is painted; a routing change reported by the model until the routing tab is
// painted again; the tab rebuild when the rate goes from 48000 to 96000 Hz (ADAT output).
#include "system/SystemComponent.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/RoutingModel.h"
#include "KivoModel/SystemModel.h"
#include "TestProductDefinition.h"

#include <UacLib/DriverApi.h>
#include <UacLib/UacTopology.h>
#include <UacLib/UsbDeviceImpl.h>
#include <UacSimControl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
struct Timing
{
    double median = 0, worst = 0;
};

Timing time(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        prepare();
        const double start = juce::Time::getMillisecondCounterHiRes();
        work();
        ms.push_back(juce::Time::getMillisecondCounterHiRes() - start);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void delayEveryCall(uint32_t microseconds)
{
    UACSIM_ClearFaults();
    if (microseconds == 0)
        return;
    UacSimFault fault{};
    fault.operation = "*";
    fault.entity = -1;
    fault.selector = -1;
    fault.kind = UACSIM_FAULT_DELAY;
    fault.delayUs = microseconds;
    fault.count = -1;
    UACSIM_AddFault(&fault);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    KivoModernLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);

    // Only the test product's interface, and no clock re-lock after a rate change.
    UACSIM_Reset();
    UacSimDeviceSpec spec{};
    spec.productId = testproduct::productId;
    spec.descriptorVariant = testproduct::descriptorVariant;
    UACSIM_Plug(&spec);
    juce::String error;
    auto api = UacLib::driver::bindDriverLibrary(juce::File(UACSIM_LIBRARY_PATH), error);
    if (api == nullptr)
    {
        std::fprintf(stderr, "the simulated driver does not load: %s\n", error.toRawUTF8());
        return 1;
    }
    UacLib::driver::setCurrentDriver(api);
    api->enumerateDevices();
    UacLib::driver::Handle handle = nullptr;
    const int index = (int) api->getDeviceCount() - 1;
    if (index < 0 || api->openDeviceByIndex((unsigned) index, &handle) != 0)
    {
        std::fprintf(stderr, "the simulated interface does not open\n");
        return 1;
    }
    auto device = std::make_unique<UsbDeviceImpl>(api, handle, index);
    api->closeDevice(handle);
    device->open();
    auto topology = std::make_unique<UacLib::UacTopology>(device->getDevice());
    topology->parse();
    auto facade = std::make_unique<OstridInterface>(*topology, testproduct::testProductDefinition, nullptr);
    auto& system = *facade->getSystemModel();
    system.setOpticalOutputMode(0, SystemModel::adatMode);
    constexpr int runs = 15;

    std::printf("%-22s %20s %20s %20s\n", "driver", "open panel ms", "routing repaint ms", "48->96 kHz tabs ms");
    std::printf("%-22s %20s %20s %20s\n", "", "median / worst", "median / worst", "median / worst");
    for (uint32_t delayUs : {0u, 200u})
    {
        delayEveryCall(delayUs);
        juce::XmlElement settings("system");
        std::unique_ptr<SystemWindow> window;
        const auto open = time(
            runs, [&] { window.reset(); },
            [&]
            {
                window = std::make_unique<SystemWindow>(*facade, &settings);
                window->setVisible(true);
                window->getPanel().createComponentSnapshot(window->getPanel().getLocalBounds());
            });
        auto& panel = window->getPanel();
        panel.getTabs()->setCurrentTabIndex(0);
        auto* routing = system.getRoutingModel(0);
        auto* page = panel.getTabs()->getCurrentContentComponent();
        int turn = 0;
        const auto report = time(
            runs, [] {},
            [&]
            {
                // The main mix and the cue mix in turn: the model writes, reports, the strip follows.
                routing->setStereoSource(
                    ++turn % 2 == 0 ? KivoTypes::RoutingSource::mainMix : KivoTypes::RoutingSource::cueMix, 0);
                page->createComponentSnapshot(page->getLocalBounds());
            });
        bool high = false;
        const auto rebuild = time(
            2 * runs,
            [&]
            {
                high = !high;
                facade->invokeDirectly(high ? OstridInterface::sampleRate96000 : OstridInterface::sampleRate48000,
                                       false);
            },
            [&]
            {
                // The model reads the new rate; the panel rebuilds its tabs and paints them.
                system.pollSampleRate();
                panel.getTabs()->createComponentSnapshot(panel.getTabs()->getLocalBounds());
            });
        window.reset();
        char label[40];
        std::snprintf(label, sizeof label, delayUs == 0 ? "answers at once" : "answers after %.1f ms",
                      delayUs / 1000.0);
        std::printf("%-22s %9.1f / %8.1f %9.1f / %8.1f %9.1f / %8.1f\n", label, open.median, open.worst, report.median,
                    report.worst, rebuild.median, rebuild.worst);
    }
    UACSIM_ClearFaults();
    facade.reset();
    topology.reset();
    device->close();
    device.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return 0;
}
