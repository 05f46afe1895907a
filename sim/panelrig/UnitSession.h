#pragma once

#include <memory>
#include <string>

namespace calvora
{
class ASyncCalvora;
}
namespace calvoramodel
{
class Model;
}
namespace model
{
class ModelCommandRunner;
}

namespace sim
{
// The editor's side of one simulated unit on the bus: the unit object, the unit's model and the
// model's command runner, given up in the reverse order. Message thread only.
class UnitSession
{
public:
    UnitSession();
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // Connects the unit object to the bus unit of that serial number; whether its link runs.
    // The unit object is kept either way, until close.
    bool connect(const std::string& serial);
    // Puts the model to work with an enabled command runner; a null model starts nothing.
    void start(std::unique_ptr<calvoramodel::Model> built);
    // Gives up the runner, the model and the unit object, in that order.
    void close();

    bool isConnected() const;
    bool isStarted() const { return runner != nullptr; }
    calvora::ASyncCalvora* getUnit() const { return unit.get(); }
    calvoramodel::Model* getModel() const { return unitModel.get(); }

private:
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
};
} // namespace sim
