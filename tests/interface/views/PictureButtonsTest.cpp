/*
 * Checks which embedded picture a button shows for its mouse and toggle state, that the pictures
 * have the right size and differ, and that the chosen one is really painted. One table of button
 * kinds, with a factory, a size and the expected picture numbers, feeds the state and size checks.
 * The last test trusts no reported number: it paints the button and finds the picture that comes
 * closest. Picture numbers start at 1 throughout.
 */
#include "ViewsTestSupport.h"

#include "views/PictureButtons.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
struct Kind
{
    const char* componentName;
    int width, height, images;
    // A factory lets a test build a fresh button for a row, free of state from earlier checks, and
    // hides the concrete type.
    std::function<std::unique_ptr<juce::Button>()> make;
    // Expected picture for (over, down, on) in the order of states below.
    std::array<int, 6> expected;
};

// over/down/on: rest, over, down, on at rest, on and over, on and down
const bool states[6][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                           {false, false, true},  {true, false, true},  {false, true, true}};

// Wraps the construction of T so that buttons of different classes fit in one table as
// juce::Button.
template <typename T> std::function<std::unique_ptr<juce::Button>()> maker()
{
    return [] { return std::make_unique<T>(); };
}

// The last three expected numbers are for a toggled-on button. Browse repeats 1, 2, 2 and so
// ignores the toggle; Cancel shows 4 at rest but 3 both over and down; Ok moves from the pair 1
// and 2 to the pair 3 and 4.
const Kind kinds[] = {
    {"Browse Button", 40, 45, 2, maker<BrowseButton>(), {1, 2, 2, 1, 2, 2}},
    {"Delete Button", 40, 40, 2, maker<DeleteButton>(), {1, 2, 2, 1, 2, 2}},
    {"Large Save Button", 120, 60, 3, maker<LargeSaveButton>(), {1, 2, 3, 1, 2, 3}},
    {"Cancel Button", 120, 60, 4, maker<CancelButton>(), {1, 2, 3, 4, 3, 3}},
    {"Next Button", 120, 60, 4, maker<NextButton>(), {1, 2, 3, 4, 3, 3}},
    {"Ok Button", 120, 60, 4, maker<OkButton>(), {1, 2, 2, 3, 4, 4}},
    {"", 120, 60, 4, maker<UpdateButton>(), {1, 2, 2, 3, 4, 4}},
    {"Radio Button", 25, 25, 4, maker<RadioButton>(), {1, 2, 2, 3, 4, 4}},
};

// The two casts cover buttons that share no common getImageNumber. The reference cast throws
// std::bad_cast for a button that is neither, so a wrong table row fails the test instead of
// returning a made-up number.
int imageNumberOf(juce::Button& b)
{
    if (auto* p = dynamic_cast<PictureButton*>(&b))
        return p->getImageNumber();
    return dynamic_cast<OkButton&>(b).getImageNumber();
}
} // namespace

TEST(PictureButtons, NameSizeAndImageChoicePerState)
{
    for (auto& kind : kinds)
    {
        auto button = kind.make();
        EXPECT_EQ(button->getName(), kind.componentName);
        EXPECT_EQ(button->getWidth(), kind.width) << kind.componentName;
        EXPECT_EQ(button->getHeight(), kind.height) << kind.componentName;
        for (int s = 0; s < 6; ++s)
        {
            // Toggle and mouse state are both set on every pass, so nothing carries over from the
            // previous one. Row 5 is down and on: for Cancel that must give picture 3.
            button->setToggleState(states[s][2], juce::dontSendNotification);
            button->setState(states[s][1]   ? juce::Button::buttonDown
                             : states[s][0] ? juce::Button::buttonOver
                                            : juce::Button::buttonNormal);
            EXPECT_EQ(imageNumberOf(*button), kind.expected[(size_t) s]) << kind.componentName << " state " << s;
        }
    }
}

TEST(PictureButtons, PicturesAreEmbeddedAtTwiceTheButtonSizeAndDiffer)
{
    const std::pair<const char*, int> artwork[] = {{"BrowseButton", 2},    {"CancelButton", 4}, {"DeleteButton", 2},
                                                   {"LargeSaveButton", 3}, {"NextButton", 4},   {"OkButton", 4},
                                                   {"UpdateButton", 4},    {"RadioButton", 4}};
    for (size_t k = 0; k < std::size(artwork); ++k)
    {
        PictureButtonImages images(artwork[k].first, artwork[k].second);
        for (int i = 1; i <= images.size(); ++i)
        {
            // Stops the test at the first invalid picture, before it is encoded below.
            ASSERT_TRUE(images.get(i).isValid()) << artwork[k].first << i;
            EXPECT_EQ(images.get(i).getBounds(), images.get(1).getBounds()) << artwork[k].first << i;
            // Compares with the earlier pictures only, so each pair is met once: four pictures
            // make six comparisons.
            for (int j = 1; j < i; ++j)
            {
                juce::MemoryOutputStream a, b;
                // The same encoder gives the same bytes for the same pixels, so differing bytes
                // mean differing pictures.
                juce::PNGImageFormat().writeImageToStream(images.get(i), a);
                juce::PNGImageFormat().writeImageToStream(images.get(j), b);
                EXPECT_FALSE(a.getMemoryBlock() == b.getMemoryBlock()) << artwork[k].first << " " << i << "=" << j;
            }
        }
    }
    for (auto& kind : kinds)
    {
        auto button = kind.make();
        // The picture fills the button exactly when drawn at half its pixel size.
        const juce::String base = juce::String(kind.componentName).removeCharacters(" ").isEmpty()
                                      ? "UpdateButton"
                                      : juce::String(kind.componentName).removeCharacters(" ");
        // The artwork is looked up by the component name without spaces, "Large Save Button"
        // becoming "LargeSaveButton". Renaming a button therefore breaks this lookup too.
        PictureButtonImages images(base, kind.images);
        // A button of 120 by 60 needs a picture of 240 by 120.
        EXPECT_EQ(images.get(1).getWidth(), 2 * kind.width) << base;
        EXPECT_EQ(images.get(1).getHeight(), 2 * kind.height) << base;
    }
}

TEST(PictureButtons, TheChosenPictureIsWhatIsPainted)
{
    // A toggled-on Cancel shows picture 4 at rest and 3 under the mouse; a toggled-on OK
    // picture 3 at rest and 4 under the mouse.
    struct Case
    {
        std::function<std::unique_ptr<juce::Button>()> make;
        const char* artwork;
        bool over;
        int picture;
    } cases[] = {{maker<CancelButton>(), "CancelButton", false, 4},
                 {maker<CancelButton>(), "CancelButton", true, 3},
                 {maker<OkButton>(), "OkButton", false, 3},
                 {maker<OkButton>(), "OkButton", true, 4}};
    for (auto& c : cases)
    {
        auto button = c.make();
        button->setToggleState(true, juce::dontSendNotification);
        button->setState(c.over ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto shown = viewstest::paint(*button);
        PictureButtonImages images(c.artwork, 4);
        int best = 0;
        // Above any possible sum: 800 samples with at most 510 each give 408000, so the first
        // picture is always taken as the first best.
        double bestError = 1e9;
        for (int i = 1; i <= 4; ++i)
        {
            // Scaled from 240 by 120 down to the button's size, so that pixels can be compared at
            // the same coordinates.
            const auto expected = images.get(i).rescaled(120, 60, juce::Graphics::highResamplingQuality);
            double error = 0;
            // Every third pixel each way gives 20 rows of 40 samples, enough to tell the pictures
            // apart.
            for (int y = 0; y < 60; y += 3)
                for (int x = 0; x < 120; x += 3)
                {
                    const auto p = shown.getPixelAt(x, y), q = expected.getPixelAt(x, y);
                    error += std::abs(p.getRed() - q.getRed()) + std::abs(p.getBlue() - q.getBlue());
                }
            if (error < bestError)
            {
                bestError = error;
                best = i;
            }
        }
        // The closest picture decides, not an exact match, as the button's own scaling may round
        // pixels differently.
        EXPECT_EQ(best, c.picture) << c.artwork << (c.over ? " over" : " rest");
    }
}
