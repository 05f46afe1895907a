/*
 * Reads a preset file against the connected unit's description, names the preset and hands it to a
 * sub-command that changes the star preset. The checks run in a fixed order (unit, file, kind of
 * preset), and a file or kind that does not pass ends in refuse. The send step starts either
 * directly or from the button of the equaliser message.
 */
#include "remote/SendComputerPresetCommand.h"

#include "remote/PresetFileName.h"
#include "remote/UnitSession.h"

#include "calvora/protocol/PresetKind.h"
#include "calvoramodel/ChangeStarPresetCommand.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/PresetFile.h"
#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "gui/UserInput.h"

namespace remote
{
namespace
{
const juce::String fileErrorScope = "Dialogs/PresetManager/PresetUpdateErrorWindow";
const juce::String selectionScope = "Dialogs/PresetSelection";
} // namespace

SendComputerPresetCommand::SendComputerPresetCommand(UnitSession& unitSession, juce::File presetFile)
    : session(unitSession), file(std::move(presetFile))
{
}

model::Command::Status SendComputerPresetCommand::start()
{
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to send the preset to");
    const auto description = unit->getHardwareDescription();

    // Without a full model the ranges stay as constructed, and the file is loaded all the same.
    calvoramodel::PresetFileReader::ParameterRanges ranges;
    if (const auto* unitModel = dynamic_cast<const calvoramodel::Model*>(getModel()))
        ranges = calvoramodel::PresetFileReader::rangesOf(*unitModel);
    auto loaded = calvoramodel::PresetFile::load(file, description, ranges);
    // Both tests are needed: the optional is dereferenced below without another check.
    if (!loaded.ok || !loaded.preset.has_value())
    {
        VQ_LOG_WARNING(loaded.error);
        return refuse(fileErrorScope, "Message_file_invalid");
    }
    loaded.preset->name = presetNameFromFile(file);
    // The name must be set before this move, which empties loaded.preset; later reads go through
    // getPreset. As the kind is checked afterwards, getPreset also returns a preset refused for
    // its kind.
    setPreset(std::move(*loaded.preset));
    const auto& preset = getPreset();

    if (!description.hasSection(preset.kind))
        return refuse(selectionScope, "Incompatible");
    if (loaded.equaliserReset)
    {
        const common::UserMessageScope scope(selectionScope);
        return waitForInput(gui::UserInput::createMessage(
            gui::boxicon::information, scope.getString("Title"), scope.getString("CustomEQReset"),
            common::UserMessageScope("Words").getString("Ok"), [this] { return send(); }));
    }
    return send();
}

// The command fails from the button's callback, not when the box is created, so it stays
// unfinished while the message is open.
model::Command::Status SendComputerPresetCommand::refuse(const juce::String& scopeName, const juce::String& messageId)
{
    const common::UserMessageScope scope(scopeName);
    return waitForInput(gui::UserInput::createMessage(
        gui::boxicon::information, scope.getString("Title"), scope.getString(messageId),
        common::UserMessageScope("Words").getString("Ok"), [this] { return failed(readErrorText); }));
}

model::Command::Status SendComputerPresetCommand::send()
{
    using calvora::protocol::PresetKind;
    const auto& preset = getPreset();
    const auto& speaker = preset.speakerNames[0];
    // Looks up the first speaker name alone, and for these two kinds alone; the outcome does not
    // change what is sent.
    if ((preset.kind == PresetKind::arcade || preset.kind == PresetKind::speakerSimulation) &&
        session.getCabinetLibrary().getCabinetByName(speaker) == nullptr)
        VQ_LOG_INFO("Preset " + preset.name + " is using cabinet " + speaker +
                    " which has not been found in cabinet list");
    // A refused write fails this command with the write's text (the sequence's default).
    return runSubCommand(std::make_unique<calvoramodel::ChangeStarPresetCommand>(preset),
                         [this](const model::Command&) { return done(); });
}
} // namespace remote
