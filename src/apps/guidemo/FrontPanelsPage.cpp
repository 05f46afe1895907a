/*
 * Lays out separate panels of a simulated unit on one page, in a left column, a level column
 * beside it and a bottom row with waveforms. The constructor fetches parameter sets from the rig's
 * root, places each panel with a caption above it and writes starting values to the unit. Captions
 * are kept as rectangles with text and drawn in paint(), not added as components. A timer then
 * moves the meters by setting values on the model. The holder class defined here creates the rig
 * for the pages that derive from it.
 */
#include "FrontPanelsPage.h"
#include "PageLayout.h"

#include "gui/Equalizer.h"
#include "gui/LevelPanels.h"
#include "gui/Reverb.h"
#include "gui/RoomSelector.h"
#include "gui/SimulationPowerAmplifier.h"
#include "gui/Theme.h"
#include "gui/WaveFormComponent.h"
#include "model/NumericalParameter.h"
#include "panelrig/PanelRig.h"

#include <cmath>

namespace guidemo
{
namespace
{
// Used both to push a panel down and to find the caption's place above it, so the two always
// match.
constexpr int panelCaptionHeight = 20;
const juce::String simulationFolder = "ui/default/simulation/";

// A decaying sine, as a user impulse response looks.
std::vector<int> sampleResponse()
{
    // The main wave starts near 8 million and shrinks by a factor of e every 160 samples. The fine
    // ripple starts at 300000 but fades over 600, so from about sample 716 on it is the larger
    // part and the tail does not go flat. The sum stays below 8.3 million, well inside an int.
    std::vector<int> samples(1792);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int) (8000000.0 * std::exp(-(double) i / 160.0) * std::sin((double) i * 0.21) +
                            300000.0 * std::sin((double) i * 1.7) * std::exp(-(double) i / 600.0));
    return samples;
}
} // namespace

PanelRigHolder::PanelRigHolder(const std::string& serial) : rig(std::make_unique<sim::PanelRig>(serial)) {}

// Defined here, where sim::PanelRig is a complete type, which deleting it through a smart pointer
// requires.
PanelRigHolder::~PanelRigHolder() = default;

FrontPanelsPage::FrontPanelsPage() : gui::CompositeComponent(simulationFolder)
{
    auto* root = rig->getRoot();
    // Without a root each panel is handed a null parameter set, so the page is still laid out when
    // no unit runs.
    auto set = [root](const juce::String& path) { return root != nullptr ? root->getParameterSet(path) : nullptr; };
    int y = 56;
    // Reads y by reference, so y must be set for the row before each call. With y at 56 the
    // caption takes 56 to 76 and the panel starts at 76.
    auto place = [&](juce::Component* panel, int x, const juce::String& caption)
    {
        panel->setTopLeftPosition(x, y + panelCaptionHeight);
        addCaption(*panel, caption);
        return panel;
    };

    auto* amp =
        place(createChild<gui::simulation::PowerAmplifier>(set("simulation/power-amp"), simulationFolder + "power-amp"),
              pageMargin, "Power amplifier (simulation/power-amp)");
    y = amp->getBottom() + pageMargin;
    auto* eq = place(createChild<gui::Equalizer>(set("simulation/eq"), simulationFolder + "eq"), pageMargin,
                     "Equaliser (simulation/eq)");
    y = eq->getBottom() + pageMargin;
    auto* reverb = place(createChild<gui::Reverb>(set("simulation/reverb"), simulationFolder + "reverb"), pageMargin,
                         "Reverb (simulation/reverb)");

    // The level column sits right of the widest row: the room selector and the waveforms.
    const int right = juce::jmax(amp->getRight(), eq->getRight(), 400 + 340 + pageMargin * 2) + pageMargin * 2;
    // Back to the top for the level column, which stands beside the rows placed so far.
    y = 56;
    auto* master = place(createChild<gui::MasterVolume>(set("simulation/monitors/output"), simulationFolder + "master"),
                         right, "Master");
    place(createChild<gui::PresetLevel>(set("simulation"), simulationFolder + "preset"),
          master->getRight() + pageMargin, "Preset");
    // Leaves 126 pixels for the preset panel, with a margin on either side, instead of asking that
    // panel for its width.
    auto* input =
        place(createChild<gui::MonoInputMonitor>(set("simulation/monitors/input"), simulationFolder + "input"),
              master->getRight() + 126 + pageMargin * 2, "Input");

    y = reverb->getBottom() + pageMargin;
    auto* room = place(createChild<gui::RoomSelector>(set("arcade")), pageMargin, "Room selector (arcade/room)");
    auto* wave = createChild<gui::WaveFormComponent>();
    // Two views share the height of the room selector: each takes half less 2, with 4 between
    // them. A height of 100 gives 48, 4 and 48.
    wave->setBounds(room->getRight() + pageMargin, room->getY(), 340, room->getHeight() / 2 - 2);
    wave->setSamples(sampleResponse(), 1);
    addCaption(*wave, "Waveform view: an impulse response, and none");
    // Gets no samples, to show how the view looks when there is no response.
    auto* empty = createChild<gui::WaveFormComponent>();
    empty->setBounds(wave->getX(), wave->getBottom() + 4, 340, room->getHeight() / 2 - 2);

    // Start the amplifier lit with a presence model, the reverb on, the custom equaliser.
    if (root != nullptr)
    {
        rig->turnOnUnit("simulation/power-amp/on-off", 1);
        rig->turnOnUnit("simulation/power-amp/model", 5);
        rig->turnOnUnit("simulation/power-amp/gain", 88);
        rig->turnOnUnit("simulation/power-amp/depth", 40);
        rig->turnOnUnit("simulation/power-amp/presence", 70);
        rig->turnOnUnit("simulation/reverb/on-off", 1);
        rig->turnOnUnit("simulation/reverb/room", 3);
        rig->turnOnUnit("simulation/reverb/dry-wet", 45);
        rig->turnOnUnit("simulation/eq/on-off", 1);
        rig->turnOnUnit("simulation/eq/mode", 0);
        rig->turnOnUnit("simulation/power-amp/character", 1);
        rig->turnOnUnit("arcade/room", 5);
        rig->turnOnUnit("setup-mute", 0);
        rig->turnOnUnit("setup-level", 96);
        rig->turnOnUnit("simulation/preset-level", 80);
    }
    // The outermost panels set the size: the second waveform or the input meter on the right, the
    // room selector or the master fader at the bottom.
    setSize(juce::jmax(empty->getRight(), input->getRight()) + pageMargin,
            juce::jmax(room->getBottom(), master->getBottom()) + pageMargin);
    startTimer(40);
}

// The callback uses the rig and the tick counter, so it is stopped before either is destroyed.
FrontPanelsPage::~FrontPanelsPage()
{
    stopTimer();
}

// Takes the panel's position at the time of the call, so the panel must already be in place;
// moving it later leaves the caption behind. The extra 200 pixels give a long text room above a
// narrow panel.
void FrontPanelsPage::addCaption(juce::Component& panel, const juce::String& text)
{
    captions.add({juce::Rectangle<int>(panel.getX(), panel.getY() - panelCaptionHeight, panel.getWidth() + 200,
                                       panelCaptionHeight),
                  text});
}

void FrontPanelsPage::timerCallback()
{
    auto* root = rig->getRoot();
    if (root == nullptr)
        return;
    // The meters as the unit reports them: a level that swells and decays, clipping on peaks.
    ++tick;
    const double t = tick * 0.04;
    // The slower sine sets how far the faster one swings, so the level stays within 30 and 210 and
    // rests at 120 whenever that factor reaches zero.
    const int output = (int) (120.0 + 90.0 * std::sin(t * 2.1) * std::abs(std::sin(t * 0.7)));
    // Ranges from 5 to 195, so the clipping light below, set above 190, comes on only briefly at
    // the top of each swing.
    const int in = (int) (100.0 + 95.0 * std::sin(t * 3.3 + 1.0));
    if (auto* p = root->getParameterAs<model::NumericalParameter<int>>("simulation/monitors/output/volume"))
        p->setValue(output);
    if (auto* p = root->getParameterAs<model::NumericalParameter<int>>("simulation/monitors/input/volume"))
        p->setValue(in);
    if (auto* p = root->getParameterAs<model::NumericalParameter<int>>("simulation/monitors/input/clipping"))
        p->setValue(in > 190 ? 1 : 0);
}

void FrontPanelsPage::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    g.fillAll(theme.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText(rig->isReady() ? "Front panel of a simulated unit" : "Front panel (no simulated unit)", pageMargin, 10,
               600, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(pageMargin, 40, 48, 2);
    g.setFont(theme.getFont().withHeight(13.0f));
    g.setColour(theme.getLookAndFeel().findColour(juce::ComboBox::outlineColourId));
    // Trimming 4 pixels keeps the text off the panel's edge; text too long for its area ends in an
    // ellipsis.
    for (const auto& [area, text] : captions)
        g.drawText(text, area.withTrimmedBottom(4), juce::Justification::bottomLeft, true);
}
} // namespace guidemo
