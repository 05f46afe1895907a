/*
 * Routes changes both ways between bound parameters and the unit. A parameter's change event marks
 * its unit value as awaiting a send and goes to the strategy. An incoming message is split by
 * changesOf, told to the strategy and applied to the bound parameters through queued commands,
 * either at once or as a batch when the report timer fires. The ignoring flag stops both observe
 * methods. Bindings are raw pointers, so unbindAll must run before a bound parameter is destroyed.
 */
#include "calvoramodel/ParameterChangeManager.h"

#include "calvoramodel/ChangeParameterValue.h"
#include "calvoramodel/ChangeStringParameterValue.h"
#include "calvoramodel/CommandQueueing.h"
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/ParameterValueToCalvoraHighLatency.h"
#include "calvoramodel/ParameterValueToCalvoraLowLatency.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/InformationMessage.h"
#include "calvora/protocol/ParameterChangedMessage.h"
#include "calvora/protocol/SetupChangedMessage.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"
#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/StringIndex.h"
#include "model/CommandBatch.h"

namespace calvoramodel
{
using IncomingEvent = calvora::MessageEvent<calvora::protocol::IncomingMessage>;
using ChangedEvent = model::ParameterValueChangedEvent;

ParameterChangeManager::ParameterChangeManager(Model& m, juce::int64 delayMs)
    : model(m), reportTimer([this] { flushPendingReports(); }), reportDelayMs(delayMs)
{
    // Only these three kinds get an entry, which is how bindIntParameter recognises and skips any
    // other kind.
    for (int kind : {IntParameter::parameterTable, IntParameter::setupTable, IntParameter::informationTable})
        intBindings[kind];

    auto& unit = model.getCalvora();
    unit.getIncomingMessageSubject().addObserver(static_cast<common::Observer<IncomingEvent>*>(this));
    // This runs inside Model's constructor, so a strategy may only store the model reference here
    // and must not use the change manager yet.
    if (unit.getChannel().isHighLatency())
        strategy = std::make_unique<ParameterValueToCalvoraHighLatency>(model);
    else
        strategy = std::make_unique<ParameterValueToCalvoraLowLatency>(model);
}

ParameterChangeManager::~ParameterChangeManager()
{
    pendingReports.clear();
    reportTimer.stopTimer();
    strategy.reset();
}

void ParameterChangeManager::bindIntParameter(IntParameter& parameter)
{
    auto kind = intBindings.find(parameter.getTableKind());
    if (kind == intBindings.end())
        return;
    // A multimap keeps equal keys in insertion order, which gives getBoundParameters its binding
    // order.
    kind->second.emplace(parameter.getUnitIndex(), &parameter);
    parameter.addObserver(static_cast<common::Observer<ChangedEvent>*>(this));
}

void ParameterChangeManager::bindStringParameter(StringParameter& parameter)
{
    stringBindings.emplace(parameter.getStringIndex(), &parameter);
    parameter.addObserver(static_cast<common::Observer<ChangedEvent>*>(this));
}

void ParameterChangeManager::unbindAll()
{
    auto* observer = static_cast<common::Observer<ChangedEvent>*>(this);
    for (auto& kind : intBindings)
    {
        for (auto& entry : kind.second)
            entry.second->removeObserver(observer);
        // Only the inner maps are emptied: removing the kinds themselves would make every later
        // bindIntParameter return without binding.
        kind.second.clear();
    }
    for (auto& entry : stringBindings)
        entry.second->removeObserver(observer);
    stringBindings.clear();
    pendingReports.clear();
    // Marks left over from the old tree would make isAwaitingSend answer true for the same index
    // in the new one.
    awaitingSend.clear();
    reportTimer.stopTimer();
    strategy->reset();
}

std::vector<IntParameter*> ParameterChangeManager::getBoundParameters(int tableKind, int unitIndex) const
{
    std::vector<IntParameter*> result;
    auto kind = intBindings.find(tableKind);
    if (kind == intBindings.end())
        return result;
    auto range = kind->second.equal_range(unitIndex);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}

std::vector<StringParameter*> ParameterChangeManager::getBoundStringParameters(int stringIndex) const
{
    std::vector<StringParameter*> result;
    auto range = stringBindings.equal_range(stringIndex);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}

void ParameterChangeManager::observe(const ChangedEvent& event)
{
    if (ignoring)
        return;
    auto* parameter = dynamic_cast<IntParameter*>(event.parameter);
    // Texts are never sent, and information values are read-only.
    if (parameter == nullptr || parameter->getTableKind() == IntParameter::informationTable)
        return;
    // The mark is set before the strategy is told, so that a send run straight from there would
    // clear it and leave no stale mark behind. There is one mark per unit value, not a count: two
    // changes before a send need only one clear.
    awaitingSend.insert({parameter->getTableKind(), parameter->getUnitIndex()});
    strategy->onParameterChanged(*parameter);
}

bool ParameterChangeManager::isAwaitingSend(int tableKind, int unitIndex) const
{
    return awaitingSend.count({tableKind, unitIndex}) != 0;
}

void ParameterChangeManager::clearAwaitingSend(int tableKind, int unitIndex)
{
    awaitingSend.erase({tableKind, unitIndex});
}

std::vector<ParameterChangeManager::Change>
ParameterChangeManager::changesOf(const calvora::protocol::IncomingMessage& message)
{
    using namespace calvora::protocol;
    using namespace calvora::symbolic;

    if (auto* changed = dynamic_cast<const ParameterChangedMessage*>(&message))
    {
        if (auto* result = changed->getResult())
            return {{result->value, result->parameterIndex, IntParameter::parameterTable}};
        return {};
    }
    if (auto* changed = dynamic_cast<const SetupChangedMessage*>(&message))
    {
        if (auto* result = changed->getResult())
            return {{result->value, result->setupIndex, IntParameter::setupTable}};
        return {};
    }
    if (auto* information = dynamic_cast<const InformationMessage*>(&message))
    {
        auto* result = information->getResult();
        if (result == nullptr)
            return {};
        constexpr int kind = IntParameter::informationTable;
        // One information message yields six changes; the clip and silence flags become 1 or 0
        // because the bound parameters hold integers.
        return {{result->volumeIn, INFOS_DSP_VOLUME_IN, kind},
                {result->inputClip ? 1 : 0, INFOS_DSP_INPUT_CLIP, kind},
                {result->volumeOut, INFOS_DSP_VOLUME_OUT, kind},
                {result->outputClip ? 1 : 0, INFOS_DSP_OUTPUT_CLIP, kind},
                {result->silence ? 1 : 0, INFOS_DSP_SILENCE, kind},
                {result->error, INFO_DSP_ERROR, kind}};
    }
    // A speaker name message also ends here with no changes, as Change holds only integers;
    // observe handles it separately.
    return {};
}

void ParameterChangeManager::observe(const IncomingEvent& event)
{
    if (ignoring || event.message == nullptr)
        return;

    for (const auto& change : changesOf(*event.message))
    {
        // The strategy hears each reported value, even one with no bound parameter or one whose
        // parameter update is still delayed.
        strategy->onValueReported(change.tableKind, change.unitIndex, change.value);
        for (auto* parameter : getBoundParameters(change.tableKind, change.unitIndex))
            applyReportedValue(*parameter, change.value);
    }

    if (auto* speakerName = dynamic_cast<const calvora::protocol::SpeakerNameChangedMessage*>(event.message))
    {
        if (auto* result = speakerName->getResult())
        {
            const int stringIndex = result->speaker == 0 ? calvora::symbolic::FILENAME0 : calvora::symbolic::FILENAME1;
            // File names bypass the report delay and are queued at once.
            for (auto* parameter : getBoundStringParameters(stringIndex))
                queueCommand(model, std::make_unique<ChangeStringParameterValue>(*this, *parameter, result->name));
        }
    }
}

void ParameterChangeManager::applyReportedValue(IntParameter& parameter, int value)
{
    if (reportDelayMs != 0 && parameter.getTableKind() != IntParameter::informationTable)
    {
        pendingReports.push_back({&parameter, value});
        // A running timer is left alone, so the delay counts from the first report: with 500 ms,
        // reports at 0 and 300 ms are both applied at about 500 ms. The timer takes an int, so a
        // delay of 3000000000 is cut to 2147483647, and a negative one becomes 1.
        if (!reportTimer.isTimerRunning())
            reportTimer.startTimer((int) juce::jlimit<juce::int64>(1, std::numeric_limits<int>::max(), reportDelayMs));
        return;
    }
    queueCommand(model, std::make_unique<ChangeParameterValue>(*this, parameter, value));
}

void ParameterChangeManager::flushPendingReports()
{
    reportTimer.stopTimer();
    std::vector<std::unique_ptr<model::Command>> commands;
    // A parameter deleted since its report is skipped through the weak reference. Several reports
    // for one parameter all stay in, in arrival order, so the latest value comes last.
    for (auto& report : pendingReports)
        if (auto* parameter = report.parameter.get())
            commands.push_back(std::make_unique<ChangeParameterValue>(*this, *parameter, report.value));
    // The list is emptied before the batch is queued, so a report arriving while the batch runs
    // would start a new list and not be wiped.
    pendingReports.clear();
    if (!commands.empty())
        queueCommand(model, std::make_unique<model::CommandBatch>(std::move(commands), true));
}
} // namespace calvoramodel
