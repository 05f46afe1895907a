#include "remote/FactoryResetCommand.h"

#include "remote/FactoryResetData.h"

namespace remote
{
const juce::String FactoryResetCommand::unavailableText = "The factory reset is not available in this version";

juce::MemoryBlock FactoryResetCommand::getFactoryResetData(const calvora::Calvora& unit)
{
    return FactoryResetData::getFactoryResetData(unit.getHardwareDescription());
}

FactoryResetCommand::FactoryResetCommand(juce::MemoryBlock data, common::UserMessageScope messageScope)
    : factoryData(std::move(data)), scope(std::move(messageScope))
{
}

FactoryResetCommand::FactoryResetCommand(juce::MemoryBlock data, common::UserMessageScope messageScope, int mode)
    : factoryData(std::move(data)), scope(std::move(messageScope)), resetUserIRBanks(false), installMode(mode)
{
}

model::Command::Status FactoryResetCommand::start()
{
    if (factoryData.isEmpty())
        return failed("No factory reset data for this unit");
    return failed(unavailableText);
}
} // namespace remote
