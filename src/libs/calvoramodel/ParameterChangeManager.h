#pragma once

#include "calvoramodel/ParameterValueToCalvoraStrategy.h"

#include "calvora/MessageEvent.h"
#include "common/Subject.h"
#include "common/Timer.h"
#include "model/ParameterValueChangedEvent.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace calvora::protocol
{
class IncomingMessage;
}

namespace calvoramodel
{
class Model;
class IntParameter;
class StringParameter;

// Keeps a unit's model and the unit in step, without echoes. A change of a bound integer
// parameter (made by a widget or a command) is handed to the strategy, which queues its send;
// a value the unit reports is applied to every parameter bound to it by a command on the
// model's queue, while the manager ignores the change events this raises, so nothing goes back.
// Message thread only; the unit's reports are delivered there.
class ParameterChangeManager : public common::Observer<calvora::MessageEvent<calvora::protocol::IncomingMessage>>,
                               public common::Observer<model::ParameterValueChangedEvent>
{
public:
    // One reported value: {value, symbolic index, table kind}.
    struct Change
    {
        int value = 0;
        int unitIndex = 0;
        int tableKind = 0;
    };

    struct PendingReport
    {
        juce::WeakReference<IntParameter> parameter;
        int value = 0;
    };

    // Attaches to the unit's incoming reports and chooses the strategy from the unit's channel:
    // throttled for a high-latency link, immediate otherwise.
    ParameterChangeManager(Model& model, juce::int64 reportDelayMs);
    ~ParameterChangeManager() override;

    // Binds a parameter under its table kind and unit index (several may share one); a
    // parameter of no table (kind 0) stays unbound.
    void bindIntParameter(IntParameter& parameter);
    void bindStringParameter(StringParameter& parameter);
    // Forgets every binding, pending report and throttle state (before a new tree is installed).
    void unbindAll();

    void observe(const calvora::MessageEvent<calvora::protocol::IncomingMessage>& event) override;
    void observe(const model::ParameterValueChangedEvent& event) override;

    // The values a unit report carries, in the order they are applied; empty for reports that
    // carry none.
    static std::vector<Change> changesOf(const calvora::protocol::IncomingMessage& message);

    // A unit value whose parameter was changed and whose send has not run yet: the value in the
    // model is newer than anything the unit reports meanwhile, so such reports must not replace
    // it (the send would then carry the unit's old value back and the change would be lost).
    bool isAwaitingSend(int tableKind, int unitIndex) const;
    // The send of the unit value runs now, or the unit is known to hold the value already.
    void clearAwaitingSend(int tableKind, int unitIndex);

    bool isIgnoring() const { return ignoring; }
    void setIgnoring(bool shouldIgnore) { ignoring = shouldIgnore; }

    ParameterValueToCalvoraStrategy& getStrategy() { return *strategy; }
    juce::int64 getReportDelayMs() const { return reportDelayMs; }
    const std::vector<PendingReport>& getPendingReports() const { return pendingReports; }
    // The parameters bound under a kind and index, in binding order.
    std::vector<IntParameter*> getBoundParameters(int tableKind, int unitIndex) const;
    std::vector<StringParameter*> getBoundStringParameters(int stringIndex) const;

    // Applies the pending reports now (the report timer's work).
    void flushPendingReports();

private:
    void applyReportedValue(IntParameter& parameter, int value);

    Model& model;
    std::map<int, std::multimap<int, IntParameter*>> intBindings;
    std::multimap<int, StringParameter*> stringBindings;
    bool ignoring = false;
    std::unique_ptr<ParameterValueToCalvoraStrategy> strategy;
    common::Timer reportTimer;
    std::vector<PendingReport> pendingReports;
    juce::int64 reportDelayMs;
    std::set<std::pair<int, int>> awaitingSend; // {table kind, unit index}
};
} // namespace calvoramodel
