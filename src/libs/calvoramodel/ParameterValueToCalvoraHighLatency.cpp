/*
 * Limits sends with one timer per unit value. onParameterChanged creates or reuses the entry and
 * starts its timer, tick compares the current value with the last known one and queues a send if
 * they differ, and onValueReported corrects that known value. reset drops the entries together
 * with their timers.
 */
#include "calvoramodel/ParameterValueToCalvoraHighLatency.h"

#include "calvoramodel/CommandQueueing.h"
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/SendParameterValueToCalvora.h"

namespace calvoramodel
{
ParameterValueToCalvoraHighLatency::ParameterValueToCalvoraHighLatency(Model& m) : model(m) {}

ParameterValueToCalvoraHighLatency::~ParameterValueToCalvoraHighLatency() = default;

void ParameterValueToCalvoraHighLatency::onParameterChanged(IntParameter& parameter)
{
    const Key key{parameter.getTableKind(), parameter.getUnitIndex()};
    auto it = entries.find(key);
    if (it == entries.end())
    {
        Entry entry;
        entry.parameter = &parameter;
        // The callback captures the key and looks the entry up again, because the entry is moved
        // into the map after its timer is made.
        entry.timer = std::make_unique<common::Timer>([this, key] { tick(key); });
        it = entries.emplace(key, std::move(entry)).first;
    }
    auto& entry = it->second;
    // Another parameter bound to the same unit value may have changed last: it is the one sent.
    entry.parameter = &parameter;
    // A running timer is not restarted, so steady movement cannot postpone the send: changes at 0
    // and 150 ms give one send at about 200 ms, with the second value.
    if (!entry.timer->isTimerRunning())
        entry.timer->startTimer(throttlePeriodMs);
}

void ParameterValueToCalvoraHighLatency::onValueReported(int tableKind, int unitIndex, int value)
{
    auto it = entries.find({tableKind, unitIndex});
    // Without an entry the report is not remembered; an entry made later starts from unknownValue.
    if (it != entries.end())
        it->second.lastSentValue = value;
}

void ParameterValueToCalvoraHighLatency::reset()
{
    entries.clear();
}

void ParameterValueToCalvoraHighLatency::tick(const Key& key)
{
    auto it = entries.find(key);
    if (it == entries.end())
        return;
    auto& entry = it->second;
    auto* parameter = entry.parameter.get();
    if (parameter == nullptr)
    {
        entry.timer->stopTimer();
        model.getChangeManager().clearAwaitingSend(key.first, key.second);
        return;
    }
    const int value = parameter->getValue();
    // The unit holds it already; the timer keeps looking in case the value moves again.
    if (value == entry.lastSentValue)
    {
        // No send follows, so the mark has to be cleared here. For example, 5 was sent and the
        // parameter moved to 7 and back to 5 before this tick.
        model.getChangeManager().clearAwaitingSend(key.first, key.second);
        return;
    }
    entry.lastSentValue = value;
    // The timer stops before the send is queued, so that a change raised while the queue runs can
    // start a new period.
    entry.timer->stopTimer();
    queueCommand(model, std::make_unique<SendParameterValueToCalvora>(model.getCalvora(), *parameter));
}

bool ParameterValueToCalvoraHighLatency::isThrottling(const Key& key) const
{
    auto it = entries.find(key);
    return it != entries.end() && it->second.timer->isTimerRunning();
}

int ParameterValueToCalvoraHighLatency::getLastSentValue(const Key& key) const
{
    auto it = entries.find(key);
    return it == entries.end() ? unknownValue : it->second.lastSentValue;
}
} // namespace calvoramodel
