#pragma once

#include "model/ModelCommandRunner.h"

namespace calvoramodel
{
class Model;
}

namespace remote
{
// The command runner of a unit's model: after every command step it has the unit deliver the
// events its communication loop has queued for the message thread (status reports, unsolicited
// messages, finished unit commands), so they reach their observers between two steps instead
// of waiting for the slice to end. Like any runner it starts nothing until it is enabled; the
// unit session enables the runners it makes once a unit is installed. Message thread only.
class EventManager : public model::ModelCommandRunner
{
public:
    explicit EventManager(calvoramodel::Model& model);
};
} // namespace remote
