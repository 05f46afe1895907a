#include "UserIRManager.h"

#include "DirectoriesSetting.h"

#include "common/RuntimeEnvironment.h"

namespace vq
{
void UserIRManager::chooseUserIRDirectory()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto chosen = chooseFolder("Dialogs/UserIRDirectory", environment.getImpulsesDirectory());
    if (chosen == juce::File())
        return;
    environment.setImpulsesDirectory(chosen);
    saveConfigurationNow();
}
} // namespace vq
