#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace UacLib
{
class UacTopology;

// Clock-source and sample-rate changes go through the driver, which owns the streaming side.
class ClockManagerImplBase
{
public:
    virtual ~ClockManagerImplBase() = default;
    // Selects the driver's clock source whose name equals the given one exactly.
    virtual int setClockSource(UacTopology& topology, const juce::String& name) = 0;
    virtual int setSampleRate(UacTopology& topology, std::uint32_t sampleRate) = 0;
    virtual int getSampleRate(UacTopology& topology, std::uint32_t& sampleRate) = 0;
};

// The driver's clock operations for the topology's device (keeps no per-device state).
class ClockManagerImpl : public ClockManagerImplBase
{
public:
    int setClockSource(UacTopology& topology, const juce::String& name) override;
    int setSampleRate(UacTopology& topology, std::uint32_t sampleRate) override;
    int getSampleRate(UacTopology& topology, std::uint32_t& sampleRate) override;
};

// The process-wide clock manager.
class ClockManager
{
public:
    static ClockManagerImplBase& getImpl();
};
} // namespace UacLib
