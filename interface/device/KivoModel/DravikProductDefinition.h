#pragma once

#include "KivoModel/ProductDefinition.h"

// The Dravik: the one model of the family this program serves.

class DravikRoutingDefinition : public ProductRoutingDefinition
{
public:
    KivoTypes::RoutingSource getDefaultSource(int outputChannel) const override;
    int getSourceCode(int type, int index, int outputChannel, bool split) const override;
    int getInputSourceId(int inputChannel) const override;
    int getOutputCategory(int outputChannel) const override;
    const std::vector<RoutingSourceEntry>& getSources() const override;
};

class DravikChannelLayoutDefinition : public ProductChannelLayoutDefinition
{
public:
    const std::vector<ChannelLayoutEntry>& getChannels() const override;
};

class DravikFunctionKeysDefinition : public ProductFunctionKeysDefinition
{
public:
    int getNumKeys() const override { return 0; }
    int getDefaultMode(int) const override { return -1; }
};

class DravikProductDefinition : public ProductDefinition
{
public:
    juce::String getName() const override { return "dravik"; }
    uint16_t getProductId() const override { return 4; }
    uint16_t getVendorId() const override { return 0x2708; }
    juce::String getFirmwareComponentName() const override { return "firmware"; }
    int getMinimumDeviceRelease() const override { return 0x0102; }
    juce::URL getSupportUrl() const override;
    bool restoresStateOnConnect() const override { return true; }
    bool revertsToFactoryImage() const override { return false; }
    int getDefaultGuiType() const override { return 1; }
    bool isGuiTypeSupported(int type) const override { return type == 1; }
    bool hasStandaloneStateCommand() const override { return false; }
    bool hasMixerModeCommand() const override { return true; }
    ProductFactory* createFactory(OstridInterface& interface) const override;
    const ProductFunctionKeysDefinition* getFunctionKeysDefinition() const override;
    const ProductRoutingDefinition* getRoutingDefinition() const override;
    const ProductChannelLayoutDefinition* getChannelLayoutDefinition() const override;
    int getFirstOpticalInputChannel() const override { return 2; }
    int getNumOpticalInputs() const override { return 1; }
    int getNumOpticalOutputs() const override { return 0; }
    bool hasAltTrimControl() const override { return false; }
    bool hasDimLevelControl() const override { return true; }
    ProductResource getResource(int id) const override;

    // The model's factory lives with the settings and views above this library; the product
    // library hands its maker in at start-up, before the first device is taken up. Until then
    // createFactory answers null.
    using FactoryMaker = ProductFactory* (*) (OstridInterface&);
    static void setFactoryMaker(FactoryMaker maker);

    // The support site's address (scheme and host) in front of the knowledge-base path; a setting,
    // so a changed site needs no new program.
    static void setSupportSite(const juce::String& schemeAndHost);
    static juce::String getSupportSite();
    static constexpr const char* knowledgeBasePath = "/hc/en-us/categories/360001460072-Dravik";
    static constexpr const char* defaultSupportSite = "https://support.ostrid.example";
};

extern const DravikProductDefinition dravikProductDefinition;
extern const DravikRoutingDefinition dravikRoutingDefinition;
extern const DravikChannelLayoutDefinition dravikChannelLayoutDefinition;
extern const DravikFunctionKeysDefinition dravikFunctionKeysDefinition;
