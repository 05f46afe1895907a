#pragma once

#include "UacLib/UacUnitBase.h"

namespace UacLib
{
// A unit that puts out audio channels.
class UacAudioUnitBase : public UacUnitBase
{
public:
    // Source chains longer than this count as broken (0 channels), so a cycle of unit ids ends.
    static constexpr int maxSourceDepth = 16;

    using UacUnitBase::UacUnitBase;

    int getNumChannels() const { return getNumChannelsAtDepth(0); }
    // The channel count, reached after depth steps along source ids.
    virtual int getNumChannelsAtDepth(int depth) const = 0;
};

class UacTerminalBase : public UacAudioUnitBase
{
public:
    using UacAudioUnitBase::UacAudioUnitBase;

    virtual int getClockSourceIdPosition() const = 0;
    std::uint8_t getClockSourceId() const { return byteAt((std::size_t) getClockSourceIdPosition()); }
    std::uint16_t getTerminalType() const { return wordAt(4); }
};

class UacInputTerminal : public UacTerminalBase
{
public:
    static constexpr std::uint8_t subtype = 2;
    using UacTerminalBase::UacTerminalBase;

    int getNumChannelsAtDepth(int) const override { return byteAt(8); }
    int getClockSourceIdPosition() const override { return 7; }
};

class UacOutputTerminal : public UacTerminalBase
{
public:
    static constexpr std::uint8_t subtype = 3;
    using UacTerminalBase::UacTerminalBase;

    int getNumChannelsAtDepth(int) const override { return 0; }
    int getClockSourceIdPosition() const override { return 8; }
};

// A unit with several input pins, each naming a source unit.
class UacAudioDestinationMultipleSources : public UacAudioUnitBase
{
public:
    using UacAudioUnitBase::UacAudioUnitBase;

    virtual int getNumInputPinsPosition() const = 0;
    virtual int getFirstSourceIdPosition() const = 0;

    int getNumInputPins() const { return byteAt((std::size_t) getNumInputPinsPosition()); }
    // baSourceID(i + 1); 0 when i is not a pin or lies beyond the descriptor.
    std::uint8_t getSourceId(int i) const;
    // The channel counts of the source units added up; a source naming no unit counts 0.
    int getTotalInputChannels() const { return getTotalInputChannelsAtDepth(0); }
    int getTotalInputChannelsAtDepth(int depth) const;
};

class UacMixerUnit : public UacAudioDestinationMultipleSources
{
public:
    static constexpr std::uint8_t subtype = 4;
    static constexpr std::uint8_t mixerControlSelector = 1;
    using UacAudioDestinationMultipleSources::UacAudioDestinationMultipleSources;

    int getNumInputPinsPosition() const override { return 4; }
    int getFirstSourceIdPosition() const override { return 5; }
    int getNumChannelsAtDepth(int) const override { return byteAt((std::size_t) getNumInputPins() + 5); }

    // The mixer control of one input and output: control (input x N + output) mod 256, N being
    // the mixer's own channel count.
    int setMixerControl(std::uint8_t input, std::uint8_t output, double decibels);
    static std::uint8_t mixerControlNumber(int input, int output, int numChannels);
};

class UacExtensionUnit : public UacAudioDestinationMultipleSources
{
public:
    static constexpr std::uint8_t subtype = 9;
    using UacAudioDestinationMultipleSources::UacAudioDestinationMultipleSources;

    int getNumInputPinsPosition() const override { return 6; }
    int getFirstSourceIdPosition() const override { return 7; }
    int getNumChannelsAtDepth(int) const override { return byteAt((std::size_t) getNumInputPins() + 7); }
    std::uint16_t getExtensionCode() const { return wordAt(4); }
};

class UacFeatureUnit : public UacAudioUnitBase
{
public:
    static constexpr std::uint8_t subtype = 6;
    using UacAudioUnitBase::UacAudioUnitBase;

    std::uint8_t getSourceId() const { return byteAt(4); }
    // The channel count of the source unit; 0 when the source names no unit.
    int getNumChannelsAtDepth(int depth) const override;
    // bmaControls(n), n = 0 being the master channel.
    std::uint32_t getControls(int n) const { return n < 0 ? 0 : dwordAt(5 + 4 * (std::size_t) n); }

    // Presence bit of the input-gain control of channel index i (0-based; the channel is i + 1).
    bool hasInputGainControl(int channelIndex) const { return controlBit(channelIndex, 20); }
    // Host-programmable bit of the phase-inverter control of channel index i.
    bool isPhaseInverterProgrammable(int channelIndex) const { return controlBit(channelIndex, 25); }

private:
    bool controlBit(int channelIndex, int bit) const;
};
} // namespace UacLib
