/*
 * Reads the whole list of files first, collecting the usable presets and their slots in two
 * parallel vectors, and then hands both to one sub-command. Its success leads to report, which
 * compares the accepted files with those given; its failure goes to onSubCommandFailed instead.
 * Both ways repaint the target before the command ends.
 */
#include "remote/SendFilePresetsToCalvoraCommand.h"

#include "remote/PresetFileName.h"

#include "calvoramodel/ChangePresetCommand.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/PresetFile.h"
#include "common/Logger.h"
#include "gui/BoxSeam.h"
#include "gui/UserInput.h"

namespace remote
{
SendFilePresetsToCalvoraCommand::SendFilePresetsToCalvoraCommand(juce::Array<juce::File> presetFiles, int first,
                                                                 juce::Component* component)
    : files(std::move(presetFiles)), firstSlot(first), toRepaint(component)
{
}

model::Command::Status SendFilePresetsToCalvoraCommand::start()
{
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to send the presets to");
    const auto& description = unit->getHardwareDescription();
    // A negative slot has to be caught here, since it would pass the size test below.
    if (firstSlot < 0)
        return failed("No preset slot to write the presets to");
    // Counts the files given, even those that would be skipped later. With 100 slots and firstSlot
    // 96, four files fit (100) and five do not (101); the message then shows the slot counted from
    // one, 97.
    if (files.size() + firstSlot > description.presetCount)
        return tellThenEnd(scope.format("TooManyPresets", juce::String(files.size()), juce::String(firstSlot + 1)));

    calvoramodel::PresetFileReader::ParameterRanges ranges;
    if (const auto* unitModel = dynamic_cast<const calvoramodel::Model*>(getModel()))
        ranges = calvoramodel::PresetFileReader::rangesOf(*unitModel);
    std::vector<int> positions;
    std::vector<calvora::Preset> presets;
    for (const auto& file : files)
    {
        auto loaded = calvoramodel::PresetFile::load(file, description, ranges);
        if (!loaded.ok || !loaded.preset.has_value())
        {
            VQ_LOG_WARNING(loaded.error);
            continue;
        }
        if (!description.hasSection(loaded.preset->kind))
        {
            VQ_LOG_WARNING("The preset file " + file.getFileName().quoted() +
                           " holds a kind of preset this unit does not offer");
            continue;
        }
        loaded.preset->name = presetNameFromFile(file);
        // The slot comes from the number of presets kept so far, so it must be computed before the
        // push. With firstSlot 10 and the second of three files unreadable, the first goes to 10
        // and the third to 11.
        positions.push_back(firstSlot + (int) presets.size());
        presets.push_back(std::move(*loaded.preset));
        ++accepted;
    }
    // With no usable preset the sub-command is skipped and report chooses the message.
    if (presets.empty())
        return report();
    return runSubCommand<calvoramodel::ChangePresetCommand>([this](const calvoramodel::ChangePresetCommand&)
                                                            { return report(); },
                                                            std::move(positions), std::move(presets));
}

model::Command::Status SendFilePresetsToCalvoraCommand::onSubCommandFailed(const model::Command& child)
{
    // Presets written before the refused one are on the unit: show what it holds now.
    repaintTarget();
    return failed(child.getErrorText());
}

model::Command::Status SendFilePresetsToCalvoraCommand::report()
{
    repaintTarget();
    // An empty list of files also ends here, 0 being equal to 0, without a message.
    if (accepted == files.size())
        return done();
    if (accepted > 0)
        return tellThenEnd(scope.getString("Message_at_least_on_file_invalid"));
    return tellThenEnd(scope.getString(files.size() == 1 ? "Message_file_invalid" : "Message_all_files_invalid"));
}

// The command ends as done, not failed, even when no file was usable: the box has already told the
// user.
model::Command::Status SendFilePresetsToCalvoraCommand::tellThenEnd(const juce::String& message)
{
    return waitForInput(gui::UserInput::createMessage(gui::boxicon::warning, scope.getString("Title"), message,
                                                      scope.getString("Button"), [this] { return done(); }));
}

void SendFilePresetsToCalvoraCommand::repaintTarget()
{
    // The safe pointer gives null once the component has been deleted.
    if (auto* component = toRepaint.getComponent())
        component->repaint();
}
} // namespace remote
