// Pictures of the preset display and its dialogs as a person sees them: the simulation top panel
// with a long preset name, and both pages of the save-preset dialog. Each
// picture is checked for what it must show; with VQ_SCREENSHOT_DIR set they are also written there
// (scripts/screenshot-preset-panel.sh).
#include "GuiTestSupport.h"

#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndCabinetPanel.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/SavePresetComponent.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvoramodel/Model.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/Theme.h"
#include "panelrig/PanelRig.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using calvora::protocol::PresetKind;

void keep(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
    // Without the variable nothing is written, so an ordinary run leaves no pictures behind.
    if (folder.isEmpty())
        return;
    const auto file = juce::File(folder).getChildFile(name);
    // A JUCE FileOutputStream appends to an existing file, so an older picture has to go first or
    // the new data would land behind it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// How many pixels differ from the first one: a picture that shows something has many.
int distinctPixels(const juce::Image& image)
{
    // The count is of pixels, not of different colours. A picture filled with one colour gives 0,
    // and so does an empty one, since the loops do not run.
    const auto first = image.getPixelAt(0, 0);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) != first ? 1 : 0;
    return count;
}
} // namespace

TEST(PresetPictures, TheTopPanelAndTheDialogPages)
{
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    sim::BusScope bus;
    guitest::ScopedMessages messages;
    sim::PanelRig rig("PPIC", 7);
    ASSERT_TRUE(rig.isReady());
    remote::UnitSession session(*rig.getModel());
    auto& presets = rig.getModel()->getCalvora().getPresetManager();
    std::vector<calvora::PresetManager::Entry> entries = {
        {PresetKind::arcade, "BRIGHT LEAD"},
        {PresetKind::speakerSimulation, "WARM CLEAN"},
        {PresetKind::userIR, "ROOM TONE"},
        {PresetKind::speakerSimulation, "MIDNIGHT CATHEDRAL SWELL PAD"},
        {PresetKind::arcade, "DRIVE"}};
    presets.setPresets(entries);
    // Position 3 is the fourth entry, the 28-character name, and the slot screen shows it as
    // "004".
    rig.getRoot()->getParameterAs<model::NumericalParameter<int>>("preset/current")->setValue(3);

    {
        remote::SimulationMainFlightCase flightCase(session);
        auto* top = flightCase.getTopPanel();
        ASSERT_NE(top, nullptr);
        // The cast is unchecked and relies on this flight case's top panel being a
        // PresetAndCabinetPanel. A different panel there would make it undefined behaviour.
        auto& panel = *static_cast<remote::PresetAndCabinetPanel*>(top)->getPresetPanel();
        // The first 21 characters end after "SW", and ">" takes the last of the 22 places.
        EXPECT_EQ(panel.getNameScreen()->getText(), "MIDNIGHT CATHEDRAL SW>");
        EXPECT_EQ(panel.getSlotScreen()->getText(), "004");
        const auto picture = top->createComponentSnapshot(top->getLocalBounds());
        // More than a quarter of the pixels must differ from the corner one. For a panel of 400 by
        // 100 that would be over 10000.
        EXPECT_GT(distinctPixels(picture), picture.getWidth() * picture.getHeight() / 4);
        keep(picture, "h53-preset-top-panel.png");
    }

    {
        // The program's look, as the application sets it before any window.
        juce::LookAndFeel::setDefaultLookAndFeel(&gui::Theme::getInstance().getLookAndFeel());
        remote::SavePresetComponent dialog(presets, 3, "MIDNIGHT CATHEDRAL SWELL PAD");
        // The dialog's content is drawn here without its window, so this parent paints the
        // window's background colour behind it.
        struct Background : juce::Component
        {
            void paint(juce::Graphics& g) override
            {
                g.fillAll(
                    gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
            }
        } background;
        background.setSize(500, 500);
        background.addAndMakeVisible(dialog);
        auto unitPicture = background.createComponentSnapshot(background.getLocalBounds());
        // The picture has 250000 pixels, so this asks for more than 2 percent of them to differ
        // from the corner.
        EXPECT_GT(distinctPixels(unitPicture), 5000);
        keep(unitPicture, "h53-save-dialog-unit.png");
        dialog.getComputerTab().triggerClick();
        // triggerClick delivers the click through the message loop, so the page changes only once
        // messages have run.
        testsupport::pumpFor(200);
        auto computerPicture = background.createComponentSnapshot(background.getLocalBounds());
        EXPECT_GT(distinctPixels(computerPicture), 5000);
        keep(computerPicture, "h53-save-dialog-computer.png");
        // The name field keeps all 28 characters, unlike the panel's screen, also after the change
        // of page.
        EXPECT_EQ(dialog.getUnitPage().getName(), "MIDNIGHT CATHEDRAL SWELL PAD");
        // The default look is global to the process. Passing null brings back JUCE's own, so that
        // tests run later do not inherit the theme.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    common::ResourceStore::getInstance().clearSource();
}
