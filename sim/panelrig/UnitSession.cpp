/*
 * Holds the unit object, model and command runner of one connection: connect makes the first,
 * start the other two, and close releases all three.
 */
#include "panelrig/UnitSession.h"

#include "busunit/BusUnitConnection.h"
#include "calvoramodel/Model.h"
#include "model/ModelCommandRunner.h"

namespace sim
{
UnitSession::UnitSession() = default;

UnitSession::~UnitSession()
{
    close();
}

bool UnitSession::connect(const std::string& serial)
{
    close();
    unit = connectToBusUnit(serial);
    return unit->isRunning();
}

void UnitSession::start(std::unique_ptr<calvoramodel::Model> built)
{
    if (built == nullptr)
        return;
    unitModel = std::move(built);
    runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
    runner->enable();
}

void UnitSession::close()
{
    // The runner was built on a reference to the model, so it goes before it.
    runner.reset();
    unitModel.reset();
    unit.reset();
}

bool UnitSession::isConnected() const
{
    return unit != nullptr && unit->isRunning();
}
} // namespace sim
