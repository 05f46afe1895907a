#pragma once

#include "calvora/protocol/IncomingMessage.h"
#include "calvora/protocol/IncomingMessageIdentifier.h"
#include "common/Factory.h"

namespace calvora::protocol
{
// The process-wide factory of unsolicited reports: getInstance() is created on first use and
// filled once by calvora::initializeModule. A report is looked up with
// IncomingMessageIdentifier::forReport.
using IncomingMessageFactory = common::Factory<IncomingMessageIdentifier, IncomingMessage>;
} // namespace calvora::protocol
