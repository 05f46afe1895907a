/*
 * Writes a preset to a file on the computer after filling in its two speaker names. The names come
 * from the model's current speaker selection when the model is in user-IR mode, otherwise from the
 * preset's own mode.
 */
#include "remote/SavePresetOnComputerCommand.h"

#include "remote/UserIRHandlerKeys.h"

#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "common/Logger.h"
#include "model/Model.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

namespace remote
{
namespace
{
constexpr int userIRMode = 2;

// The unit model's "mode"; -1 without a model or such a parameter.
int unitMode(model::Model* unitModel)
{
    auto* root = unitModel != nullptr ? unitModel->getParameterSet() : nullptr;
    if (root == nullptr)
        return -1;
    // The cast gives null for a missing parameter and for one of another type, so both end as -1,
    // which never equals userIRMode.
    auto* mode = dynamic_cast<model::NumericalParameter<int>*>(root->findParameter({*root, "mode"}));
    return mode != nullptr ? mode->getValue() : -1;
}
} // namespace

SavePresetOnComputerCommand::SavePresetOnComputerCommand(juce::File target, calvora::Preset toSave)
    : file(std::move(target)), preset(std::move(toSave))
{
}

model::Command::Status SavePresetOnComputerCommand::start()
{
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to save the preset of");
    // Must come before the save, which is handed the preset with these names in it.
    fillSpeakerNames(*unit);
    const auto result = calvoramodel::PresetFile::save(file, unit->getHardwareDescription(), preset);
    if (result.failed())
    {
        VQ_LOG_WARNING(result.getErrorMessage());
        return failed("Cannot write " + file.getFullPathName() + " preset file");
    }
    return done();
}

void SavePresetOnComputerCommand::fillSpeakerNames(const calvora::Calvora& unit)
{
    auto* root = getModel() != nullptr ? getModel()->getParameterSet() : nullptr;
    if (root != nullptr && unitMode(getModel()) == userIRMode)
    {
        for (int speaker = 0; speaker < 2; ++speaker)
        {
            userirhandler::SpeakerSelection selection;
            // A speaker whose selection cannot be read gets an empty name, replacing the one the
            // preset held.
            preset.speakerNames[(size_t) speaker] =
                userirhandler::readSpeaker(*root, speaker, selection)
                    ? userirhandler::impulseResponseName(selection, unit.getUserIRBankManager())
                    : juce::String();
        }
        return;
    }
    // A preset without the parameter reads as -1 and so takes the cabinet names.
    if (preset.getParameter(calvora::symbolic::PARAM_PRESET_MODE, -1) == userIRMode)
        preset.updateUserIRSpeakerNames(unit);
    else
        preset.updateCabinetSpeakerNames(unit);
}
} // namespace remote
