/*
 * Lays out a page of arcade rack panels bound to the parameter tree of a simulated unit, with a
 * row of buttons that turn that unit's controls. The constructor passes the tree's root, or sets
 * below it, to the panels, gives the unit its starting values and starts a timer. From then on
 * data takes two paths: a button click goes through the rig to the unit, while each timer tick
 * writes invented meter levels straight into the tree. Without a root the page is still laid out,
 * but its buttons are disabled and the ticks change nothing.
 */
#include "ArcadePage.h"
#include "PageLayout.h"

#include "gui/ArcadePanels.h"
#include "gui/BackgroundImage.h"
#include "gui/Theme.h"
#include "model/NumericalParameter.h"
#include "panelrig/PanelRig.h"

#include <cmath>

namespace guidemo
{
namespace
{
constexpr int gap = 3;
const juce::String arcadeFolder = "ui/default/arcade-flightcase/";
} // namespace

ArcadePage::ArcadePage() : PanelRigHolder("ARC1"), gui::CompositeComponent(arcadeFolder)
{
    auto* root = rig->getRoot();
    auto* arcade = root != nullptr ? root->getParameterSet("arcade") : nullptr;
    auto* inputSet = arcade != nullptr ? arcade->getParameterSet("monitors/input") : nullptr;

    // The stacked strips, 3 pixels apart.
    int y = pageTop;
    // Places a strip at the running y and moves y to 3 pixels below it, so the order of the calls
    // is the order on screen. The strip is returned because the rack's position is taken from the
    // last one.
    auto stack = [&](juce::Component* strip)
    {
        strip->setTopLeftPosition(pageMargin, y);
        y = strip->getBottom() + gap;
        return strip;
    };
    stack(createChild<gui::arcade::PowerAmplifier>(arcade, arcadeFolder + "power-amp"));
    stack(createChild<gui::arcade::ToneSelector>(arcade, arcadeFolder + "tone"));
    stack(createChild<gui::arcade::DistancePanel>(arcade, arcadeFolder + "distance"));
    auto* contour = stack(createChild<gui::arcade::Contour>(arcade, arcadeFolder + "contour"));

    // The mixer rack and its modules side by side, the first 47 pixels in.
    const int rackX = contour->getRight() + pageMargin + 8;
    auto* rack = addChild<gui::BackgroundImage>(rackX, pageTop, arcadeFolder + "mixer_rack.png");
    auto* input = createChild<gui::arcade::InputMonitor>(inputSet, arcadeFolder + "input");
    input->setTopLeftPosition(rackX + 47, pageTop);
    auto* preset = createChild<gui::arcade::PresetLevel>(root, arcadeFolder + "preset-level");
    preset->setTopLeftPosition(input->getRight() + gap, pageTop);
    auto* level = createChild<gui::arcade::MasterLevel>(root, arcadeFolder + "level");
    level->setTopLeftPosition(preset->getRight() + gap, pageTop);

    // The unit's own controls.
    const std::pair<const char*, const char*> controls[] = {{"Unit: turn TONE", "arcade/tone"},
                                                            {"Unit: turn CONTOUR", "arcade/contour"},
                                                            {"Unit: turn DISTANCE", "arcade/distance"},
                                                            {"Unit: turn DRIVE", "arcade/power-amp"},
                                                            {"Unit: PRESET level", "arcade/output-level"},
                                                            {"Unit: MASTER level", "setup-level"},
                                                            {"Unit: MUTE", "setup-mute"}};
    int x = pageMargin;
    // Clears the taller of the two columns; y already holds the gap after the last strip. With
    // strips ending at 500 and the rack at 490, y is 503 and the buttons start at 517.
    const int buttonsY = juce::jmax(rack->getBottom(), y) + 14;
    for (const auto& [text, path] : controls)
    {
        auto* button = unitButtons.add(new juce::TextButton(text));
        button->setTooltip("Turns the control on the simulated unit itself; the rack follows");
        // The click handler keeps its own copy of the path, and as a juce::String it is compared
        // by text below, not by pointer.
        const juce::String parameter(path);
        const int step = parameter == "setup-mute" ? 1 : 23;
        button->onClick = [this, parameter, step] { turnUnitControl(parameter, step); };
        button->setBounds(x, buttonsY, 170, 28);
        button->setEnabled(root != nullptr);
        addAndMakeVisible(button);
        x = button->getRight() + 10;
    }

    if (root != nullptr)
    {
        rig->turnOnUnit("arcade/power-amp", 92);
        rig->turnOnUnit("arcade/tone", 74);
        rig->turnOnUnit("arcade/distance", 38);
        rig->turnOnUnit("arcade/contour", 52);
        rig->turnOnUnit("arcade/output-level", 100);
        rig->turnOnUnit("setup-level", 96);
        rig->turnOnUnit("setup-mute", 0);
    }
    // After seven buttons x is pageMargin + 1260, so the row stays inside the page even when the
    // rack is narrower.
    setSize(juce::jmax(rack->getRight(), x) + pageMargin, buttonsY + 28 + pageMargin);
    // The 40 ms interval matches the 0.04 factor in timerCallback; change both together to keep
    // the meters' pace.
    startTimer(40);
}

ArcadePage::~ArcadePage()
{
    // A tick uses rig, so none may arrive once destruction moves on to the members.
    stopTimer();
}

void ArcadePage::turnUnitControl(const juce::String& path, int step)
{
    auto* root = rig->getRoot();
    auto* parameter = root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>(path) : nullptr;
    if (parameter == nullptr)
        return;
    // Both ends count, so a range of 0 to 127 has a span of 128: from 120, a step of 23 wraps to
    // 15.
    const int span = parameter->getMax() - parameter->getMin() + 1;
    const int value = rig->unitValue(path);
    rig->turnOnUnit(path, parameter->getMin() + (value - parameter->getMin() + step) % span);
}

void ArcadePage::timerCallback()
{
    auto* root = rig->getRoot();
    if (root == nullptr)
        return;
    // The meters as the unit reports them: a level that swells and decays, clipping on peaks.
    ++tick;
    const double t = tick * 0.04;
    // Stays within 25 and 225, so the clipping threshold of 218 is passed only near the peaks; the
    // input below swings between 3 and 197 against 192.
    const int output = (int) (125.0 + 100.0 * std::sin(t * 1.9) * std::abs(std::sin(t * 0.6)));
    const int in = (int) (100.0 + 97.0 * std::sin(t * 3.1 + 0.5));
    auto set = [root](const char* path, int value)
    {
        if (auto* p = root->getParameterAs<model::NumericalParameter<int>>(path))
            p->setValue(value);
    };
    set("arcade/monitors/output/volume", output);
    set("arcade/monitors/output/clipping", output > 218 ? 1 : 0);
    set("arcade/monitors/input/volume", in);
    set("arcade/monitors/input/clipping", in > 192 ? 1 : 0);
}

void ArcadePage::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    g.fillAll(theme.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText(rig->isReady() ? "Arcade rack of a simulated unit" : "Arcade rack (no simulated unit)", pageMargin, 10,
               600, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(pageMargin, 40, 48, 2);
}
} // namespace guidemo
