/*
 * Loads the built-in picture, drawing and fonts by name and checks that each one decodes, then
 * that an unknown name gives null or an invalid image.
 */
#include "views/EmbeddedData.h"

#include <gtest/gtest.h>

TEST(EmbeddedData, PicturesAndFontsAreBuiltIn)
{
    const auto background = EmbeddedData::loadImage("DialogueBackground.png");
    // Stops the test here on failure, as the size check below means nothing for an invalid image.
    ASSERT_TRUE(background.isValid());
    EXPECT_EQ(background.getBounds(), juce::Rectangle<int>(0, 0, 800, 600)); // drawn at 400 x 300

    auto icon = EmbeddedData::loadDrawable("DialogueIcon.svg");
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(icon->getDrawableBounds().getWidth(), 0.0f);

    for (const char* font : {"font-bold.ttf", "font-medium.ttf", "font-regular.ttf"})
    {
        auto face = EmbeddedData::loadTypeface(font);
        ASSERT_NE(face, nullptr) << font;
        // Every glyph the views write, the infinity sign of the fader scale included.
        EXPECT_GT(juce::Font(face).withHeight(12.0f).getStringWidthFloat(juce::CharPointer_UTF8("OK \xe2\x88\x9e")),
                  10.0f)
            << font;
    }

    EXPECT_EQ(EmbeddedData::find("missing.png"), nullptr);
    EXPECT_FALSE(EmbeddedData::loadImage("missing.png").isValid());
    EXPECT_EQ(EmbeddedData::loadDrawable("missing.svg"), nullptr);
    EXPECT_EQ(EmbeddedData::loadTypeface("missing.ttf"), nullptr);
}
