/*
 * Describes the simulated USB audio device in two forms, both derived from one Shape per variant:
 * the DeviceLayout that requests are checked against, and the configuration descriptor bytes a
 * host reads. makeLayout and buildControls produce the first, which deviceLayout keeps for the
 * life of the program. unitsOf and assemble produce the second afresh on each
 * configurationDescriptor call, where the malformed variants change the unit list, a length or the
 * finished bytes. Both sides take their channel counts from inputsOf and outputsOf, so a change of
 * shape reaches both. String indexes link the descriptors to stringTable.
 */
#include "DeviceModel.h"

#include <algorithm>

namespace uacsim
{
namespace
{

// String indexes of the unit names (1 to 3 are manufacturer, product and serial number).
enum StringIndex : uint8_t
{
    sManufacturer = 1,
    sProduct,
    sSerial,
    // The five clock names must stay together and in the order of clockSources(), because unitsOf
    // and stringTable both count upwards from here.
    sClockInternal,
    sClockOpt1Spdif,
    sClockOpt1Adat,
    sClockOpt1,
    sClockOpt2,
    sClockSelector,
    sUsbPlayback,
    sAnalogueIn,
    sOpticalIn,
    sInputFeature,
    sMixer,
    sMixFeature,
    sRouting,
    sMonitorController,
    sMonitorFeature,
    sAnalogueOut,
    sUsbRecord,
    sControlInterface,
    sPlaybackInterface,
    sRecordInterface,
    sMixer2,
    sMixFeature2,
    sOpticalOut,
};

// Converts to steps of 1/256 dB: 6 becomes 1536 and -20 becomes -5120. The value must lie from
// -128 to just below 128 to fit.
constexpr int16_t dB(double value)
{
    return static_cast<int16_t>(value * 256.0);
}
constexpr int64_t dbOff = -32768; // 0x8000: off

// The parts in which the variants differ.
struct Shape
{
    const char* name;
    // Each port brings eight mixer inputs; buildControls needs at least one port.
    int opticalPorts;
    int opticalOutputPorts; // 0: no optical output terminal
    // Each entry's firstOutput must equal the outputs of the mixers before it: four outputs from
    // 0, then two from 4.
    std::vector<MixerUnitInfo> mixers;
};

int inputsOf(const Shape& shape)
{
    // One port gives 3 + 8 + 4 = 15 inputs, two give 23. Playback comes last, which the meter
    // signals rely on.
    return 3 + 8 * shape.opticalPorts + 4; // mics and "No Vantor", the optical ports, playback
}

int outputsOf(const Shape& shape)
{
    int outputs = 0;
    for (const auto& m : shape.mixers)
        outputs += m.outputs;
    return outputs;
}

// Lists every control a request can address. The rows are positional: entity, selector, first and
// last channel, width in bytes, readable, writable, kind, minimum, maximum, default, allowed
// values and name.
std::vector<ControlSpec> buildControls(const Shape& shape)
{
    using K = ValueKind;
    std::vector<ControlSpec> c;
    auto add = [&c](ControlSpec s) { c.push_back(std::move(s)); };
    const int inputs = inputsOf(shape);
    const int outputs = outputsOf(shape);
    // With no ports this would wrap to 255, so a shape must have at least one.
    const auto lastPort = static_cast<uint8_t>(shape.opticalPorts - 1);

    // Clock units: rate, validity and selection come from the clocking state, not the store.
    for (const auto& source : clockSources())
    {
        add({source.id, 1, 0, 0, 4, true, false, K::Unsigned, 0, 0xFFFFFFFF, 0, {}, "sampling frequency"});
        add({source.id, 2, 0, 0, 1, true, false, K::Unsigned, 0, 1, 0, {}, "clock validity"});
    }
    // Write-only: a host's GET is refused, while getControl still returns the stored value.
    add({ids::clockInternal, 255, 0, 0, 4, false, true, K::Float, -1000, 1000, 0, {}, "clock correction"});
    // Pins count from 1, in the order of clockSources(). The host can only read the selection;
    // setControl changes it.
    add({ids::clockSelector, 1, 0, 0, 1, true, false, K::Unsigned, 1, clockSourceCount, 1, {}, "clock selector"});

    // One channel per optical port.
    add({ids::opticalIn, 0, 0, lastPort, 4, true, true, K::Unsigned, 0, 1, 1, {}, "optical input mode"});
    // The test also keeps the last channel, ports - 1, from wrapping to 255 when there is no
    // optical output.
    if (shape.opticalOutputPorts > 0)
        add({ids::opticalOut,
             1,
             0,
             static_cast<uint8_t>(shape.opticalOutputPorts - 1),
             4,
             true,
             true,
             K::Unsigned,
             0,
             1,
             1,
             {},
             "optical output mode"});

    // Only channels 1 and 2, the two microphone inputs, have gain and phase; the feature unit in
    // unitsOf announces the same two.
    add({ids::inputFeature, 11, 1, 2, 2, true, true, K::Decibels, 0, dB(10), 0, {}, "input gain"});
    add({ids::inputFeature, 13, 1, 2, 1, true, true, K::Unsigned, 0, 1, 0, {}, "phase inverter"});

    for (const auto& m : shape.mixers)
    {
        // One gain per crosspoint, numbered input * outputs + output. With 15 inputs and 4 outputs
        // the last is 59, with 23 inputs it is 91. The number travels in one byte, so a mixer can
        // have at most 256 crosspoints. The default is off.
        add({m.id,
             1,
             0,
             static_cast<uint8_t>(inputs * m.outputs - 1),
             2,
             true,
             true,
             K::Decibels,
             dbOff,
             dB(6),
             dbOff,
             {},
             "mixer control"});
        // Output channels count from 1 here, unlike the crosspoints, so the last channel equals
        // the number of outputs.
        const auto lastOutput = static_cast<uint8_t>(m.outputs);
        add({m.feature, 1, 1, lastOutput, 1, true, true, K::Unsigned, 0, 1, 0, {}, "mute"});
        add({m.feature, 2, 1, lastOutput, 2, true, true, K::Decibels, dbOff, 0, 0, {}, "volume"});
    }

    // Channels 1 and 2 are the monitor outputs and 3 and 4 the headphones; mute is writable on all
    // four, volume only on the first pair.
    add({ids::monitorFeature, 1, 1, 4, 1, true, true, K::Unsigned, 0, 1, 0, {}, "mute"});
    add({ids::monitorFeature, 2, 1, 2, 2, true, true, K::Decibels, dbOff, 0, 0, {}, "volume"});
    // The headphone level is a knob on the unit: readable, not writable.
    add({ids::monitorFeature, 2, 3, 4, 2, true, false, K::Decibels, dbOff, 0, dB(-20), {}, "headphone volume"});

    // Direct sources (one per routing output), the mixes and "none".
    std::vector<int64_t> routingCodes;
    // The direct codes grow with the shape: four outputs allow 0 to 3, six allow 0 to 5, so code 5
    // is refused on the default layout and taken on the extended one.
    for (int code = 0; code < outputs; ++code)
        routingCodes.push_back(code);
    for (int code = 17; code <= 26; ++code)
        routingCodes.push_back(code);
    routingCodes.push_back(255);
    // One default per routing output, of which a four-output shape uses the first four. A shape
    // with more than six outputs needs more entries here.
    const int64_t routingDefaults[] = {21, 22, 25, 26, 19, 20};
    // Each output gets a row of its own because the defaults differ; the list of codes, not the
    // range 0 to 255, decides what is accepted.
    for (uint8_t output = 0; output < outputs; ++output)
        add({ids::routingMatrix, 6, output, output, 1, true, true, K::Unsigned, 0, 255, routingDefaults[output],
             routingCodes, "routing source"});

    std::vector<int64_t> talkbackSources;
    // Any mixer input can feed talkback: 0 to 14 with 15 inputs. 255, added below, is the default.
    for (int source = 0; source < inputs; ++source)
        talkbackSources.push_back(source);
    talkbackSources.push_back(255);
    const uint8_t mc = ids::monitorController;
    add({mc, 0, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "mono"});
    add({mc, 1, 0, 0, 1, true, true, K::Unsigned, 0, 2, 0, {}, "mono mode"});
    add({mc, 3, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "polarity"});
    add({mc, 4, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "speaker cut"});
    add({mc, 5, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "dim"});
    add({mc, 6, 0, 0, 2, true, true, K::Decibels, dbOff, 0, dB(-15), {}, "dim attenuation"});
    add({mc, 7, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "talkback"});
    add({mc, 8, 0, 0, 1, true, true, K::Unsigned, 0, 255, 255, talkbackSources, "talkback source"});
    add({mc, 12, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "active monitor output"});
    // The range admits every 16-bit value, but the list narrows it to 0 to 7 and 0xFFFF, on four
    // channels.
    add({mc,
         16,
         0,
         3,
         2,
         true,
         true,
         K::Unsigned,
         0,
         0xFFFF,
         0xFFFF,
         {0, 1, 2, 3, 4, 5, 6, 7, 0xFFFF},
         "function key mode"});
    add({mc, 18, 0, 0, 2, true, true, K::Decibels, dbOff, 0, 0, {}, "controller level"});
    // 0 none, else the aux mix (1 for the first) whose solo is on.
    const int auxMixes = outputs / 2 - 1;
    // Outputs pair up into stereo mixes and the first pair is not an aux mix: four outputs leave
    // one, six leave two.
    add({mc, 21, 0, 0, 1, true, true, K::Unsigned, 0, auxMixes, 0, {}, "aux-mix solo"});
    add({mc, 23, 1, 1, 2, true, true, K::Decibels, dB(-12), dB(12), 0, {}, "ALT trim"});
    // A trigger rather than a setting: with both bounds 0, four zero bytes are the one value it
    // takes, and each accepted write is counted in standaloneStores.
    add({mc, 24, 0, 0, 4, false, true, K::Unsigned, 0, 0, 0, {}, "store standalone state"});
    add({mc, 25, 0, 0, 1, true, true, K::Unsigned, 0, 1, 0, {}, "monitor mix mode"});
    return c;
}

// --- Descriptor building -------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// USB descriptors hold numbers low byte first: 0x0603 becomes 03 06.
void put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Fills in the length byte that the builders leave as 0, so it must come after the last push_back.
// A unit must stay below 256 bytes.
Bytes finish(Bytes b)
{
    b[0] = static_cast<uint8_t>(b.size());
    return b;
}

// Builds a 17-byte input terminal: 0x24 marks a class-specific interface descriptor and 2 the
// input terminal. Every terminal runs on the clock selector, so changing the selected clock moves
// them all together.
Bytes inputTerminal(uint8_t id, uint16_t type, uint8_t channels, uint8_t name)
{
    Bytes b = {0, 0x24, 2, id};
    put16(b, type);
    b.push_back(0);                  // bAssocTerminal
    b.push_back(ids::clockSelector); // bCSourceID
    b.push_back(channels);
    put32(b, 0);      // bmChannelConfig
    b.push_back(0);   // iChannelNames
    put16(b, 0x0004); // bmControls: connector readable
    b.push_back(name);
    return finish(b);
}

// source is the id of the unit that feeds this terminal; these back references are what a host
// follows to discover the signal path.
Bytes outputTerminal(uint8_t id, uint16_t type, uint8_t source, uint8_t name)
{
    Bytes b = {0, 0x24, 3, id};
    put16(b, type);
    b.push_back(0);
    b.push_back(source);
    b.push_back(ids::clockSelector);
    put16(b, 0);
    b.push_back(name);
    return finish(b);
}

// controls holds one 32-bit mask per channel, starting with master channel 0. Each control takes
// two bits: 01 is readable, 11 readable and writable.
Bytes featureUnit(uint8_t id, uint8_t source, const std::vector<uint32_t>& controls, uint8_t name)
{
    Bytes b = {0, 0x24, 6, id, source};
    for (uint32_t c : controls)
        put32(b, c);
    b.push_back(name);
    return finish(b);
}

Bytes mixerUnit(uint8_t id, int inputs, int outputs, uint8_t name)
{
    // The three sources are in mixer input order: analogue, optical, playback. Their channel
    // counts must add up to inputs, such as 3 + 8 + 4 = 15.
    Bytes b = {0, 0x24, 4, id, 3, ids::inputFeature, ids::opticalIn, ids::usbPlayback, static_cast<uint8_t>(outputs)};
    put32(b, 0);
    b.push_back(0);
    const int bits = inputs * outputs;
    // One bit per crosspoint, rounded up to whole bytes: 15 * 4 = 60 bits take 8 bytes, 23 * 4 =
    // 92 take 12.
    for (int i = 0; i < (bits + 7) / 8; ++i)
        b.push_back(0xFF); // every mixer control programmable
    b.push_back(0);        // bmControls
    b.push_back(name);
    return finish(b);
}

// The code tells the two extension units apart: unitsOf gives 0 to the routing matrix and 1 to the
// monitor controller.
Bytes extensionUnit(uint8_t id, uint16_t code, const Bytes& sources, uint8_t channels, uint8_t name)
{
    Bytes b = {0, 0x24, 9, id};
    put16(b, code);
    b.push_back(static_cast<uint8_t>(sources.size()));
    b.insert(b.end(), sources.begin(), sources.end());
    b.push_back(channels);
    put32(b, 0);
    b.push_back(0);
    b.push_back(0x03); // enable control
    b.push_back(name);
    return finish(b);
}

Bytes clockSource(const ClockSourceInfo& info, uint8_t name)
{
    // bmControls: frequency and validity readable (the driver sets the rate).
    return {8, 0x24, 10, info.id, info.attributes, 0x05, 0, name};
}

Bytes clockSelectorUnit(uint8_t name)
{
    // The order of the ids below defines the pin numbers, and clockSourceCount must equal the
    // number of ids that follow.
    Bytes b = {0, 0x24, 11, ids::clockSelector, clockSourceCount};
    for (const auto& s : clockSources())
        b.push_back(s.id);
    b.push_back(0x01); // selector readable
    b.push_back(name);
    return finish(b);
}

Bytes interfaceDescriptor(uint8_t number, uint8_t alternate, uint8_t endpoints, uint8_t cls, uint8_t subclass,
                          uint8_t protocol, uint8_t name)
{
    return {9, 4, number, alternate, endpoints, cls, subclass, protocol, name};
}

// A streaming interface: alternate 0 without endpoints, alternate 1 with one isochronous endpoint.
Bytes streamingInterface(uint8_t number, uint8_t terminal, uint8_t channels, uint8_t endpoint, uint8_t name)
{
    Bytes b = interfaceDescriptor(number, 0, 0, 1, 2, 0x20, name);
    Bytes alt = interfaceDescriptor(number, 1, 1, 1, 2, 0x20, name);
    b.insert(b.end(), alt.begin(), alt.end());
    // The length bytes of this and the next descriptors are written by hand, so adding a field
    // means changing them. terminal ties the stream to its USB terminal in the control interface.
    Bytes general = {16, 0x24, 1, terminal, 0, 1};
    put32(general, 1); // PCM
    general.push_back(channels);
    put32(general, 0);
    general.push_back(0);
    b.insert(b.end(), general.begin(), general.end());
    Bytes format = {6, 0x24, 2, 1, 4, 24}; // type I, 4-byte slots, 24 bits
    b.insert(b.end(), format.begin(), format.end());
    // 0x05 marks an isochronous, asynchronous endpoint.
    Bytes ep = {7, 5, endpoint, 0x05};
    // Room for 13 frames of 4-byte slots: 208 bytes for 4 channels, 572 for 11 and 988 for 19,
    // close to the 1024 bytes a high-speed isochronous packet can carry.
    put16(ep, static_cast<uint16_t>(channels * 4 * 13));
    ep.push_back(1);
    b.insert(b.end(), ep.begin(), ep.end());
    Bytes csEp = {8, 0x25, 1, 0, 0, 0, 0, 0};
    b.insert(b.end(), csEp.begin(), csEp.end());
    return b;
}

// Lists the units of the control interface. The order matters beyond looks: "zero-length" inserts
// at index 3, "second-header" adds its header after index 5, the clock selector, and
// "beyond-total" leaves out the last two.
std::vector<Bytes> unitsOf(const Shape& shape)
{
    std::vector<Bytes> u;
    uint8_t name = sClockInternal;
    for (const auto& s : clockSources())
        u.push_back(clockSource(s, name++));
    u.push_back(clockSelectorUnit(sClockSelector));
    u.push_back(inputTerminal(ids::usbPlayback, 0x0101, 4, sUsbPlayback));
    u.push_back(inputTerminal(ids::analogueIn, 0x0603, 3, sAnalogueIn));
    u.push_back(inputTerminal(ids::opticalIn, 0x0201, static_cast<uint8_t>(8 * shape.opticalPorts), sOpticalIn));
    // Mic 1/DI and Mic 2: input gain and phase inverter, both host-programmable.
    const uint32_t micControls = (3u << 20) | (3u << 24);
    // Selector s uses the two bits from 2 * (s - 1): gain, selector 11, starts at bit 20 and
    // phase, selector 13, at bit 24. The master channel and the third input offer nothing.
    u.push_back(featureUnit(ids::inputFeature, ids::analogueIn, {0, micControls, micControls, 0}, sInputFeature));
    const int inputs = inputsOf(shape);
    // Two names in each list, so a shape can have at most two mixers.
    const uint8_t mixerNames[] = {sMixer, sMixer2};
    const uint8_t featureNames[] = {sMixFeature, sMixFeature2};
    for (size_t i = 0; i < shape.mixers.size(); ++i)
        u.push_back(mixerUnit(shape.mixers[i].id, inputs, shape.mixers[i].outputs, mixerNames[i]));
    // Two bits each for mute (selector 1) and volume (selector 2), both readable and writable.
    const uint32_t muteVolume = 0x0F;
    Bytes routingSources;
    for (size_t i = 0; i < shape.mixers.size(); ++i)
    {
        const auto& m = shape.mixers[i];
        std::vector<uint32_t> controls = {0};
        controls.insert(controls.end(), static_cast<size_t>(m.outputs), muteVolume);
        u.push_back(featureUnit(m.feature, m.id, controls, featureNames[i]));
        routingSources.push_back(m.feature);
    }
    routingSources.push_back(ids::usbPlayback);
    u.push_back(extensionUnit(ids::routingMatrix, 0, routingSources, static_cast<uint8_t>(outputsOf(shape)), sRouting));
    u.push_back(extensionUnit(ids::monitorController, 1, {ids::routingMatrix}, 4, sMonitorController));
    const uint32_t headphones = 0x03 | (1u << 2); // mute programmable, volume readable
    // The masks must agree with the monitorFeature rows in buildControls, or the host would be
    // offered something the device then refuses.
    u.push_back(featureUnit(ids::monitorFeature, ids::monitorController,
                            {0, muteVolume, muteVolume, headphones, headphones}, sMonitorFeature));
    u.push_back(outputTerminal(ids::analogueOut, 0x0603, ids::monitorFeature, sAnalogueOut));
    u.push_back(outputTerminal(ids::usbRecord, 0x0101, ids::inputFeature, sUsbRecord));
    if (shape.opticalOutputPorts > 0)
        u.push_back(outputTerminal(ids::opticalOut, 0x0301, ids::routingMatrix, sOpticalOut));
    return u;
}

const Shape& defaultShape()
{
    static const Shape shape{"default", 1, 0, {{ids::mixer, ids::mixFeature, 4, 0}}};
    return shape;
}

const Shape& extendedShape()
{
    static const Shape shape{
        "extended", 2, 2, {{ids::mixer, ids::mixFeature, 4, 0}, {ids::mixer2, ids::mixFeature2, 2, 4}}};
    return shape;
}

// The extended interface with a single optical output port (its mode on channel 0 only).
const Shape& oneOpticalOutputShape()
{
    static const Shape shape{
        "one-optical-out", 2, 1, {{ids::mixer, ids::mixFeature, 4, 0}, {ids::mixer2, ids::mixFeature2, 2, 4}}};
    return shape;
}

// The malformed variants have no shape of their own and fall back to the default one, as does an
// unknown name.
const Shape& shapeOf(const std::string& variant)
{
    if (variant == "extended")
        return extendedShape();
    if (variant == "one-optical-out")
        return oneOpticalOutputShape();
    return defaultShape();
}

DeviceLayout makeLayout(const Shape& shape)
{
    DeviceLayout l;
    l.name = shape.name;
    l.mixerInputs = inputsOf(shape);
    l.mixerOutputs = outputsOf(shape);
    l.opticalPorts = shape.opticalPorts;
    l.opticalOutput = shape.opticalOutputPorts > 0;
    l.mixers = shape.mixers;
    l.controls = buildControls(shape);
    // These ids must match the units that unitsOf emits: a request to an entity missing here is
    // refused as unknown.
    l.entities = {ids::usbPlayback,    ids::analogueIn,         ids::opticalIn,         ids::inputFeature,
                  ids::monitorFeature, ids::analogueOut,        ids::usbRecord,         ids::clockSelector,
                  ids::clockInternal,  ids::clockOptical1Spdif, ids::clockOptical1Adat, ids::clockOptical1,
                  ids::clockOptical2,  ids::routingMatrix,      ids::monitorController};
    for (const auto& m : shape.mixers)
    {
        l.entities.push_back(m.id);
        l.entities.push_back(m.feature);
    }
    if (shape.opticalOutputPorts > 0)
        l.entities.push_back(ids::opticalOut);
    return l;
}

Bytes acHeader(uint16_t totalLength)
{
    // Bytes 3 and 4 are the class version 2.00, low byte first. The total covers this 9-byte
    // header and the units after it.
    Bytes b = {9, 0x24, 1, 0x00, 0x02, 0x08};
    put16(b, totalLength);
    b.push_back(0);
    return b;
}

// Puts the configuration together in the order a host parses it: association, control interface
// with its units, interrupt endpoint, then the playback and recording interfaces.
Bytes assemble(const std::vector<Bytes>& units, const std::string& variant)
{
    Bytes ac;
    size_t unitBytes = 0;
    for (const auto& u : units)
        unitBytes += u.size();
    uint16_t total = static_cast<uint16_t>(9 + unitBytes);
    // The last two units are still written below, but the header's total stops short of them.
    if (variant == "beyond-total")
        total = static_cast<uint16_t>(total - units[units.size() - 1].size() - units[units.size() - 2].size());
    ac = acHeader(total);
    for (size_t i = 0; i < units.size(); ++i)
    {
        ac.insert(ac.end(), units[i].begin(), units[i].end());
        // The extra header repeats the first one's total, which does not count these nine further
        // bytes.
        if (variant == "second-header" && i == 5)
        {
            Bytes second = acHeader(total);
            ac.insert(ac.end(), second.begin(), second.end());
        }
    }

    // Bytes 2 and 3, the total length, stay 0 until the end. The 3 counts the interfaces: control,
    // playback and recording.
    Bytes config = {9, 2, 0, 0, 3, 1, 0, 0x80, 250};
    Bytes iad = {8, 11, 0, 3, 1, 0, 0x20, 0};
    config.insert(config.end(), iad.begin(), iad.end());
    Bytes control = interfaceDescriptor(0, 0, 1, 1, 1, 0x20, sControlInterface);
    config.insert(config.end(), control.begin(), control.end());
    config.insert(config.end(), ac.begin(), ac.end());
    Bytes interruptEp = {7, 5, 0x83, 0x03, 6, 0, 8};
    config.insert(config.end(), interruptEp.begin(), interruptEp.end());
    Bytes playback = streamingInterface(1, ids::usbPlayback, 4, 0x01, sPlaybackInterface);
    config.insert(config.end(), playback.begin(), playback.end());
    // Recording carries the three analogue channels and eight per optical port: 11 on the default
    // shape, 19 with two ports.
    Bytes record = streamingInterface(2, ids::usbRecord, static_cast<uint8_t>(3 + 8 * shapeOf(variant).opticalPorts),
                                      0x82, sRecordInterface);
    config.insert(config.end(), record.begin(), record.end());
    if (variant == "oversized")
    {
        // Vendor descriptors until the configuration no longer fits 1024 bytes.
        while (config.size() < 1100)
        {
            Bytes pad(40, 0x5A);
            // A true length byte lets a parser step over each 40-byte block, so only the overall
            // size is unusual.
            pad[0] = 40;
            pad[1] = 0xFF;
            config.insert(config.end(), pad.begin(), pad.end());
        }
    }
    // Written last, when the size is final. "truncated" and "overlong" alter the bytes later, so
    // this length stays as it was before their change.
    config[2] = static_cast<uint8_t>(config.size() & 0xFF);
    config[3] = static_cast<uint8_t>(config.size() >> 8);
    return config;
}

} // namespace

const std::vector<ClockSourceInfo>& clockSources()
{
    // The order sets the selector's pins (1 is Internal, 5 is Optical 2) and the string indexes.
    // Attribute 0x03 is an internal programmable clock, 0x00 an external one.
    static const std::vector<ClockSourceInfo> sources = {
        {ids::clockInternal, 0x03, "Internal"},           {ids::clockOptical1Spdif, 0x00, "Optical 1 S/PDIF"},
        {ids::clockOptical1Adat, 0x00, "Optical 1 ADAT"}, {ids::clockOptical1, 0x00, "Optical 1"},
        {ids::clockOptical2, 0x00, "Optical 2"},
    };
    return sources;
}

const MixerUnitInfo* DeviceLayout::mixer(uint8_t entity) const
{
    for (const auto& m : mixers)
        if (m.id == entity)
            return &m;
    return nullptr;
}

const MixerUnitInfo* DeviceLayout::mixerOfOutput(int output) const
{
    // With mixers of 4 and 2 outputs, output 5 belongs to the second, since 4 <= 5 < 6; output 6
    // gives null.
    for (const auto& m : mixers)
        if (output >= m.firstOutput && output < m.firstOutput + m.outputs)
            return &m;
    return nullptr;
}

const ControlSpec* DeviceLayout::findControl(uint8_t entity, uint8_t selector, uint8_t channel) const
{
    // The first match wins, so rows for the same entity and selector must not overlap in channels;
    // the monitor volumes are split into 1 to 2 and 3 to 4 for this reason.
    for (const auto& s : controls)
        if (s.entity == entity && s.selector == selector && channel >= s.firstChannel && channel <= s.lastChannel)
            return &s;
    return nullptr;
}

bool DeviceLayout::isKnownEntity(uint8_t entity) const
{
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
}

const DeviceLayout& deviceLayout(const std::string& variant)
{
    // Built once, on the first call, and kept until exit, so callers can hold on to the reference.
    static const DeviceLayout defaultLayout = makeLayout(defaultShape());
    static const DeviceLayout extendedLayout = makeLayout(extendedShape());
    static const DeviceLayout oneOpticalOutputLayout = makeLayout(oneOpticalOutputShape());
    if (variant == "extended")
        return extendedLayout;
    if (variant == "one-optical-out")
        return oneOpticalOutputLayout;
    return defaultLayout;
}

std::map<uint8_t, std::u16string> stringTable(const std::u16string& product, const std::u16string& serial)
{
    std::map<uint8_t, std::u16string> t = {
        {sManufacturer, u"Ostrid"},
        {sProduct, product},
        {sSerial, serial},
        {sClockSelector, u"Clock Selector"},
        {sUsbPlayback, u"DAW Playback"},
        {sAnalogueIn, u"Analogue Inputs"},
        {sOpticalIn, u"Optical Input"},
        {sInputFeature, u"Input Controls"},
        {sMixer, u"Mixer"},
        {sMixFeature, u"Mix Outputs"},
        {sMixer2, u"Cue Mixer"},
        {sMixFeature2, u"Cue Mix Outputs"},
        {sOpticalOut, u"Optical Output"},
        {sRouting, u"Routing Matrix"},
        {sMonitorController, u"Monitor Controller"},
        {sMonitorFeature, u"Monitor Outputs"},
        {sAnalogueOut, u"Analogue Outputs"},
        {sUsbRecord, u"DAW Recording"},
        {sControlInterface, u"Audio Control"},
        {sPlaybackInterface, u"Playback"},
        {sRecordInterface, u"Recording"},
    };
    // Counts up in step with unitsOf, giving each clock source the name its descriptor points to.
    uint8_t index = sClockInternal;
    for (const auto& s : clockSources())
    {
        std::u16string name;
        for (const char* p = s.name; *p; ++p)
            name.push_back(static_cast<char16_t>(*p));
        // Each char is widened on its own, which is right only for plain ASCII names.
        t[index++] = name;
    }
    return t;
}

const std::vector<std::string>& descriptorVariants()
{
    // The names are compared as plain strings elsewhere. A name that no comparison here handles,
    // such as "unreadable", yields the default descriptor.
    static const std::vector<std::string> variants = {"default",   "no-audio",   "truncated",     "zero-length",
                                                      "overlong",  "cyclic",     "second-header", "beyond-total",
                                                      "oversized", "unreadable", "extended",      "one-optical-out"};
    return variants;
}

bool isDescriptorVariant(const std::string& name)
{
    const auto& v = descriptorVariants();
    return std::find(v.begin(), v.end(), name) != v.end();
}

// Changes to the unit list come before assemble, so the lengths include them; damage to finished
// bytes comes after, so the lengths do not follow it.
std::vector<uint8_t> configurationDescriptor(const std::string& variant)
{
    if (variant == "no-audio")
    {
        Bytes config = {9, 2, 0, 0, 1, 1, 0, 0x80, 50};
        Bytes vendor = interfaceDescriptor(0, 0, 0, 0xFF, 0, 0, 0);
        config.insert(config.end(), vendor.begin(), vendor.end());
        // The total is 9 + 9 = 18 bytes, so the high length byte can stay 0.
        config[2] = static_cast<uint8_t>(config.size());
        return config;
    }

    std::vector<Bytes> units = unitsOf(shapeOf(variant));
    if (variant == "cyclic")
    {
        // Two feature units that name each other as their source.
        units.push_back(featureUnit(60, 61, {0, 0x0F}, 0));
        units.push_back(featureUnit(61, 60, {0, 0x0F}, 0));
    }
    if (variant == "zero-length")
    {
        // A parser that steps by the length byte would never get past this one. It lands among the
        // clock sources, before the fourth.
        Bytes zero = {0, 0x24, 2, 99};
        units.insert(units.begin() + 3, zero);
    }
    Bytes config = assemble(units, variant);
    if (variant == "truncated")
    {
        // Cut in the middle of the mixer unit.
        size_t mixerAt = 0;
        for (size_t i = 0; i + 3 < config.size(); ++i)
            if (config[i + 1] == 0x24 && config[i + 2] == 4 && config[i + 3] == ids::mixer)
            {
                mixerAt = i;
                break;
            }
        // Keeps seven bytes of the mixer unit, up to its second source id, while its length byte
        // and the configuration's total still promise the rest.
        config.resize(mixerAt + 7);
    }
    if (variant == "overlong")
    {
        // The last descriptor claims more bytes than remain.
        size_t last = 9;
        // Steps from one descriptor to the next by length byte, starting after the 9-byte
        // configuration header; the test for 0 keeps the walk from standing still.
        for (size_t at = 9; at < config.size() && config[at] > 0; at += config[at])
            last = at;
        // The last descriptor is the 8-byte class endpoint of the recording stream, which now
        // claims 200.
        config[last] = 200;
    }
    return config;
}

} // namespace uacsim
