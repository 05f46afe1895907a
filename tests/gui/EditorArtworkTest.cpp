/*
 * Loads pictures and fonts through gui::ResourceLoader and checks them against expected pixel
 * sizes, encodings and frame layouts. The fixture sets up the resource store and registers the
 * fallback service before each test, then clears the store's source afterwards. Dimensions come
 * from the decoded image; where the encoding matters too, the raw bytes of the same path are
 * fetched from ResourceStore. Most expected sizes are written out here and must change together
 * with the artwork, while a film strip's frame size is parsed from its file name.
 */
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/ResourceLoader.h"
#include "gui/SarnetLookAndFeel.h"

#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <regex>

// The pictures and fonts the build draws into the application's resources, read the way the
// editor reads them: from the resources beside the program, through the fallback folders.
class EditorArtwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, so the fallback service is not registered and
        // GoogleTest skips the test body. TearDown still runs.
        ASSERT_TRUE(gui::ResourceLoader::setUpResourceStore("remote"));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    }
    // The store is reached through getInstance() and outlives the fixture, so a source left set
    // would carry over into whichever test runs next in the process.
    void TearDown() override { common::ResourceStore::getInstance().clearSource(); }

    // As a member it is constructed before SetUp registers the service and destroyed only after
    // TearDown. GoogleTest builds a new fixture for each test, so each one gets its own scope.
    common::ScopedServiceScope scope;
};

TEST_F(EditorArtwork, PicturesAreWhereTheWidgetsLookForThem)
{
    const struct
    {
        const char* path;
        // Pixels of the decoded picture, not logical units: the nav_left@2x row expects 64 x 64
        // where the plain nav_left row expects 32 x 32.
        int width, height;
    } table[] = {
        {"ui/default/dialogs/common/box_checkbox_on.png", 18, 18},
        {"ui/default/dialogs/common/box_checkbox_off.png", 18, 18},
        {"panel/nav_left.png", 32, 32}, // found through the shared images folder
        {"panel/nav_left_over.png", 32, 32},
        {"panel/nav_left_down.png", 32, 32},
        {"panel/nav_right_down.png", 32, 32},
        {"ui/default/buttons/change_room.png", 140, 30},
        {"panel/simu_on_up_off.png", 48, 26},
        {"panel/simu_on_down_on.png", 48, 26},
        {"panel/led_on.png", 18, 18},
        {"ui/default/common/images/nav_left@2x.png", 64, 64},
        // The arcade rack: stacked strips 641 wide, modules of the mixer rack 560 high.
        {"ui/default/arcade-flightcase/power-amp/p_amp_background.png", 641, 170},
        {"ui/default/arcade-flightcase/distance/rack_distance.png", 641, 150},
        {"ui/default/arcade-flightcase/mixer_rack.png", 641, 560},
        {"ui/default/arcade-flightcase/input/rack_input.png", 98, 560},
        {"ui/default/arcade-flightcase/input/led_input_yellow.png", 24, 10},
        {"ui/default/arcade-flightcase/preset-level/rack_preset_level.png", 192, 560},
        {"ui/default/arcade-flightcase/level/rack_level.png", 298, 560},
        {"ui/default/arcade-flightcase/level/vu_frame_on.png", 247, 176},
        {"ui/default/arcade-flightcase/level/common/simu_red_led.png", 24, 10},
        // The flight cases: the case, the top panels and their pieces, the strips, the trash.
        {"ui/default/common_flightcase/flightcase.png", 818, 1466},
        {"ui/default/common_flightcase/mixer_rack.png", 700, 640},
        {"ui/default/common_flightcase/eq/background_bass.png", 700, 220},
        {"ui/default/common_flightcase/master-volume/background.png", 126, 640},
        {"ui/default/vaz-preset-panel/box_vaz.png", 640, 250},
        {"ui/default/vaz-preset-panel/box_ir.png", 640, 250},
        {"ui/default/vaz-preset-panel/search_bar.png", 300, 32},
        {"ui/default/vaz-preset-panel/preset_save_on_down.png", 92, 36},
        {"ui/default/vaz-preset-panel/cabinet_screen_on.png", 270, 40},
        {"ui/default/vaz-preset-panel/ir_screen_off.png", 350, 40},
        {"ui/default/vaz-preset-panel/simu_on_up_on.png", 48, 26},
        {"ui/default/simulation-flightcase/mic-strip/background_disabled.png", 164, 640},
        {"ui/default/user-ir/mic-ir-track/background_0.png", 164, 640},
        {"ui/default/user-ir/mic-ir-track/background_1.png", 164, 640},
        {"ui/default/user-ir/mic-ir-track/engravement_1.png", 40, 40},
        {"ui/default/user-ir/mic-ir-track/track_mute_on_down.png", 44, 26},
        {"ui/default/user-ir/mic-ir-track/track_phase_off_up.png", 44, 26},
        {"ui/default/user-ir/mic-ir-track/screen_off.png", 142, 46},
        {"ui/default/user-ir/cabinets/ir_0.png", 600, 340},
        {"ui/default/user-ir/cabinets/ir_1.png", 600, 340},
        {"ui/default/dialogs/common/trash.png", 64, 64},
        {"ui/default/dialogs/common/trash_on.png", 64, 64},
    };
    for (const auto& row : table)
    {
        const auto image = gui::ResourceLoader::loadImage(row.path);
        // A picture that does not load ends the whole test, so rows after it go unchecked. A wrong
        // size or a lacking alpha channel is only recorded and the loop goes on.
        ASSERT_TRUE(image.isValid()) << row.path;
        EXPECT_EQ(image.getWidth(), row.width) << row.path;
        EXPECT_EQ(image.getHeight(), row.height) << row.path;
        // Looks at the pixel format of the decoded image; it does not require that some pixel is
        // actually transparent.
        EXPECT_TRUE(image.hasAlphaChannel()) << row.path;
    }
}

TEST_F(EditorArtwork, TheEightRoomsArePhotographsOfThePageSizeEachOfItsOwn)
{
    // The mode pages, and so the unit window's ratio, take their size from these.
    std::vector<juce::Image> rooms;
    for (const char* name : {"studio_a", "studio_b", "basement", "loft", "hall_1", "hall_2", "crypt", "cathedral"})
    {
        const juce::String path = juce::String("ui/default/rooms/") + name + ".jpg";
        SCOPED_TRACE(path);
        const auto image = gui::ResourceLoader::loadImage(path);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), 2412);
        EXPECT_EQ(image.getHeight(), 1357);
        // The decoded image no longer tells which format it came from, so the encoding is checked
        // on the stored bytes. The stream is told not to copy them, so the block has to outlive
        // it.
        const auto bytes = common::ResourceStore::getInstance().getResource(path);
        juce::MemoryInputStream in(bytes, false);
        EXPECT_TRUE(juce::JPEGImageFormat().canUnderstand(in));
        // Where the cabinet stands, beside the front panel, each room looks different.
        for (const auto& other : rooms)
            EXPECT_NE(other.getPixelAt(1615, 700), image.getPixelAt(1615, 700));
        // Added only after the comparison, so a room is never compared with itself and each pair
        // is checked once: 28 pairs for the eight rooms.
        rooms.push_back(image);
    }
}

TEST_F(EditorArtwork, EveryUnitTypeHasAFrontThatFillsTheRackWidth)
{
    // 726: the inner width of the 800-pixel rack; two rack units (134) or one (67) high. The
    // photographs' names end in ".jpg" and must really be JPEG files.
    const struct
    {
        const char* path;
        int height;
    } fronts[] = {{"rack_main_kx300.png", 134}, {"rack_main_arvo.jpg", 134},    {"rack_main_vantor.jpg", 134},
                  {"rack_main_senn.jpg", 67},   {"rack_main_vantor_m.jpg", 67}, {"embedded/3.png", 67},
                  {"embedded/4.png", 67},       {"embedded/5.png", 67},         {"rack_main_ostrid_dravik.png", 67},
                  {"critical_error.png", 67}};
    for (const auto& front : fronts)
    {
        const juce::String path = juce::String("ui/default/main-flightcase/") + front.path;
        for (int scale : {1, 2})
        {
            const auto name = scale == 1 ? path
                                         : path.upToLastOccurrenceOf(".", false, false) + "@2x" +
                                               path.fromLastOccurrenceOf(".", true, false);
            SCOPED_TRACE(name);
            const auto image = gui::ResourceLoader::loadImage(name);
            ASSERT_TRUE(image.isValid());
            EXPECT_EQ(image.getWidth(), 726 * scale);
            EXPECT_EQ(image.getHeight(), front.height * scale);
            const auto bytes = common::ResourceStore::getInstance().getResource(name);
            // Without this, an empty block would pass for a .png name, because the check below
            // expects "not JPEG" there and empty data is not JPEG either.
            ASSERT_GT(bytes.getSize(), 0u);
            juce::MemoryInputStream in(bytes, false);
            const bool jpeg = name.endsWith(".jpg");
            // Works both ways: a .jpg name must hold JPEG data, and a .png name must not.
            EXPECT_EQ(juce::JPEGImageFormat().canUnderstand(in), jpeg);
        }
    }
}

TEST_F(EditorArtwork, FilmStripsStackWholeFramesOfTheSizeTheirNamesCarry)
{
    // Declaring the element as juce::String converts each literal, which the string calls in the
    // body rely on.
    for (const juce::String name :
         {"large_knob_105x105.png", "small_knob_70x70.png", "arcade-flightcase/tone/rack_tone_641x111.png",
          "arcade-flightcase/tone/large_knob_105x105.png", "arcade-flightcase/contour/rack_contour_641x111.png",
          "arcade-flightcase/contour/knob_contour_100x100.png", "arcade-flightcase/distance/knob_distance_93x93.png",
          "arcade-flightcase/distance/knob_distance2_226x62.png", "arcade-flightcase/level/vu_247x176.png"})
    {
        std::smatch match;
        // Kept in a named variable because the match results hold iterators into this string.
        const std::string text = name.toStdString();
        // The size is taken from the last underscore before the extension, so
        // knob_distance2_226x62.png gives 226 and 62. A new name needs digits on both sides of the
        // x, since std::stoi throws on an empty string.
        ASSERT_TRUE(std::regex_match(text, match, std::regex(".*_(\\d*)x(\\d*)\\..*"))) << text;
        const int frameWidth = std::stoi(match[1]), frameHeight = std::stoi(match[2]);
        // Names with a folder are looked up below ui/default/, bare ones below amp/.
        const auto strip = gui::ResourceLoader::loadImage(name.contains("/") ? "ui/default/" + name : "amp/" + name);
        ASSERT_TRUE(strip.isValid()) << text;
        EXPECT_EQ(strip.getWidth(), frameWidth) << text;
        EXPECT_EQ(strip.getHeight() % frameHeight, 0) << text;
        // Frames are stacked vertically, so a strip of 105-pixel frames must be at least 2520
        // pixels high.
        EXPECT_GE(strip.getHeight() / frameHeight, 24) << text;
        // Each frame differs from the one before it: the pointer turns.
        const auto first = strip.getClippedImage({0, 0, frameWidth, frameHeight});
        // The last frame starts one frame height above the bottom edge; it is compared pixel by
        // pixel with the frame at the top.
        const auto last = strip.getClippedImage({0, strip.getHeight() - frameHeight, frameWidth, frameHeight});
        int differing = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
                differing += first.getPixelAt(x, y) != last.getPixelAt(x, y) ? 1 : 0;
        // More than one row's worth of pixels has to differ, over 105 of the 11025 in a 105 x 105
        // frame, so a few stray pixels are not enough.
        EXPECT_GT(differing, frameWidth) << text;
    }
}

TEST_F(EditorArtwork, TheInterfaceFontsAreTypefaces)
{
    for (const juce::String name : {"futura_lt_medium.ttf", "panel/screen_font.ttf"})
    {
        const auto data = gui::ResourceLoader().load(name);
        ASSERT_GT(data.getSize(), 1000u) << name;
        EXPECT_NE(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()), nullptr) << name;
    }
    // The look's alert title is in the resource typeface, not the default one.
    gui::SarnetLookAndFeel lf;
    // Compares names only: it shows that the title does not use the default font, without fixing
    // which typeface it does use.
    EXPECT_NE(lf.getAlertWindowTitleFont().getTypefaceName(), juce::Font().getTypefaceName());
}
