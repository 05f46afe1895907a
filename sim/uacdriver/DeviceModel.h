// The simulated interface as data: its audio-control units, their names, the controls each unit
// answers and the configuration descriptor built from the same tables, with malformed variants and
// a larger variant ("extended": a second mixer unit, a third output pair and a second optical port).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace uacsim
{

// Entity ids of the interface's audio-control units.
namespace ids
{
constexpr uint8_t usbPlayback = 1;     // input terminal: the computer's playback channels (4)
constexpr uint8_t analogueIn = 2;      // input terminal: Mic 1/DI, Mic 2, No Vantor (3)
constexpr uint8_t opticalIn = 3;       // input terminal: optical port (8); vendor control 0 = port mode
constexpr uint8_t inputFeature = 10;   // feature unit on the analogue inputs (phase, input gain)
constexpr uint8_t mixer = 20;          // mixer: 15 inputs, 4 outputs; meters in its memory
constexpr uint8_t monitorFeature = 21; // feature unit before the analogue outputs (speakers 1-2, phones 3-4)
constexpr uint8_t mixFeature = 22;     // feature unit on the mixer's outputs (volume, mute)
constexpr uint8_t analogueOut = 30;    // output terminal: speakers and headphones
constexpr uint8_t usbRecord = 31;      // output terminal: recording channels to the computer
constexpr uint8_t mixer2 = 23;         // extended: second mixer, 2 outputs (the third output pair)
constexpr uint8_t mixFeature2 = 24;    // extended: feature unit on the second mixer's outputs
constexpr uint8_t opticalOut = 32;     // extended: output terminal of both optical ports; vendor control 1 = port mode
constexpr uint8_t clockSelector = 40;
constexpr uint8_t clockInternal = 41;
constexpr uint8_t clockOptical1Spdif = 42;
constexpr uint8_t clockOptical1Adat = 43;
constexpr uint8_t clockOptical1 = 44;
constexpr uint8_t clockOptical2 = 45;
constexpr uint8_t routingMatrix = 51;     // extension unit, code 0
constexpr uint8_t monitorController = 54; // extension unit, code 1
} // namespace ids

constexpr int mixerInputs = 15;    // the default variant: mics, one optical port, playback
constexpr int mixerOutputs = 4;    // the default variant: two output pairs in one mixer unit
constexpr int maxMixerInputs = 23; // the extended variant: a second optical port
constexpr int maxMixerOutputs = 6; // the extended variant: three output pairs over two mixer units
constexpr int clockSourceCount = 5;
constexpr uint8_t firstClockSource = ids::clockInternal;

enum class ValueKind
{
    Unsigned, // little-endian unsigned; min/max bound it, or the allowed list
    Decibels, // signed 8.8 dB, 16 bits; min/max in raw units
    Float,    // IEEE float, 32 bits; finite and within min/max
};

// One CUR control a unit answers: a selector over a range of channels.
struct ControlSpec
{
    uint8_t entity;
    uint8_t selector;
    uint8_t firstChannel;
    uint8_t lastChannel;
    uint8_t width;
    bool readable;
    bool writable;
    ValueKind kind;
    int64_t min;
    int64_t max;
    int64_t defaultValue;
    std::vector<int64_t> allowed; // when not empty, only these values
    const char* name;
};

// Clock sources in clock-selector pin order.
struct ClockSourceInfo
{
    uint8_t id;
    uint8_t attributes; // bmAttributes: 0 external, 3 internal programmable
    const char* name;
};

// One mixer unit of a variant; its outputs follow those of the mixer units before it.
struct MixerUnitInfo
{
    uint8_t id;
    uint8_t feature; // the feature unit on its outputs (mute, volume)
    int outputs;
    int firstOutput; // over all mixer units
};

// What a variant's units are: the mixers, the optical ports and every control they answer. The
// first mixer unit's memory holds the meters and lamps of every input and of every output of all
// mixer units.
struct DeviceLayout
{
    std::string name;
    int mixerInputs = 0;
    int mixerOutputs = 0; // over all mixer units
    int opticalPorts = 0;
    bool opticalOutput = false;
    std::vector<MixerUnitInfo> mixers;
    std::vector<uint8_t> entities;
    std::vector<ControlSpec> controls;

    const MixerUnitInfo* mixer(uint8_t entity) const;
    const MixerUnitInfo* mixerOfOutput(int output) const;
    const ControlSpec* findControl(uint8_t entity, uint8_t selector, uint8_t channel) const;
    bool isKnownEntity(uint8_t entity) const;
};

// The layout of a descriptor variant: "extended" and "one-optical-out" have their own, every other
// variant (the malformed ones included) the default interface's.
const DeviceLayout& deviceLayout(const std::string& variant);

const std::vector<ClockSourceInfo>& clockSources();

// String descriptors by index (1 manufacturer, 2 product, 3 serial number, then the unit names).
std::map<uint8_t, std::u16string> stringTable(const std::u16string& product, const std::u16string& serial);

// The names of the descriptor variants UACSIM_SetDescriptorVariant accepts.
const std::vector<std::string>& descriptorVariants();
bool isDescriptorVariant(const std::string& name);
// The configuration descriptor of the variant ("unreadable" gives the default bytes; the driver
// refuses to read it).
std::vector<uint8_t> configurationDescriptor(const std::string& variant);

} // namespace uacsim
