/*
 * Checks a settings object that keeps one verbosity level per category and fills them from text
 * such as "ALL:HIGH,USB:VLOW", together with the functions that read environment variables. Most
 * tests read back all categories at once, so a case also shows that the categories it does not
 * name stayed as they were. The two parts meet in the process-wide instance, whose text comes from
 * the environment. That instance is tested in a child process, with the result packed into the
 * exit code.
 */
#include "common/DiagnosticsSettings.h"
#include "common/Environment.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using common::DiagnosticsSettings;

namespace
{
using Levels = std::array<int, DiagnosticsSettings::numCategories>;

Levels levelsOf(const DiagnosticsSettings& settings)
{
    Levels levels{};
    for (int c = 0; c < DiagnosticsSettings::numCategories; ++c)
        levels[(size_t) c] = settings.getLevel(c);
    return levels;
}

// Builds the expected levels: one level everywhere, with an optional exception. all(4, S::CAL, 1)
// is 4 in each slot but 1 at CAL. A negative category means no exception, and the index is
// otherwise unchecked, so it must stay below numCategories.
Levels all(int level, int category = -1, int categoryLevel = 0)
{
    Levels levels;
    levels.fill(level);
    if (category >= 0)
        levels[(size_t) category] = categoryLevel;
    return levels;
}
} // namespace

TEST(DiagnosticsSettings, NamesOfCategoriesAndLevels)
{
    const juce::StringArray categories{"DEF", "AUD", "NET", "GUI", "COM", "ECO", "REM", "MOD", "USB", "CAL", "BLE"};
    // The loop below runs over this list, so a category missing from it would go untested without
    // this check. The position in the list is the category number, from DEF at 0 to BLE at 10.
    ASSERT_EQ(categories.size(), DiagnosticsSettings::numCategories);
    for (int c = 0; c < categories.size(); ++c)
    {
        EXPECT_EQ(DiagnosticsSettings::getCategoryName(c), categories[c]);
        EXPECT_EQ(DiagnosticsSettings::findCategory(categories[c]), c);
    }
    const juce::StringArray levels{"VLOW", "LOW", "HIGH", "VHIGH", "NOVERB"};
    ASSERT_EQ(levels.size(), DiagnosticsSettings::numLevels);
    for (int l = 0; l < levels.size(); ++l)
    {
        EXPECT_EQ(DiagnosticsSettings::getLevelName(l), levels[l]);
        EXPECT_EQ(DiagnosticsSettings::findLevel(levels[l]), l);
    }
    // One past BLE, the last category. Numbers out of range give an empty name, and unknown names
    // give -1.
    EXPECT_EQ(DiagnosticsSettings::getCategoryName(11), "");
    EXPECT_EQ(DiagnosticsSettings::getLevelName(-1), "");
    EXPECT_EQ(DiagnosticsSettings::findCategory("usb"), -1);
    // ALL is accepted before the colon in a level text, but it is not the name of a level.
    EXPECT_EQ(DiagnosticsSettings::findLevel("ALL"), -1);
}

TEST(DiagnosticsSettings, LogLevelsText)
{
    using S = DiagnosticsSettings;
    struct Case
    {
        const char* text;
        Levels expected;
    };
    // Entries apply from left to right and later ones win, so "USB:VLOW,ALL:HIGH" ends with 2
    // everywhere while the reverse order keeps USB at 0. Categories not mentioned stay at 0. The
    // last case starts from 4 to show that a bad entry keeps the earlier level instead of
    // resetting it to 0.
    const std::vector<Case> cases = {
        {"", all(0)},
        {"ALL:NOVERB", all(4)},
        {"ALL:NOVERB,CAL:LOW", all(4, S::CAL, 1)},
        {"ALL:HIGH,USB:VLOW", all(2, S::USB, 0)},
        {"USB:VLOW,ALL:HIGH", all(2)},
        {"USB:HIGH,USB:LOW", all(0, S::USB, 1)},
        {"GUI:VHIGH", all(0, S::GUI, 3)},
        {",,BLE:VHIGH,", all(0, S::BLE, 3)},
        // Changes nothing: empty or unknown level, unknown category, wrong case, no ":",
        // blanks around the names, a second ":".
        {"USB:", all(0)},
        {"USB:LOUD", all(0)},
        {"XYZ:HIGH", all(0)},
        {"US:HIGH", all(0)},
        {"USBX:HIGH", all(0)},
        {":HIGH", all(0)},
        {"usb:HIGH", all(0)},
        {"USB:high", all(0)},
        {"all:HIGH", all(0)},
        {"USBHIGH", all(0)},
        {" USB:HIGH", all(0)},
        {"USB:HIGH ", all(0)},
        {"USB : HIGH", all(0)},
        {"USB:HIGH:LOW", all(0)},
        {"ALL:NOVERB,USB:", all(4)},
    };
    for (const auto& c : cases)
    {
        DiagnosticsSettings settings(c.text);
        EXPECT_EQ(levelsOf(settings), c.expected) << "'" << c.text << "'";
    }
}

TEST(DiagnosticsSettings, LevelsAreReadAndWrittenPerCategory)
{
    DiagnosticsSettings settings;
    settings.setLevel(DiagnosticsSettings::NET, DiagnosticsSettings::VHIGH);
    EXPECT_EQ(settings.getLevel(DiagnosticsSettings::NET), 3);
    // Writes to categories just outside the range, on both sides, are ignored; the full comparison
    // below would show a stray change in a neighbour.
    settings.setLevel(-1, 2);
    settings.setLevel(DiagnosticsSettings::numCategories, 2);
    EXPECT_EQ(levelsOf(settings), all(0, DiagnosticsSettings::NET, 3));
    EXPECT_EQ(settings.getLevel(99), 0);
}

TEST(DiagnosticsSettings, SwitchesStartOn)
{
    DiagnosticsSettings settings;
    EXPECT_TRUE(settings.isAssertionTerminationEnabled());
    EXPECT_TRUE(settings.isDebuggerOutputEnabled());
    settings.setDebuggerOutputEnabled(false);
    settings.setAssertionTerminationEnabled(false);
    EXPECT_FALSE(settings.isDebuggerOutputEnabled());
    EXPECT_FALSE(settings.isAssertionTerminationEnabled());
    // Compares addresses, because the default has to be std::cout itself and not another stream
    // that ends up in the same place.
    EXPECT_EQ(&settings.getConsoleStream(), &std::cout);
}

// The process-wide record reads VQ_LOG_LEVELS once, when first asked for. A child process
// starts without one, so the test runs there and reports through its exit code.
TEST(DiagnosticsSettingsDeathTest, ProcessWideRecordReadsTheEnvironmentOnce)
{
    // This style runs the test program afresh for the child instead of only forking it, so an
    // instance already created in the parent is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // GUI takes 2 from ALL:HIGH and USB is 0, so the code is 10 * 2 + 0 = 20. Reading the variable
    // again would give 4 for both and exit with 44, and two different objects give 99.
    EXPECT_EXIT(
        {
            testsupport::ScopedEnvironmentVariable levels("VQ_LOG_LEVELS", "ALL:HIGH,USB:VLOW");
            auto& settings = DiagnosticsSettings::getInstance();
            testsupport::ScopedEnvironmentVariable later("VQ_LOG_LEVELS", "ALL:NOVERB");
            auto& again = DiagnosticsSettings::getInstance();
            const bool same = &settings == &again;
            std::exit(same ? 10 * again.getLevel(DiagnosticsSettings::GUI) + again.getLevel(DiagnosticsSettings::USB)
                           : 99);
        },
        ::testing::ExitedWithCode(20), "");
}

TEST(Environment, ReadsVariablesAsText)
{
    {
        testsupport::ScopedEnvironmentVariable v("VQ_TEST_VARIABLE", "some value");
        EXPECT_EQ(common::getEnvironmentVariable("VQ_TEST_VARIABLE"), "some value");
    }
    {
        testsupport::ScopedEnvironmentVariable v("VQ_TEST_VARIABLE", "caf\xc3\xa9");
        EXPECT_EQ(common::getEnvironmentVariable("VQ_TEST_VARIABLE"), juce::String::fromUTF8("caf\xc3\xa9"));
    }
    {
        // Bytes that are not UTF-8 become replacement characters, never a string read past its end.
        testsupport::ScopedEnvironmentVariable v("VQ_TEST_VARIABLE", "ALL:\xf0\x9f");
        // F0 opens a four-byte sequence that ends after 9F. Each of the two stray bytes becomes
        // its own replacement character, so two are expected and not one.
        EXPECT_EQ(common::getEnvironmentVariable("VQ_TEST_VARIABLE"),
                  juce::String::fromUTF8("ALL:\xef\xbf\xbd\xef\xbf\xbd"));
    }
    {
        testsupport::ScopedEnvironmentVariable v("VQ_TEST_VARIABLE", nullptr);
        EXPECT_EQ(common::getEnvironmentVariable("VQ_TEST_VARIABLE"), "");
    }
    EXPECT_EQ(common::getEnvironmentVariable(nullptr), "");
}

TEST(Environment, ContinuousIntegrationNeedsANonEmptyValue)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    // The value is not interpreted: "0" counts as set, while an empty variable counts the same as
    // an unset one.
    for (const auto& c : {Case{nullptr, false}, Case{"", false}, Case{"1", true}, Case{"yes", true}, Case{"0", true}})
    {
        testsupport::ScopedEnvironmentVariable v("VQ_CONTINUOUS_INTEGRATION", c.value);
        EXPECT_EQ(common::isContinuousIntegration(), c.expected) << (c.value ? c.value : "(unset)");
    }
}
