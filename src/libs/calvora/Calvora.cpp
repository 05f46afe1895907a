#include "calvora/Calvora.h"

#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"

namespace calvora
{
Calvora::Calvora(std::unique_ptr<common::CommunicationChannel> unitChannel) : channel(std::move(unitChannel))
{
    jassert(channel != nullptr);
}

Calvora::~Calvora() = default;

namespace
{
template <typename Message> std::unique_ptr<Message> run(Calvora& unit, std::unique_ptr<Message> message, int timeoutMs)
{
    unit.execute(*message, timeoutMs);
    return message;
}
} // namespace

std::unique_ptr<protocol::IdentificationQuery> Calvora::queryIdentification(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::IdentificationQuery>(), timeoutMs);
}

std::unique_ptr<protocol::ParametersQuery> Calvora::queryParameters(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::ParametersQuery>(), timeoutMs);
}

std::unique_ptr<protocol::SetupParametersQuery> Calvora::querySetupParameters(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::SetupParametersQuery>(), timeoutMs);
}

std::unique_ptr<protocol::PresetNamesQuery> Calvora::queryPresetNames(int timeoutMs)
{
    return run(*this, std::make_unique<protocol::PresetNamesQuery>(), timeoutMs);
}

std::unique_ptr<protocol::SpeakerFilenameQuery> Calvora::querySpeakerFilename(int speaker, int timeoutMs)
{
    return run(*this, std::make_unique<protocol::SpeakerFilenameQuery>(speaker), timeoutMs);
}
} // namespace calvora
