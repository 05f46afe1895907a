/*
 * Builds a page of buttons that open different kinds of box or start operations on a simulated
 * unit, and reports outcomes in a status line. Boxes that answer later reach the page through a
 * SafePointer, since it may be gone by then, while the cabinet menu returns its answer directly.
 * The preset move takes the longest path: showProgress() creates the rig on first use, then a
 * ProgressRun that owns the bars, polls the rig on a timer and is removed through a posted
 * message. The rig is kept between runs, but at most one run exists at a time.
 */
#include "DialogsPage.h"

#include "UnitLaunches.h"
#include "common/FeatureFlagChecker.h"
#include "common/ServiceRegistry.h"
#include "gui/AlertWindow.h"
#include "gui/BoxSeam.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/ProgressComponent.h"
#include "gui/ProgressWindow.h"
#include "gui/Theme.h"
#include "presetrig/PresetMoveRig.h"
#include "units/PresetStore.h"

namespace guidemo
{
namespace
{
// Asks for a preset name: at most 16 characters the unit can show, not empty.
class PresetNameForm : public juce::Component
{
public:
    // Compared with the trimmed text: 16 characters pass, 17 do not, and spaces at either end are
    // not counted.
    static constexpr int maxLength = 16;

    PresetNameForm()
    {
        auto& theme = gui::Theme::getInstance();
        prompt.setText("Name of the new preset", juce::dontSendNotification);
        prompt.setFont(theme.getFont());
        addAndMakeVisible(prompt);
        editor.setFont(theme.getFont().withHeight(18.0f));
        editor.setIndents(8, 6);
        editor.setText("Crunch Lead");
        // Neither a length limit nor a character filter: a name that is too long stays in the
        // editor, and validate() explains the problem instead of the typing being cut off.
        editor.setInputRestrictions(0, {});
        editor.onTextChange = [this] { validate(); };
        editor.onReturnKey = [this] { accept(); };
        editor.onEscapeKey = [this] { finish(0); };
        addAndMakeVisible(editor);
        hint.setFont(theme.getFont().withHeight(13.0f));
        addAndMakeVisible(hint);
        ok.onClick = [this] { accept(); };
        cancel.onClick = [this] { finish(0); };
        addAndMakeVisible(ok);
        addAndMakeVisible(cancel);
        setSize(400, 150);
        // Sets the first hint and the state of Save before anything is typed: "Crunch Lead" gives
        // "11 of 16 characters" and an enabled button.
        validate();
    }

    void resized() override
    {
        prompt.setBounds(0, 0, getWidth(), 24);
        editor.setBounds(0, 28, getWidth(), 32);
        hint.setBounds(0, 64, getWidth(), 20);
        const int gap = 20;
        // Centres the two buttons as one block, using the widths they already have. If both were
        // 100 wide, the total would be 220, so in 400 pixels Save would start at 90 and Cancel at
        // 210.
        const int total = ok.getWidth() + cancel.getWidth() + gap;
        ok.setTopLeftPosition((getWidth() - total) / 2, getHeight() - gui::DialogButton::height - 4);
        cancel.setTopLeftPosition(ok.getRight() + gap, ok.getY());
    }

    juce::String getName() const { return editor.getText().trim(); }

private:
    // An empty problem string means the name is valid; the hint text, its colour, the Save button
    // and the return value all follow from that one string.
    bool validate()
    {
        const auto name = getName();
        juce::String problem;
        if (name.isEmpty())
            problem = "A preset needs a name.";
        else if (name.length() > maxLength)
            problem = "At most " + juce::String(maxLength) + " characters fit the unit's screen.";
        hint.setText(problem.isEmpty() ? juce::String(name.length()) + " of " + juce::String(maxLength) + " characters"
                                       : problem,
                     juce::dontSendNotification);
        hint.setColour(juce::Label::textColourId,
                       problem.isEmpty() ? juce::Colours::white.withAlpha(0.6f) : juce::Colour(0xffe07a6e));
        ok.setEnabled(problem.isEmpty());
        return problem.isEmpty();
    }
    // Return in the editor arrives here without going through the Save button, so disabling the
    // button is not enough and the name is checked again.
    void accept()
    {
        if (validate())
            finish(1);
    }
    // The number becomes the modal result of the surrounding window: 1 for Save, 0 for Cancel or
    // Escape. Outside a gui::DialogWindow nothing happens.
    void finish(int result)
    {
        if (auto* window = findParentComponentOfClass<gui::DialogWindow>())
            window->exitModalState(result);
    }

    juce::Label prompt, hint;
    juce::TextEditor editor;
    gui::DialogButton ok{"Save"}, cancel{"Cancel"};
};

// The menu the cabinet selection shows: folders of cabinets by maker line.
juce::PopupMenu cabinetMenu()
{
    juce::PopupMenu menu;
    // Ids start at 1 because a JUCE menu uses 0 for "nothing chosen". They run on across the
    // folders, 6 names by 5 sizes making 30 in each: the first folder has 1 to 30 and the third
    // starts at 61 with "Marrow 1x12".
    int id = 1;
    const char* lines[] = {"Factory cabinets", "Imported cabinets", "Store cabinets"};
    const char* sizes[] = {"1x12", "2x12", "4x12", "1x15", "2x10"};
    const char* names[] = {"Marrow", "Quill", "Brisa", "Tolland", "Vesk", "Ombre"};
    for (const auto* line : lines)
    {
        juce::PopupMenu sub;
        for (const auto* name : names)
            for (const auto* size : sizes)
                sub.addItem(id++, juce::String(name) + " " + size);
        menu.addSubMenu(line, sub);
    }
    menu.addSeparator();
    // These two ids stay clear of the running ones, which end at 90. The false on the next entry
    // shows it greyed out, so it cannot be chosen.
    menu.addItem(1000, "No cabinet");
    menu.addItem(1001, "Last used cabinet", false);
    return menu;
}
} // namespace

// One preset move from start to end: it owns the progress component, shows it in a modal window
// and keeps the detail bar in step with the rig. The page must have a ready rig before creating
// one.
struct DialogsPage::ProgressRun : private juce::Timer
{
    explicit ProgressRun(DialogsPage& owner) : page(owner)
    {
        component.createProgressBar("overall");
        detail = component.createProgressBar("detail");
        component.setSize(400, 110);
        window = new gui::ProgressWindow("ui/default/dialogs/common", "Moving presets", &component, &page);
        // The last argument lets JUCE delete the window once its modal state ends, so this object
        // never deletes it and only ends that state.
        window->enterModalState(true, nullptr, true);
        const int count = page.rig->getPresetCount();
        detail->start(0, count - 1, "Waiting for the unit");
        page.rig->moveAllPresets(
            component,
            [this](auto status, const juce::String& error)
            {
                page.setStatus(status == model::Command::Status::done ? "Presets moved" : "The move failed: " + error);
                finish();
            });
        startTimer(40);
    }
    // Covers a run that is destroyed while its window is still open; after a normal finish the
    // window pointer may already be null.
    ~ProgressRun() override
    {
        stopTimer();
        if (window != nullptr)
            window->exitModalState(0);
    }

    // The detail bar follows the moves the unit has confirmed.
    void timerCallback() override
    {
        // Several moves can be confirmed between two ticks, so the loop catches up one by one:
        // with 3 shown and 6 moved, the bar advances three times and the message ends at preset 6.
        const int moved = (int) page.rig->getStore().moves().size();
        while (shown < moved)
        {
            ++shown;
            detail->increment();
            detail->setMessage("Preset " + juce::String(shown) + " of " + juce::String(page.rig->getPresetCount()) +
                               " stored");
        }
    }
    // Runs inside the callback given to moveAllPresets(), which belongs to this object. Resetting
    // progressRun right here would destroy the object while its own code is running, so a posted
    // message does it after the return.
    void finish()
    {
        stopTimer();
        if (window != nullptr)
            window->exitModalState(0);
        // The window goes on its own; the component outlives it until the next run.
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<DialogsPage>(&page)]
            {
                // The page can be closed before the message is handled; then there is no
                // progressRun left to reset.
                if (safe != nullptr)
                    safe->progressRun.reset();
            });
    }

    DialogsPage& page;
    gui::ProgressComponent component;
    // Created and owned through the component; set in the constructor before the timer starts, so
    // the timer callback uses it unchecked.
    common::ProgressBar* detail = nullptr;
    // Becomes null when JUCE deletes the dismissed window, which is why it is tested before each
    // later use.
    juce::Component::SafePointer<gui::ProgressWindow> window;
    int shown = 0;
};

DialogsPage::DialogsPage() : gui::CompositeComponent("ui/default")
{
    auto& theme = gui::Theme::getInstance();
    struct Entry
    {
        const char* text;
        std::function<void(juce::Component&)> action;
    };
    // Each action receives its own button, which the cabinet menu needs as the place to open from;
    // the others ignore it. The launches pointer is read at the click, so it may still be null
    // while this table is built.
    const Entry entries[] = {
        {"Alert box", [this](juce::Component&) { showAlert(); }},
        {"Message box", [this](juce::Component&) { showMessage(); }},
        {"Dialog window", [this](juce::Component&) { showNameDialog(); }},
        {"Progress window", [this](juce::Component&) { showProgress(); }},
        {"Cabinet menu", [this](juce::Component& b) { showMenu(b); }},
        {"Move on the unit", [this](juce::Component&) { launches->movePresets(this); }},
        {"Failing command", [this](juce::Component&) { launches->failingReadBack(this); }},
    };
    // The callback ends in setStatus(), which needs the status label created further down, so
    // nothing may be reported before that point.
    launches = std::make_unique<UnitLaunches>([this](const juce::String& text) { setStatus(text); });
    int y = 70;
    for (const auto& entry : entries)
    {
        auto* button = createChild<gui::DialogButton>(entry.text);
        button->setBounds(24, y, 180, gui::DialogButton::height);
        // Copied because the table is local to the constructor, while the click handler lives as
        // long as the button.
        auto action = entry.action;
        button->onClick = [action, button] { action(*button); };
        y += gui::DialogButton::height + 14;
    }
    tablet = createChild<juce::ToggleButton>("Tablet host (menus as the navigator)");
    tablet->setBounds(24, y + 4, 320, 24);
    tablet->onClick = [this]
    {
        auto& registry = common::ServiceRegistry::getInstance();
        // Each click registers a newly built checker in the shared registry, so the switch reaches
        // beyond this page. Switching off registers an empty feature set rather than removing the
        // entry.
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        checker->loadFromText(tablet->getToggleState()
                                  ? "<features><feature name='FakeHostType'>tablet</feature></features>"
                                  : "<features/>");
        registry.registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker", checker.release(), true);
    };
    status = createChild<juce::Label>("status", "Choose a box to open.");
    status->setFont(theme.getFont().withHeight(14.0f));
    status->setBounds(24, y + 40, 600, 24);
    setSize(860, y + 80);
}

DialogsPage::~DialogsPage()
{
    // The run refers to this page and reads its rig on each tick, so it goes first, while both
    // still exist.
    progressRun.reset();
    launches.reset();
}

void DialogsPage::setStatus(const juce::String& text)
{
    status->setText(text, juce::dontSendNotification);
}

void DialogsPage::showAlert()
{
    gui::boxseam::showAsync(gui::boxicon::warning, "Unsaved changes",
                            "The preset \"Crunch Lead\" has changes that are not stored on the unit yet. Store them "
                            "before switching to another preset?",
                            {"Store", "Discard", "Cancel"}, this,
                            [safe = SafePointer<DialogsPage>(this)](int result)
                            {
                                if (safe != nullptr)
                                    safe->setStatus("Alert box answered with result " + juce::String(result));
                            });
}

void DialogsPage::showMessage()
{
    gui::boxseam::showAsync(gui::boxicon::information, "Factory reset",
                            "The unit has been restored to its factory state. Its presets, cabinets and settings are "
                            "as they were on delivery.",
                            {"OK"}, this, nullptr);
}

void DialogsPage::showNameDialog()
{
    auto* form = new PresetNameForm();
    auto* window = new gui::DialogWindow("ui/default/dialogs/common", "Save preset", form, this, false);
    // Returns at once; the answer arrives in the callback, where 1 means Save and anything else
    // counts as cancelled. JUCE deletes the window after it is dismissed.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [safe = SafePointer<DialogsPage>(this), name = form->getName()](int result)
                                {
                                    if (safe != nullptr)
                                        safe->setStatus(result == 1 ? "Preset name accepted" : "Saving cancelled");
                                }),
                            true);
}

void DialogsPage::showProgress()
{
    // A second click during a move, or before the posted reset has been handled, is ignored.
    if (progressRun != nullptr)
        return;
    if (rig == nullptr)
    {
        // Only the presence of the variable counts, not its value: set, the link uses its default
        // pace; unset, it runs at full speed. It is read once, when the rig is created.
        const char* pace = std::getenv(sim::LinkSettings::paceVariable);
        rig = std::make_unique<sim::PresetMoveRig>(
            pace != nullptr ? sim::LinkSettings::defaults() : sim::LinkSettings::fullSpeed(), "DEMO1");
    }
    if (!rig->isReady())
    {
        setStatus("The simulated unit did not start.");
        return;
    }
    progressRun = std::make_unique<ProgressRun>(*this);
}

void DialogsPage::showMenu(juce::Component& button)
{
    // Unlike the boxes above, this call hands back the chosen id itself, with 0 for a menu closed
    // without a choice, so no SafePointer callback is involved.
    const int chosen =
        gui::DialogWindow::showModal(cabinetMenu(), button.getScreenBounds(), "Choose a cabinet", juce::String());
    setStatus(chosen == 0 ? "No cabinet chosen" : "Cabinet item " + juce::String(chosen) + " chosen");
}

void DialogsPage::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    g.fillAll(theme.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText("Dialogs and boxes", 16, 10, 400, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(16, 40, 48, 2);
}
} // namespace guidemo
