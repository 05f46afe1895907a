/*
 * Turns lists of command-line tokens into options and checks what is kept, dropped or refused,
 * then checks the joining of tokens into the one line handed to a running program. The cases share
 * no state, since each one calls the parser or the joiner afresh.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, SwitchesAreWholeCaseSensitiveTokens)
{
    // The later --preset wins, and a path with a space stays one token. "Classic" with a capital
    // is left out of guiTypes.
    const auto o = parseCommandLine({"-EXITALL", "-exitall", "--tests", "--gui-type=modern", "--gui-type=Classic",
                                     "--preset", "a.xml", "--preset", "b c.xml", "x"});
    EXPECT_TRUE(o.exitAll);
    EXPECT_TRUE(o.runTests);
    EXPECT_EQ(juce::StringArray({"modern"}), o.guiTypes);
    EXPECT_EQ(juce::String("b c.xml"), o.presetPath);
}

TEST(CommandLineTest, ASwitchWithoutItsValueIsIgnored)
{
    // The last --preset has nothing after it, so a.xml from the first stays.
    EXPECT_EQ(juce::String("a.xml"), parseCommandLine({"--preset", "a.xml", "--preset"}).presetPath);
    EXPECT_EQ(0.0f, parseCommandLine({"--clock-correction"}).clockCorrection);
}

TEST(CommandLineTest, ClockCorrectionValues)
{
    struct Case
    {
        const char* text;
        bool accepted;
        float value;
    };
    // Text that starts with no number counts as 0 and is accepted, but characters left after a
    // number are refused, trailing space excepted. 1e40 exceeds the range of a float.
    for (const auto& c :
         {Case{"1.5", true, 1.5f}, Case{"-20", true, -20.0f}, Case{"abc", true, 0.0f}, Case{"", true, 0.0f},
          Case{"nan", false, 0.0f}, Case{"inf", false, 0.0f}, Case{"-inf", false, 0.0f}, Case{"1e40", false, 0.0f},
          Case{"1.5x", false, 0.0f}, Case{"-3dB", false, 0.0f}, Case{"2 ", true, 2.0f}, Case{"1.5 x", false, 0.0f}})
    {
        const auto o = parseCommandLine({"--clock-correction", c.text});
        EXPECT_EQ(c.value, o.clockCorrection) << c.text;
        EXPECT_EQ(c.accepted, o.problems.isEmpty()) << c.text;
        if (!c.accepted)
        {
            EXPECT_EQ(o.problems.joinIntoString("|"),
                      "Clock correction \"" + juce::String(c.text) + "\" refused: not a finite number");
        }
    }
    // A refused value also clears an earlier one.
    EXPECT_EQ(0.0f, parseCommandLine({"--clock-correction", "2", "--clock-correction", "nan"}).clockCorrection);
}

TEST(CommandLineTest, HandedOverLinesKeepTokensWhole)
{
    EXPECT_EQ(juce::String("-hide"), joinCommandLine({"-hide"}));
    EXPECT_EQ(juce::String("-exitall -hide"), joinCommandLine({"-exitall", "-hide"}));
    // An empty token becomes a pair of quotes, so it isn't lost.
    EXPECT_EQ(juce::String("--preset \"my preset.xml\" \"\""), joinCommandLine({"--preset", "my preset.xml", ""}));
    EXPECT_EQ(juce::String(""), joinCommandLine({}));
}
