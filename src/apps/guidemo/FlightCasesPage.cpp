/*
 * Shows three flight cases bound to one simulated unit, with buttons that switch between them and
 * buttons that change the unit itself. The constructor builds a session on the rig's model, the
 * cases on that session, then the controls, and finally writes starting values to the unit. Clicks
 * on the unit buttons go through turnUnitControl() to the rig, while the timer sets the meter
 * values directly on the model. Without a model the session and cases stay null and the buttons
 * are disabled. Teardown has to run the other way: timer, cases, session, and the rig last.
 */
#include "FlightCasesPage.h"
#include "PageLayout.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "gui/Theme.h"
#include "model/NumericalParameter.h"
#include "panelrig/PanelRig.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/SetupComponent.h"

#include <cmath>

namespace guidemo
{
namespace
{
// The position is the mode number, which also indexes the cases and the mode buttons, so all three
// must keep the same order.
const char* modeNames[] = {"ARCADE", "SIMULATION", "USER IR"};
} // namespace

FlightCasesPage::FlightCasesPage() : PanelRigHolder("FLC0")
{
    // The rig sits in the first base class, so it exists before the members here and outlives
    // them.
    auto* model = rig->getModel();
    if (model != nullptr)
    {
        session = std::make_unique<remote::UnitSession>(*model);
        cases[0] = std::make_unique<remote::ArcadeMainFlightCase>(*session);
        cases[1] = std::make_unique<remote::SimulationMainFlightCase>(*session);
        cases[2] = std::make_unique<remote::UserIRMainFlightCase>(*session);
    }
    // At a scale of 0.52 the holder becomes 425 by 762 pixels (818 gives 425.36 and 1466 gives
    // 762.32, each rounded).
    const int caseWidth = juce::roundToInt(818 * caseScale);
    const int caseHeight = juce::roundToInt(1466 * caseScale);
    caseHolder.setBounds(pageMargin, pageTop, caseWidth, caseHeight);
    addAndMakeVisible(caseHolder);
    for (auto& flightCase : cases)
        if (flightCase != nullptr)
        {
            // The case keeps its own full-size layout and only its drawing and mouse positions are
            // scaled. It is added hidden; showMode() decides which one is seen.
            flightCase->setTransform(juce::AffineTransform::scale(caseScale));
            caseHolder.addChildComponent(*flightCase);
        }

    const int x = caseHolder.getRight() + 28;
    for (int mode = 0; mode < 3; ++mode)
    {
        auto* button = modeButtons.add(new juce::TextButton(modeNames[mode]));
        // The shared radio group makes JUCE switch the other two off when one is switched on, so
        // one mode stays lit.
        button->setClickingTogglesState(true);
        button->setRadioGroupId(1);
        button->setBounds(x + mode * 132, pageTop + 34, 124, 30);
        button->onClick = [this, mode] { showMode(mode); };
        button->setEnabled(session != nullptr);
        addAndMakeVisible(button);
    }
    // As wide as the row of mode buttons: three steps of 132 less the last gap of 8 make 388.
    // Taking 96 from the height makes it end level with the bottom of the case.
    controlArea = {x, pageTop + 96, 3 * 132 - 8, caseHeight - 96};

    // The unit's own controls: what changes on the unit shows in the case at once.
    const std::pair<const char*, const char*> controls[] = {{"Unit: next preset", "preset/current"},
                                                            {"Unit: speaker mode", "speaker_mode"},
                                                            {"Unit: cabinet simulation", "simulation/miking/on-off"},
                                                            {"Unit: user IRs on/off", "user-ir/user-ir/on-off"},
                                                            {"Unit: turn GAIN", "simulation/power-amp/gain"},
                                                            {"Unit: turn DRIVE", "arcade/power-amp"},
                                                            {"Unit: MASTER level", "setup-level"},
                                                            {"Unit: MUTE", "setup-mute"}};
    // The first 30 pixels are left for the heading that paint() draws at the top of this area.
    int y = controlArea.getY() + 30;
    int column = 0;
    for (const auto& [text, path] : controls)
    {
        auto* button = unitButtons.add(new juce::TextButton(text));
        button->setTooltip("Changes the control on the simulated unit itself; the flight case follows");
        const juce::String parameter(path);
        // Chosen by the end of the path: setup-level, the gain and arcade/power-amp move by 23 per
        // click, while switches, the speaker mode and the preset move by 1.
        const int step =
            parameter.endsWith("level") || parameter.endsWith("gain") || parameter.endsWith("power-amp") ? 23 : 1;
        button->onClick = [this, parameter, step] { turnUnitControl(parameter, step); };
        button->setBounds(controlArea.getX() + column * 198, y, 190, 30);
        button->setEnabled(session != nullptr);
        addAndMakeVisible(button);
        // Fills two columns, moving down after the second. The eight controls end on a full row,
        // so y then points at a free one for the setup button; an odd number would put that button
        // on top of the last control.
        column = 1 - column;
        if (column == 0)
            y += 38;
    }
    auto* setup = unitButtons.add(new juce::TextButton("Unit setup..."));
    setup->setTooltip("The unit's setup in its dialog: every choice goes to the unit at once");
    setup->setBounds(controlArea.getX(), y, 190, 30);
    setup->setEnabled(session != nullptr);
    setup->onClick = [this]
    {
        if (session != nullptr)
            remote::SetupComponent::showDialog(session->getModel()->getCalvora().getHardwareDescription(),
                                               session->getRoot(), this);
    };
    addAndMakeVisible(setup);
    y += 38;
    notes.setText("The cases are the unit window's front panels, drawn at half size. Turn a knob, move a fader or "
                  "switch a control here and the unit takes it; the buttons above change the unit itself. With the "
                  "speaker mode on, the second microphone or IR strip is covered. The search field filters the "
                  "cabinet list as you type; a click on an IR screen opens the impulse-response menu beside it.",
                  juce::dontSendNotification);
    notes.setFont(gui::Theme::getInstance().getFont().withHeight(15.0f));
    notes.setJustificationType(juce::Justification::topLeft);
    notes.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.75f));
    notes.setBounds(controlArea.getX(), y + 24, controlArea.getWidth(), 150);
    addAndMakeVisible(notes);

    if (model != nullptr)
    {
        // What the unit holds when the page opens: every switch and list in range.
        const std::pair<const char*, int> values[] = {{"arcade/power-amp", 92},
                                                      {"arcade/tone", 74},
                                                      {"arcade/distance", 38},
                                                      {"arcade/contour", 52},
                                                      {"arcade/output-level", 100},
                                                      {"arcade/room", 2},
                                                      {"setup-level", 96},
                                                      {"setup-mute", 0},
                                                      {"speaker_mode", 0},
                                                      {"simulation/miking/on-off", 1},
                                                      {"simulation/preset-level", 80},
                                                      {"user-ir/user-ir/on-off", 1},
                                                      {"user-ir/preset-level", 84}};
        // These values are written on the unit through the rig, the same way the unit buttons do
        // it, and not into the cases.
        for (const auto& [path, value] : values)
            rig->turnOnUnit(path, value);
        // The simulation and user IR modes have the same effect paths below their prefix, so one
        // table serves both: "simulation/" and "power-amp/gain" join to
        // "simulation/power-amp/gain". The trailing slash is needed for that.
        for (const juce::String mode : {"simulation/", "user-ir/"})
        {
            const std::pair<const char*, int> effects[] = {
                {"power-amp/on-off", 1},    {"power-amp/model", 5},     {"power-amp/gain", 88}, {"power-amp/depth", 40},
                {"power-amp/presence", 70}, {"power-amp/character", 1}, {"eq/on-off", 1},       {"eq/mode", 0},
                {"reverb/on-off", 1},       {"reverb/room", 3},         {"reverb/dry-wet", 45}};
            for (const auto& [path, value] : effects)
                rig->turnOnUnit(mode + path, value);
        }
        // The setup in range: each value at its lowest, the unit switched on.
        if (auto* setup = rig->getRoot()->getParameterSet("calvora-setup"))
            for (auto* parameter : setup->getParameters())
                if (auto* p = dynamic_cast<model::NumericalParameter<int>*>(parameter))
                    rig->turnOnUnit("calvora-setup/" + p->getName(), p->getName() == "on-off" ? 1 : p->getMin());
        // Both strips of both modes start unmuted, with the phase switch at 0 and the same level.
        for (const char* strip : {"simulation/miking/mic-1/", "simulation/miking/mic-2/", "user-ir/user-ir/user-ir-1/",
                                  "user-ir/user-ir/user-ir-2/"})
        {
            rig->turnOnUnit(juce::String(strip) + "mute", 0);
            rig->turnOnUnit(juce::String(strip) + "phase", 0);
            rig->turnOnUnit(juce::String(strip) + "level", 96);
        }
    }
    setSize(controlArea.getRight() + pageMargin, caseHolder.getBottom() + pageMargin);
    // Opens on the simulation case. It comes after the cases and mode buttons are made, since
    // showMode() works on both.
    showMode(1);
    startTimer(40);
}

// The cases were built on the session and the session on the rig's model, so each goes before what
// it uses. The timer stops first because its callback works on the rig's parameters.
FlightCasesPage::~FlightCasesPage()
{
    stopTimer();
    for (auto& flightCase : cases)
        flightCase.reset();
    session.reset();
}

// Works without a unit too: null cases are skipped and the button is still marked. A number
// outside 0 to 2 hides all cases and leaves the buttons as they are, as OwnedArray returns null
// for it.
void FlightCasesPage::showMode(int mode)
{
    for (int i = 0; i < (int) cases.size(); ++i)
        if (cases[(size_t) i] != nullptr)
            cases[(size_t) i]->setVisible(i == mode);
    // Without a notification, because the button's click handler calls this method; marking it
    // must not count as another click.
    if (auto* button = modeButtons[mode])
        button->setToggleState(true, juce::dontSendNotification);
    repaint();
}

// Adds the step to the value the unit holds and wraps around at the top. Does nothing if there is
// no root or the path does not lead to an integer parameter.
void FlightCasesPage::turnUnitControl(const juce::String& path, int step)
{
    auto* root = rig->getRoot();
    auto* parameter = root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>(path) : nullptr;
    if (parameter == nullptr)
        return;
    // Presets and the speaker mode cycle through their first values only.
    const int maximum = path == "preset/current" ? 7 : path == "speaker_mode" ? 1 : parameter->getMax();
    // Counting from the minimum keeps the result in range. With a minimum of 0, preset/current has
    // a span of 8: from 7 a step of 1 gives 8 % 8, so it returns to 0, and a preset at 20 lands on
    // 21 % 8, which is 5.
    const int span = maximum - parameter->getMin() + 1;
    const int value = rig->unitValue(path);
    rig->turnOnUnit(path, parameter->getMin() + (value - parameter->getMin() + step) % span);
}

void FlightCasesPage::timerCallback()
{
    auto* root = rig->getRoot();
    if (root == nullptr)
        return;
    ++tick;
    // One tick is 40 ms, so t is roughly the time in seconds since the page opened.
    const double t = tick * 0.04;
    // The slower sine scales the swing of the faster one, so the level swells and dies down around
    // 120. It stays within 25 and 215, which lets only the highest peaks pass the clipping limit
    // of 210.
    const int output = (int) (120.0 + 95.0 * std::sin(t * 2.0) * std::abs(std::sin(t * 0.65)));
    // Stays within 5 and 195, so it passes its own limit of 190 only near the top of the wave.
    const int in = (int) (100.0 + 95.0 * std::sin(t * 3.2 + 0.7));
    // All three modes are fed, including the two hidden ones, so a case shows current levels as
    // soon as it is switched to.
    for (const char* mode : {"arcade", "simulation", "user-ir"})
    {
        const juce::String prefix(mode);
        auto set = [root](const juce::String& path, int value)
        {
            if (auto* p = root->getParameterAs<model::NumericalParameter<int>>(path))
                p->setValue(value);
        };
        set(prefix + "/monitors/output/volume", output);
        set(prefix + "/monitors/output/clipping", output > 210 ? 1 : 0);
        set(prefix + "/monitors/input/volume", in);
        set(prefix + "/monitors/input/clipping", in > 190 ? 1 : 0);
    }
}

void FlightCasesPage::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    g.fillAll(theme.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText(rig->isReady() ? "Flight cases of a simulated unit" : "Flight cases (no simulated unit)", pageMargin, 10,
               700, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(pageMargin, 40, 48, 2);
    // Repeats the x worked out in the constructor; both must change together or the headings leave
    // their buttons.
    const int x = caseHolder.getRight() + 28;
    g.setFont(theme.getFont().withHeight(13.0f));
    g.setColour(theme.getLookAndFeel().findColour(juce::ComboBox::outlineColourId));
    g.drawText("Mode of the unit window", x, pageTop + 8, 300, 20, juce::Justification::centredLeft);
    g.drawText("The unit's own controls", x, controlArea.getY(), 300, 20, juce::Justification::centredLeft);
}
} // namespace guidemo
