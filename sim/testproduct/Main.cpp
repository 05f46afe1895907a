// DravikTestProduct: the Dravik program on a simulated interface of the test product, for trying
// the views of a model with two optical inputs, one optical output, a function key and ALT trim.
#include "ClassicTestViews.h"
#include "SimulatedAudioDevices.h"
#include "TestProductDefinition.h"
#include "utility/MultiAudioDeviceManager.h"

#include "ConsoleApplication.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class TestProductApplication : public ConsoleApplication
{
public:
    // Its own instance channel, so it runs beside a Dravik.
    const juce::String getApplicationName() override { return "DravikTestProduct"; }

    void initialise(const juce::String& commandLine) override
    {
        // The simulated driver plugs its interfaces when it loads, after this: they are of the test
        // product unless the caller chose otherwise.
        setenv("UACSIM_PID", juce::String(testproduct::productId).toRawUTF8(), 0);
        setenv("UACSIM_DESCRIPTOR", testproduct::descriptorVariant, 0);
        testproduct::registerTestProduct();
        testproduct::setClassicViewMaker(&classicViews);
        // The talkback path plays into the simulated interface's output device; the computer's
        // microphones are the simulated ones, and the platform's own devices where there are any.
        utility::setAudioDeviceTypeProvider(
            [](juce::OwnedArray<juce::AudioIODeviceType>& types)
            {
                simaudio::addSimulatedTypes(types);
                if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
                    types.add(alsa);
            });
        ConsoleApplication::initialise(commandLine);
    }

    void shutdown() override
    {
        ConsoleApplication::shutdown();
        testproduct::setClassicViewMaker(nullptr);
    }

private:
    testproduct::ClassicTestViews classicViews;
};
} // namespace

START_JUCE_APPLICATION(TestProductApplication)
