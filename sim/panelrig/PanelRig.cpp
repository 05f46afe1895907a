/*
 * Plugs a simulated unit into the bus, connects a session to it by serial and builds the parameter
 * model from the templates and XML for its type. A constructor step that fails returns early, so
 * the session is never started. Afterwards turnOnUnit plays a change made on the unit, while
 * unitValue and writesTo show what the unit holds and was sent. wireOf links the two sides by
 * translating a model path into the mode and index that reports carry.
 */
#include "panelrig/PanelRig.h"

#include "calvora/ASyncCalvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/ModelBuilder.h"
#include "common/ResourceStore.h"
#include "model/ModelCommandRunner.h"
#include "units/Report.h"
#include "units/SimulatedUnit.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

namespace sim
{
namespace
{
// The sub-type counts for type 9 only, as lower-case hex without a prefix: 26 gives
// "config/parameters/embedded/1a".
juce::String templateFolderOf(int type, int subType)
{
    switch (type)
    {
        case 3:
            return "config/parameters/arvo";
        case 4:
            return "config/parameters/vantor";
        case 7:
            return "config/parameters/vantorm";
        case 9:
            return "config/parameters/embedded/" + juce::String::toHexString(subType);
        case 14:
            return "config/parameters/ostriddravik";
        default:
            return {};
    }
}
} // namespace

PanelRig::PanelRig(const std::string& serial) : PanelRig(serial, 3) {}

PanelRig::PanelRig(const std::string& serial, int type, int subType)
{
    calvoramodel::initializeModule();
    const auto templateFolder = templateFolderOf(type, subType);
    auto description = UnitDescription::forType(type, serial, subType);
    description.firmware = {4, 13};
    simulated = UnitBus::instance().plug(description);
    if (simulated == nullptr)
        return;
    content = UnitContent::create(description);
    content->install(*simulated);
    // The unit stores what it is sent, as a real one does.
    for (int mode : {1, 12})
        simulated->setHandler(mode, SimulatedUnit::anyCommand,
                              [this, mode](SimulatedUnit&, const Report& r)
                              {
                                  // A report is {mode, index, value}, and a shorter one changes
                                  // nothing. {12, 5, 64} sets setup entry 5 to 64.
                                  if (r.size() < 3)
                                      return;
                                  if (mode == 1)
                                      content->setParameter(r[1], r[2]);
                                  else
                                      content->setSetup(r[1], r[2]);
                              });

    if (!session.connect(serial))
        return;

    library.addTemplatesFromFile(templateFolder + "/*.vqmt");
    const auto setup =
        juce::parseXML(common::ResourceStore::getInstance().getResource(templateFolder + "/calvora.xml").toString());
    if (setup == nullptr)
        return;
    // The builder and its tables come from the connected unit, so this must follow a successful
    // connect. wireOf looks indexes up in the same tables.
    calvoramodel::ModelBuilder builder(*session.getUnit());
    const auto& d = session.getUnit()->getHardwareDescription();
    session.start(
        builder.buildModel(*setup, library, d.parameterTable, d.setupTable, d.informationTable, d.stringTable, 0));
}

PanelRig::~PanelRig()
{
    // Closed first, so the session has let go of the unit before it leaves the bus. The unit is
    // null when plugging failed.
    session.close();
    if (simulated != nullptr)
        UnitBus::instance().unplug(simulated);
}

model::ParameterSet* PanelRig::getRoot() const
{
    return session.getModel() != nullptr ? session.getModel()->getParameterSet() : nullptr;
}

// Mode 1 stands for the parameter table and 12 for the setup table. A unit index that the table
// cannot translate becomes -1, and callers treat a negative index as no wire.
PanelRig::Wire PanelRig::wireOf(const juce::String& path) const
{
    auto* root = getRoot();
    auto* p = root != nullptr ? root->getParameterAs<calvoramodel::IntParameter>(path) : nullptr;
    if (p == nullptr)
        return {};
    const auto& d = session.getUnit()->getHardwareDescription();
    if (p->getTableKind() == calvoramodel::IntParameter::parameterTable && d.parameterTable != nullptr)
        return {1, d.parameterTable->wireOf(p->getUnitIndex()).value_or(-1)};
    if (p->getTableKind() == calvoramodel::IntParameter::setupTable && d.setupTable != nullptr)
        return {12, d.setupTable->wireOf(p->getUnitIndex()).value_or(-1)};
    return {};
}

bool PanelRig::turnOnUnit(const juce::String& path, int value)
{
    const auto wire = wireOf(path);
    if (wire.index < 0)
        return false;
    if (wire.mode == 1)
        content->setParameter(wire.index, value);
    else
        content->setSetup(wire.index, value);
    // Sent after the content changed, so whoever reacts to the report finds the unit already
    // holding the new value.
    simulated->reply(makeReport({wire.mode, wire.index, value}));
    return true;
}

// Reads the unit's content, not the model, so a change in the model shows only once the unit has
// received it; -1 when the path has no wire.
int PanelRig::unitValue(const juce::String& path) const
{
    const auto wire = wireOf(path);
    if (wire.index < 0)
        return -1;
    return wire.mode == 1 ? content->parameter(wire.index) : content->setup(wire.index);
}

std::vector<int> PanelRig::writesTo(const juce::String& path) const
{
    const auto wire = wireOf(path);
    std::vector<int> values;
    if (wire.index < 0)
        return values;
    // Keeps the order of the messages and any repeats: for wire {1, 7}, the reports {1, 7, 10},
    // {1, 8, 3}, {1, 7, 10} give 10, 10.
    for (const auto& report : simulated->receivedMessages())
        if (report.size() >= 3 && report[0] == wire.mode && report[1] == wire.index)
            values.push_back(report[2]);
    return values;
}
} // namespace sim
