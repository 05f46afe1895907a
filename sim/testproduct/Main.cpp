// DravikTestProduct: the Dravik program on a simulated interface of the test product, for trying
// the views of a model with two optical inputs, one optical output, a function key and ALT trim.
#include "ClassicTestViews.h"
#include "TestProductDefinition.h"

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
