#pragma once

#include "HighLatencyChannel.h"
#include "SimulatedUnitState.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "units/UnitBus.h"

#include <memory>
#include <string>

namespace calvoramodeltest
{
// One simulated unit of a type, with its parameter state, connected to the editor's unit object
// over the USB channel (optionally wrapped in a high-latency channel). Use it on the message
// thread inside a sim::BusScope.
struct ConnectedUnit
{
    ConnectedUnit(int type, int subType, bool highLatency = false, int firmwareMinor = 13)
    {
        calvoramodel::initializeModule();
        serialNumber = "CM" + std::to_string(type) + "S" + std::to_string(subType < 0 ? 0 : subType);
        auto description = sim::UnitDescription::forType(type, serialNumber, subType);
        description.firmware = {4, firmwareMinor};
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        if (simulated == nullptr)
            return;
        state.attach(simulated);

        std::unique_ptr<common::CommunicationChannel> channel = sim::openBusChannel(serialNumber);
        if (highLatency)
            channel = std::make_unique<HighLatencyChannel>(std::move(channel));
        unit = std::make_unique<calvora::ASyncCalvora>(std::move(channel),
                                                       calvora::async::MessageManagerNotifierBuilder());
    }

    bool isRunning() const { return unit != nullptr && unit->isRunning(); }

    // A report of the unit's own, as when a knob is turned on the unit.
    void report(std::initializer_list<int> bytes) { simulated->reply(sim::makeReport(bytes)); }

    SimulatedUnitState state;
    std::string serialNumber;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::unique_ptr<calvora::ASyncCalvora> unit;
};
} // namespace calvoramodeltest
