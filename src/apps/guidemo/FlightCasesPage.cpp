#include "FlightCasesPage.h"

#include "gui/Theme.h"
#include "model/NumericalParameter.h"
#include "panelrig/PanelRig.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/UnitSession.h"

#include <cmath>

namespace guidemo
{
namespace
{
constexpr int margin = 16;
constexpr int top = 56;
const char* modeNames[] = {"ARCADE", "SIMULATION", "USER IR"};
} // namespace

FlightCasesPage::FlightCasesPage() : PanelRigHolder("FLC0")
{
    auto* model = rig->getModel();
    if (model != nullptr)
    {
        session = std::make_unique<remote::UnitSession>(*model);
        cases[0] = std::make_unique<remote::ArcadeMainFlightCase>(*session);
        cases[1] = std::make_unique<remote::SimulationMainFlightCase>(*session);
        cases[2] = std::make_unique<remote::UserIRMainFlightCase>(*session);
    }
    const int caseWidth = juce::roundToInt(818 * caseScale);
    const int caseHeight = juce::roundToInt(1490 * caseScale);
    caseHolder.setBounds(margin, top, caseWidth, caseHeight);
    addAndMakeVisible(caseHolder);
    for (auto& flightCase : cases)
        if (flightCase != nullptr)
        {
            flightCase->setTransform(juce::AffineTransform::scale(caseScale));
            caseHolder.addChildComponent(*flightCase);
        }

    const int x = caseHolder.getRight() + 28;
    for (int mode = 0; mode < 3; ++mode)
    {
        auto* button = modeButtons.add(new juce::TextButton(modeNames[mode]));
        button->setClickingTogglesState(true);
        button->setRadioGroupId(1);
        button->setBounds(x + mode * 132, top + 34, 124, 30);
        button->onClick = [this, mode] { showMode(mode); };
        button->setEnabled(session != nullptr);
        addAndMakeVisible(button);
    }
    controlArea = {x, top + 96, 3 * 132 - 8, caseHeight - 96};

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
        for (const auto& [path, value] : values)
            rig->turnOnUnit(path, value);
        for (const juce::String mode : {"simulation/", "user-ir/"})
        {
            const std::pair<const char*, int> effects[] = {
                {"power-amp/on-off", 1},    {"power-amp/model", 5},     {"power-amp/gain", 88}, {"power-amp/depth", 40},
                {"power-amp/presence", 70}, {"power-amp/character", 1}, {"eq/on-off", 1},       {"eq/mode", 0},
                {"reverb/on-off", 1},       {"reverb/room", 3},         {"reverb/dry-wet", 45}};
            for (const auto& [path, value] : effects)
                rig->turnOnUnit(mode + path, value);
        }
        for (const char* strip : {"simulation/miking/mic-1/", "simulation/miking/mic-2/", "user-ir/user-ir/user-ir-1/",
                                  "user-ir/user-ir/user-ir-2/"})
        {
            rig->turnOnUnit(juce::String(strip) + "mute", 0);
            rig->turnOnUnit(juce::String(strip) + "phase", 0);
            rig->turnOnUnit(juce::String(strip) + "level", 96);
        }
    }
    setSize(controlArea.getRight() + margin, caseHolder.getBottom() + margin);
    showMode(1);
    startTimer(40);
}

FlightCasesPage::~FlightCasesPage()
{
    stopTimer();
    for (auto& flightCase : cases)
        flightCase.reset();
    session.reset();
}

void FlightCasesPage::showMode(int mode)
{
    for (int i = 0; i < (int) cases.size(); ++i)
        if (cases[(size_t) i] != nullptr)
            cases[(size_t) i]->setVisible(i == mode);
    if (auto* button = modeButtons[mode])
        button->setToggleState(true, juce::dontSendNotification);
    repaint();
}

void FlightCasesPage::timerCallback()
{
    auto* root = rig->getRoot();
    if (root == nullptr)
        return;
    ++tick;
    const double t = tick * 0.04;
    const int output = (int) (120.0 + 95.0 * std::sin(t * 2.0) * std::abs(std::sin(t * 0.65)));
    const int in = (int) (100.0 + 95.0 * std::sin(t * 3.2 + 0.7));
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
    g.drawText(rig->isReady() ? "Flight cases of a simulated unit" : "Flight cases (no simulated unit)", margin, 10,
               700, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(margin, 40, 48, 2);
    const int x = caseHolder.getRight() + 28;
    g.setFont(theme.getFont().withHeight(13.0f));
    g.setColour(theme.getLookAndFeel().findColour(juce::ComboBox::outlineColourId));
    g.drawText("Mode of the unit window", x, top + 8, 300, 20, juce::Justification::centredLeft);
}
} // namespace guidemo
