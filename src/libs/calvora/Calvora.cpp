#include "calvora/Calvora.h"

namespace calvora
{
Calvora::Calvora(std::unique_ptr<common::CommunicationChannel> unitChannel) : channel(std::move(unitChannel))
{
    jassert(channel != nullptr);
}

Calvora::~Calvora() = default;
} // namespace calvora
