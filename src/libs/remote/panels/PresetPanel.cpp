/*
 * Shows the unit's current preset and turns wheel steps, menu choices and saves into parameter
 * changes or commands. Wheel steps and choices of a unit preset only set "preset/current"; the
 * screens are redrawn by the observers on the parameters and the preset list. A preset file takes
 * a longer way: it is pushed as a command, its end arrives through sendObserver, and a timer then
 * runs onCheck, which warns about missing cabinets or impulse responses. Saving runs a modal
 * dialog first and carries out its request afterwards.
 */
#include "remote/panels/PresetPanel.h"

#include "remote/CabinetHandler.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/FailureBox.h"
#include "remote/ModalExecutionContext.h"
#include "remote/SavePresetOnComputerCommand.h"
#include "remote/SendComputerPresetCommand.h"
#include "remote/UnitSession.h"
#include "remote/panels/PresetSendingCommand.h"

#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/Model.h"
#include "common/UserMessageScope.h"
#include "ecosystem/Cabinet.h"
#include "gui/BoxSeam.h"
#include "gui/Button.h"
#include "gui/FontResource.h"
#include "model/CommandQueueTransaction.h"

namespace remote
{
namespace
{
const juce::Colour screenText(0xffe9e4f3);
} // namespace

PresetPanel::PresetSlotScreen::PresetSlotScreen(const juce::String& folder, const juce::String& text)
    : juce::Label({}, text)
{
    setFont(gui::loadFontResource(folder, "screen_font.ttf", 14.0f));
    // Top alignment keeps the digits in the same place whether or not a second line with the star
    // follows.
    setJustificationType(juce::Justification::centredTop);
    setMinimumHorizontalScale(1.0f);
    setColour(juce::Label::textColourId, screenText);
    setInterceptsMouseClicks(false, false);
}

//==============================================================================
PresetPanel::PresetNameScreen::PresetNameScreen(PresetPanel& owner, const juce::String& folder, int maximum)
    : panel(owner), maximumLength(maximum)
{
    label.setFont(gui::loadFontResource(folder, "screen_font.ttf", 19.0f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setMinimumHorizontalScale(1.0f);
    label.setColour(juce::Label::textColourId, screenText);
    // The label covers the whole name screen and would otherwise take the clicks and wheel moves
    // that the screen handles itself.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
}

void PresetPanel::PresetNameScreen::setPresetName(const juce::String& name, juce::NotificationType notification)
{
    // The tooltip is cut from the full name, so it can show characters that the label below drops.
    setTooltip(name.substring(0, tooltipLength));
    label.setText(name.length() <= maximumLength ? name : name.substring(0, maximumLength - 1) + ">", notification);
}

void PresetPanel::PresetNameScreen::mouseUp(const juce::MouseEvent&)
{
    panel.showPresetMenu();
}

void PresetPanel::PresetNameScreen::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Rolling the wheel up moves towards lower positions.
    if (wheel.deltaY > 0)
        panel.selectPreviousPreset();
    else
        panel.selectNextPreset();
}

void PresetPanel::PresetNameScreen::resized()
{
    label.setBounds(getLocalBounds());
}

//==============================================================================
PresetPanel::PresetPanel(UnitSession& s, model::ParameterSet* root, const juce::String& folder)
    : gui::ParameterSetComponent(root, folder), session(s),
      presets(s.getModel() != nullptr ? &s.getModel()->getCalvora().getPresetManager() : nullptr), menu(presets)
{
    // The menu is built from presets in the initialiser list, which works because presets is
    // declared before menu in the class. Either parameter may be absent; it then gets no observer
    // and reads as 0.
    current = getIntParameter("preset/current");
    source = getIntParameter("preset/modified-source");
    nameScreen =
        addChild<PresetNameScreen>(juce::Rectangle<int>(148, 29, 332, 29), *this, getResourceFolder(), nameLength);
    nameScreen->getLabel().setColour(juce::TextEditor::highlightColourId, juce::Colour(0xccc4c4ffu));
    slotScreen = addChild<PresetSlotScreen>(juce::Rectangle<int>(103, 31, 55, 29), getResourceFolder(), juce::String());
    auto* select = addChild<gui::Button>(475, 15, getResourcePath("box_select.png"), true);
    select->onClick = [this] { showPresetMenu(); };
    saveButton =
        addChild<gui::Button>(522, 27, getResourcePath("preset_save_off_up.png"),
                              getResourcePath("preset_save_off_up.png"), getResourcePath("preset_save_on_down.png"));
    if (current != nullptr)
        currentObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *current, [this](const model::ParameterValueChangedEvent&) { updateScreens(juce::dontSendNotification); });
    if (source != nullptr)
        sourceObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *source, [this](const model::ParameterValueChangedEvent&) { sourceChanged(); });
    menu.onSelection = [this](int id) { presetChosen(id); };
    if (presets != nullptr)
        presetsObserver = std::make_unique<common::ObserverFunction<calvora::PresetsChangedEvent>>(
            *presets, [this](const calvora::PresetsChangedEvent&) { updateScreens(juce::dontSendNotification); });
    // This observer is created without a subject. presetChosen and watchPresetFileSend attach it
    // to the individual sends, and the cast lets through only commands that carry a preset.
    sendObserver = std::make_unique<common::ObserverFunction<model::CommandExecutionEvent>>(
        [this](const model::CommandExecutionEvent& event)
        {
            if (auto* command = dynamic_cast<const PresetSendingCommand*>(event.command))
                presetFileSent(*command);
        });
    onCheck = [this](const calvora::Preset& preset) { checkMissingResources(preset); };
    saveButton->onClick = [this] { savePreset(); };
    // The remaining time is rounded to whole milliseconds: a wake-up 1.8 ms early starts the timer
    // again for 2 ms, while 0.4 ms rounds to 0 and the check runs at once.
    checkTimer.fire = [this]
    {
        // The timer thread may wake a little early; the check waits the whole delay.
        const auto remaining = juce::roundToInt(lastSentAtMs + checkDelayMs - juce::Time::getMillisecondCounterHiRes());
        if (remaining > 0)
        {
            checkTimer.startTimer(remaining);
            return;
        }
        // The timer repeats until stopped. Stopping it before onCheck gives one check per wait and
        // leaves alone a timer that is started during the check.
        checkTimer.stopTimer();
        if (onCheck)
            onCheck(lastSent);
    };
    updateScreens(juce::dontSendNotification);
}

PresetPanel::~PresetPanel()
{
    // The timer's callback uses this panel and lastSent, so it must not fire once destruction has
    // begun.
    checkTimer.stopTimer();
}

int PresetPanel::intValue(model::NumericalParameter<int>* parameter) const
{
    // A missing parameter counts as 0, so a unit without "preset/star-preset-available" is treated
    // as having no star preset to step to.
    return parameter != nullptr ? parameter->getValue() : 0;
}

void PresetPanel::updateScreens(juce::NotificationType notification)
{
    const int c = intValue(current);
    const int s = intValue(source);
    const int star =
        presets != nullptr ? session.getModel()->getCalvora().getHardwareDescription().starPresetPosition : -1;
    // Positions count from 0 but are shown from 1: position 0 reads "001" and position 41 reads
    // "042".
    const auto digits = [](int position) { return juce::String(position + 1).paddedLeft('0', 3); };
    // While the star preset is current, the digits show its source, not its own position: source 4
    // gives "005" above the star. The name is the star preset's own name.
    if (c == star)
    {
        slotScreen->setText(digits(s) + "\n*", notification);
        nameScreen->setPresetName(presets->getStarPresetName(), notification);
        return;
    }
    slotScreen->setText(digits(c), notification);
    nameScreen->setPresetName(presets != nullptr ? presets->getPresetName(c) : juce::String(), notification);
}

void PresetPanel::sourceChanged()
{
    // The star preset takes over the name of its new source. This must come before updateScreens,
    // which reads that name when the star preset is current.
    if (presets != nullptr)
        presets->setStarPresetName(presets->getPresetName(intValue(source)));
    updateScreens(juce::sendNotification);
}

// Walks the positions in order, with S taken out of its numerical place and put right after s.
// With s = 1, S = 3 and N = 5 the steps are 1, 3, 2, 4, 0 and back to 1; without the star preset
// they are 1, 2, 4, 0.
int PresetPanel::nextPosition(int c, int s, int S, int N, bool starAvailable)
{
    if (c == s && starAvailable)
        return S;
    // Leaving the star preset continues from its source, so the walk resumes where it was
    // interrupted.
    const int from = c == S ? s : c;
    int next = from + 1;
    // S is reached only through its source. If S is the last position, the skip leads to N, which
    // wraps to 0 below.
    if (next == S)
        ++next;
    return next < N ? next : 0;
}

// Undoes nextPosition. With s = 1, S = 3 and N = 5 it goes from 2 to 3, then to 1, 0, 4 and back
// to 2.
int PresetPanel::previousPosition(int c, int s, int S, int N, bool starAvailable)
{
    const auto below = [N](int position) { return position < 0 ? N - 1 : position; };
    // Finds the position that follows the star preset on the way forward, with the same skip and
    // wrap as nextPosition. With s = 4, S = 3 and N = 5 it is 0, so stepping back from 0 lands on
    // the star preset and then on 4.
    int afterSource = s + 1;
    if (afterSource == S)
        ++afterSource;
    if (afterSource >= N)
        afterSource = 0;
    if (c == afterSource && starAvailable)
        return S;
    if (c == S)
        return s;
    int a = below(c - 1);
    // Steps over S in its numerical place: from 4 with S = 3 the result is 2. The second call of
    // below wraps again if the skip falls under 0.
    if (a == S)
        a = below(a - 1);
    return a;
}

void PresetPanel::selectNextPreset()
{
    if (current == nullptr || presets == nullptr)
        return;
    const auto& description = session.getModel()->getCalvora().getHardwareDescription();
    current->setValue(nextPosition(current->getValue(), intValue(source), description.starPresetPosition,
                                   description.presetCount,
                                   intValue(getIntParameter("preset/star-preset-available")) == 1));
}

void PresetPanel::selectPreviousPreset()
{
    if (current == nullptr || presets == nullptr)
        return;
    const auto& description = session.getModel()->getCalvora().getHardwareDescription();
    current->setValue(previousPosition(current->getValue(), intValue(source), description.starPresetPosition,
                                       description.presetCount,
                                       intValue(getIntParameter("preset/star-preset-available")) == 1));
}

void PresetPanel::showPresetMenu()
{
    // No click reaches the panel while its menu is open.
    setInterceptsMouseClicks(false, false);
    // The menu is modal, and the panel may be deleted before show returns, so its members are
    // touched again only if it still exists. A choice is handled inside show, through onSelection.
    juce::Component::SafePointer<PresetPanel> alive(this);
    menu.show(nameScreen->getScreenBounds());
    if (alive != nullptr)
        setInterceptsMouseClicks(true, true);
}

void PresetPanel::presetChosen(int id)
{
    if (id <= 0)
        return;
    // The mode is reset before either kind of preset is loaded. carryOutSave relies on the same
    // parameter and refuses to store on the unit while it is not 0.
    if (auto* speakerMode = getIntParameter("speaker_mode"))
        speakerMode->setValue(0);
    // Ids up to the unit's item count are positions plus one, so id 5 selects position 4. Higher
    // ids are looked up among the menu's files.
    if (id <= menu.getUnitItemCount())
    {
        if (current != nullptr)
            current->setValue(id - 1);
        return;
    }
    const auto file = menu.getFile(id);
    // An id the menu has no file for gives an empty file, and nothing is sent.
    if (file == juce::File() || session.getModel() == nullptr)
        return;
    auto command = std::make_unique<SendComputerPresetCommand>(session, file);
    auto transaction = session.getModel()->beginTransaction();
    transaction->push(std::move(command), sendObserver.get());
}

void PresetPanel::watchPresetFileSend(PresetSendingCommand& command)
{
    // Joins a send that was pushed elsewhere to the same observer presetChosen uses, so both end
    // in presetFileSent.
    command.addObserver(sendObserver.get());
}

void PresetPanel::presetFileSent(const PresetSendingCommand& command)
{
    // Returning here leaves lastSent and a running timer as they are, so a check still due for an
    // earlier preset goes ahead.
    if (command.getStatus() == model::Command::Status::failed)
        return;
    lastSent = command.getPreset();
    lastSentAtMs = juce::Time::getMillisecondCounterHiRes();
    // Sends that end at 0 ms and 500 ms cause a single check at about 1200 ms, for the second
    // preset.
    checkTimer.startTimer(checkDelayMs); // a running timer starts again from zero
}
} // namespace remote

namespace remote
{
namespace
{
const juce::String saveScope = "Dialogs/PresetManager/SavePresetWindow";
const juce::String selectionScope = "Dialogs/PresetSelection";
constexpr int savedNameLength = 32;

juce::String okText()
{
    return common::UserMessageScope("Words").getString("Ok");
}
} // namespace

void PresetPanel::savePreset()
{
    if (presets == nullptr)
        return;
    const int c = intValue(current);
    const int star = session.getModel()->getCalvora().getHardwareDescription().starPresetPosition;
    // An edited copy is offered for saving under its own name but at the position of its source.
    const int position = c == star ? intValue(source) : c;
    const auto name = c == star ? presets->getStarPresetName() : presets->getPresetName(c);

    SavePresetComponent dialog(*presets, position, name);
    juce::DialogWindow::LaunchOptions options;
    // The dialog lives on the stack, so the window must not own it. Its request can still be read
    // after the window has closed.
    options.content.setNonOwned(&dialog);
    options.dialogTitle = "Save presets";
    options.dialogBackgroundColour = getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = this;
    juce::Component::SafePointer<PresetPanel> alive(this);
    const int result = options.runModal();
    // The panel may have gone while the dialog was open; a result of 0 means there is nothing to
    // save.
    if (alive == nullptr || result == 0)
        return;
    carryOutSave(dialog.getRequest());
}

void PresetPanel::carryOutSave(const SavePresetComponent::Request& request)
{
    const common::UserMessageScope scope(saveScope);
    auto* top = getTopLevelComponent();
    // The lambda returns nothing, so "return warn(...)" shows the box and leaves the function in
    // one statement.
    const auto warn = [&](const juce::String& title, const juce::String& message)
    { gui::boxseam::show(gui::boxicon::warning, title, message, {okText()}, top); };
    if (request.kind == SavePresetComponent::Request::computer)
    {
        const auto& file = request.file;
        if (file.isDirectory())
            return warn(scope.getString("Title"), scope.getString("NoDestination"));
        juce::String cabinetName;
        if (auto* cabinets = session.getCabinetHandler(); cabinets != nullptr && cabinets->hasCurrentCabinet())
            cabinetName = cabinets->getCurrentCabinet()->getName();
        // An empty set of parameters is reported as a communication problem, before any question
        // about overwriting is asked.
        const auto values = presets->getStarPresetParameters();
        if (values.empty())
            return warn(scope.getString("Title"), scope.getString("CommunicationIssue"));
        using calvora::protocol::PresetKind;
        // The preset's kind is derived from its mode parameter: 0, 1 and 2 are mapped, while a
        // missing or other value gives unknown.
        const auto mode = values.find(calvora::symbolic::PARAM_PRESET_MODE);
        const int kind = mode == values.end() ? PresetKind::unknown
                         : mode->second == 0  ? PresetKind::speakerSimulation
                         : mode->second == 1  ? PresetKind::arcade
                         : mode->second == 2  ? PresetKind::userIR
                                              : PresetKind::unknown;
        const auto name = file.getFileNameWithoutExtension().substring(0, savedNameLength);
        if (file.existsAsFile())
        {
            const auto cancel = common::UserMessageScope("Words").getString("Cancel");
            const int answer = gui::boxseam::show(gui::boxicon::warning, scope.getString("Title"),
                                                  scope.format("FileExists", file.getFileName(), okText(), cancel),
                                                  {okText(), cancel}, top);
            // Only the first button, Ok, lets an existing file be overwritten.
            if (answer != 1)
                return;
        }
        calvora::Preset preset(calvora::protocol::PresetNameEntry{kind, name}, values, cabinetName, {});
        auto context = session.create({});
        if (context == nullptr)
            return;
        model::ExecutionContextOptions options;
        options.hideProgress = true;
        // A file that could not be written is said, not passed over.
        auto& unitModel = *context->getModel();
        // The context is handed over in the call below, so its model is fetched beforehand. The
        // parent window is held weakly because it may close before the callback runs.
        juce::Component::SafePointer<juce::Component> parent(top);
        ModalExecutionContext::execute<SavePresetOnComputerCommand>(
            std::move(context), options,
            [&unitModel, parent, title = scope.getString("Title")](const SavePresetOnComputerCommand& command)
            {
                if (command.getStatus() == model::Command::Status::failed)
                    showFailureBox(unitModel, title, command.getErrorText(), parent.getComponent());
            },
            file, std::move(preset));
        return;
    }
    if (request.kind == SavePresetComponent::Request::unit)
    {
        if (intValue(getIntParameter("speaker_mode")) != 0)
        {
            const common::UserMessageScope preview("Dialogs/PresetManager/PreviewWarning");
            return warn(preview.getString("Title"), preview.getString("Message"));
        }
        // A negative position stores nothing.
        if (request.position >= 0)
            presets->saveStarPresetToCalvora(request.position, request.name);
    }
}

juce::String PresetPanel::missingResourceText(const calvora::Preset& preset, bool preview) const
{
    const common::UserMessageScope scope(selectionScope);
    if (preset.kind == calvora::protocol::PresetKind::userIR)
    {
        std::vector<juce::String> missing;
        // Without a handler the selection list stays empty, so a named impulse response cannot be
        // found on the unit.
        auto* irs = session.getUserIRHandler();
        const auto selections =
            irs != nullptr ? irs->getUnitSelections() : std::vector<ecosystemgui::UserIRSelection>{};
        for (int speaker = 0; speaker < 2; ++speaker)
        {
            const auto& name = preset.speakerNames[(size_t) speaker];
            const int bank = preset.getParameter(speaker == 0 ? calvora::symbolic::PARAM_SIMUHP_FOLDER_IR_0
                                                              : calvora::symbolic::PARAM_SIMUHP_FOLDER_IR_1);
            const bool onUnit = std::any_of(selections.begin(), selections.end(),
                                            [&](const auto& selection) { return selection.name == name; });
            // A speaker is reported only if its folder value is not 4, it has a name and no unit
            // selection bears that name. If "A" is on the unit and "B" is not, the text names only
            // "B".
            if (bank != 4 && name.isNotEmpty() && !onUnit)
                missing.push_back(name);
        }
        if (missing.size() == 2)
            return scope.format(preview ? "MissingIRs" : "MissingIRsNoPreview", missing[0], missing[1]);
        if (missing.size() == 1)
            return scope.format(preview ? "MissingIR" : "MissingIRNoPreview", missing[0]);
        return {};
    }
    // Kinds other than user IR are judged by the first speaker name alone. An unknown cabinet
    // gives the same text with or without preview; for the computer and the store the text depends
    // on it.
    const auto& name = preset.speakerNames[0];
    auto* cabinets = session.getCabinetHandler();
    auto* cabinet = cabinets != nullptr ? cabinets->getCabinetByName(name) : nullptr;
    if (cabinet == nullptr)
        return scope.format("UnknownVaz", name);
    if (cabinet->getLocation() == ecosystem::Cabinet::Computer)
        return scope.format(preview ? "MissingVaz" : "MissingVazNoPreview", name);
    if (cabinet->getLocation() == ecosystem::Cabinet::Store)
        return scope.format(preview ? "StoreVaz" : "StoreVazNoPreview", name);
    return {};
}

void PresetPanel::checkMissingResources(const calvora::Preset& preset)
{
    if (session.getModel() == nullptr)
        return;
    const bool preview = session.getModel()->getCalvora().getChannel().supportsPreview();
    const auto text = missingResourceText(preset, preview);
    // The box is asynchronous, so the preview below starts without waiting for the user to close
    // it.
    if (text.isNotEmpty())
        gui::boxseam::showAsync(gui::boxicon::information, common::UserMessageScope(selectionScope).getString("Title"),
                                text, {okText()}, this, {});
    auto* cabinets = session.getCabinetHandler();
    if (!preview || cabinets == nullptr || preset.kind == calvora::protocol::PresetKind::userIR)
        return;
    auto* cabinet = cabinets->getCabinetByName(preset.speakerNames[0]);
    // Cabinets at other locations are left unselected, as missingResourceText also has nothing to
    // say about them.
    if (cabinet != nullptr &&
        (cabinet->getLocation() == ecosystem::Cabinet::Computer || cabinet->getLocation() == ecosystem::Cabinet::Store))
        cabinets->selectKeepingMicrophones(cabinet);
}
} // namespace remote
