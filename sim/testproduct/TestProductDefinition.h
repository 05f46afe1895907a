// A second member of the interface family, known only to the tests and to the DravikTestProduct
// program: its own product id on the simulated driver ("one-optical-out" descriptor), two optical
// input ports and one optical output port, one function key, dim and ALT trim, and a digital
// output pair in its routing tables. The shipped program's dictionary keeps its one model.
#pragma once

#include "KivoModel/DravikProductDefinition.h"
#include "KivoProduct/ProductFactory.h"

namespace testproduct
{
constexpr uint16_t productId = 0x0005;
constexpr const char* descriptorVariant = "one-optical-out";

class TestRoutingDefinition : public DravikRoutingDefinition
{
public:
    // Outputs 0-1 are the speakers, 2-3 the headphones, 4-5 the optical output.
    int getOutputCategory(int outputChannel) const override;
    // The playback channels (mixer inputs 19 to 22) are the device's sources 0 to 3.
    int getInputSourceId(int inputChannel) const override;
};

class TestChannelLayoutDefinition : public ProductChannelLayoutDefinition
{
public:
    const std::vector<ChannelLayoutEntry>& getChannels() const override;
};

class TestFunctionKeysDefinition : public ProductFunctionKeysDefinition
{
public:
    int getNumKeys() const override { return 1; }
    int getDefaultMode(int key) const override { return key == 0 ? 5 : -1; } // dim
};

class TestProductDefinition : public DravikProductDefinition
{
public:
    juce::String getName() const override { return "dravik-test-product"; }
    uint16_t getProductId() const override { return productId; }
    const ProductFunctionKeysDefinition* getFunctionKeysDefinition() const override;
    const ProductRoutingDefinition* getRoutingDefinition() const override;
    const ProductChannelLayoutDefinition* getChannelLayoutDefinition() const override;
    int getNumOpticalInputs() const override { return 2; }
    int getNumOpticalOutputs() const override { return 1; }
    bool hasAltTrimControl() const override { return true; }
    bool hasDimLevelControl() const override { return true; }
    ProductResource getResource(int id) const override;
    // Classic by default once a program registered the classic views; modern only without them.
    int getDefaultGuiType() const override;
    bool isGuiTypeSupported(int type) const override;
    ProductFactory* createFactory(OstridInterface& interface) const override;
};

extern const TestProductDefinition testProductDefinition;

// The classic views the test product's factories answer with (not owned; null for none).
void setClassicViewMaker(ClassicViewMaker* maker);

// Adds the test product to the program's dictionary (once; the Dravik model's registration first).
void registerTestProduct();
} // namespace testproduct
