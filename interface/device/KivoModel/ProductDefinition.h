#pragma once

#include "KivoModel/KivoTypes.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class OstridInterface;
class ProductFactory;

// One row of a model's list of sources that can feed an output pair.
struct RoutingSourceEntry
{
    juce::String name; // display text, may hold a line break
    KivoTypes::RoutingSource source;
    bool splittable = false; // may also be given to the left and right outputs of a pair separately
};

// One channel of the mixer, in mixer order.
struct ChannelLayoutEntry
{
    enum Direction : int32_t
    {
        input = 0,
        output = 1
    };

    enum Kind : int32_t
    {
        analogueInput = 0,
        digitalInput = 1, // optical
        dawPlayback = 2,
        reserved = 3, // no model defines it
        mainOutput = 4,
        cueOutput = 5
    };

    int32_t direction = input;
    int32_t kind = analogueInput;
    int32_t indexInKind = 0;
    juce::String name;     // the channel's default name
    juce::String pairName; // shown while the channel is linked with its neighbour
    bool linkable = false; // may take the linked-left / linked-right input modes
    bool hasGainBoost = false;
};

// A block of constant binary data; an absent resource is null with size 0.
struct ProductResource
{
    const void* data = nullptr;
    size_t size = 0;

    bool isEmpty() const { return data == nullptr || size == 0; }
};

// The routing vocabulary of a model: which sources exist and which byte the routing matrix takes
// for each of them.
class ProductRoutingDefinition
{
public:
    virtual ~ProductRoutingDefinition() = default;

    // The source an output pair falls back to; asked with the pair's left output channel.
    virtual KivoTypes::RoutingSource getDefaultSource(int outputChannel) const = 0;
    // The value written into the routing matrix for that output; -1 (written as 0xFF) for none.
    virtual int getSourceCode(int type, int index, int outputChannel, bool split) const = 0;
    // The device's source number of a mixer input channel (the talkback source).
    virtual int getInputSourceId(int inputChannel) const = 0;
    // 0, 1 or 2; 1 marks a headphone pair.
    virtual int getOutputCategory(int outputChannel) const = 0;
    virtual const std::vector<RoutingSourceEntry>& getSources() const = 0;
    // The first entry for that source, else an entry named "INVALID" (type -1, index 0).
    virtual const RoutingSourceEntry& findSource(const KivoTypes::RoutingSource& source) const;

    static const RoutingSourceEntry& getInvalidEntry();
};

// The mixer's channels of a model, inputs and outputs, in mixer order.
class ProductChannelLayoutDefinition
{
public:
    virtual ~ProductChannelLayoutDefinition() = default;

    // Throws std::out_of_range for an index outside the layout.
    virtual const ChannelLayoutEntry& getChannel(int index) const;
    virtual const std::vector<ChannelLayoutEntry>& getChannels() const = 0;
};

// The front-panel function keys of a model.
class ProductFunctionKeysDefinition
{
public:
    virtual ~ProductFunctionKeysDefinition() = default;

    virtual int getNumKeys() const = 0;
    virtual int getDefaultMode(int key) const = 0; // -1 for none
    virtual bool isModeAvailable(int /*mode*/) const { return true; }
};

// Everything that differs between the models of the interface family. Models, files and views
// ask this instead of testing for a model by name. Stateless: every answer is constant.
class ProductDefinition
{
public:
    virtual ~ProductDefinition() = default;

    virtual juce::String getName() const = 0; // written into preset and state files
    virtual uint16_t getProductId() const = 0;
    virtual uint16_t getVendorId() const = 0;
    virtual juce::String getFirmwareComponentName() const = 0;
    virtual int getMinimumDeviceRelease() const = 0;
    virtual juce::URL getSupportUrl() const = 0;
    virtual bool restoresStateOnConnect() const = 0;
    virtual bool revertsToFactoryImage() const { return true; }
    virtual int getDefaultGuiType() const { return 0; } // 0 classic, 1 modern
    virtual bool isGuiTypeSupported(int type) const { return type == getDefaultGuiType(); }
    virtual bool hasStandaloneStateCommand() const { return false; }
    virtual bool hasMixerModeCommand() const { return false; }
    // A new factory on the given interface facade; the caller owns it.
    virtual ProductFactory* createFactory(OstridInterface& interface) const = 0;
    virtual const ProductFunctionKeysDefinition* getFunctionKeysDefinition() const { return nullptr; }
    virtual const ProductRoutingDefinition* getRoutingDefinition() const { return nullptr; }
    virtual const ProductChannelLayoutDefinition* getChannelLayoutDefinition() const { return nullptr; }
    // Talkback input numbers from here on are optical channels, 8 per optical port.
    virtual int getFirstOpticalInputChannel() const = 0;
    virtual int getNumOpticalInputs() const = 0;
    virtual int getNumOpticalOutputs() const = 0;
    virtual bool hasAltTrimControl() const { return false; }
    virtual bool hasDimLevelControl() const { return false; }
    // The model's own resource, else the family's, else the empty resource.
    virtual ProductResource getResource(int id) const { return getFamilyResource(id); }

    // Resource ids.
    enum ResourceId
    {
        displayNameResource = 0, // zero-terminated text
        largeImageResource = 1,  // 512 x 512 PNG
        smallImageResource = 2,  // 32 x 32 PNG
        wordMarkResource = 4     // SVG document
    };

    // The family's resources: 0 the family name "Kivo", 4 its SVG logo.
    static ProductResource getFamilyResource(int id);
    // The display name of resource 0 as text (empty when the resource is absent).
    juce::String getDisplayName() const;
};
