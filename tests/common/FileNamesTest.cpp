#include "common/FileNames.h"

#include <gtest/gtest.h>

TEST(FileNames, NamesFromOutsideBecomeFilesInsideTheirFolder)
{
    const juce::File folder("/data/presets");
    const struct
    {
        const char* name;
        const char* expected; // null: no file
    } cases[] = {
        {"Live.xml", "/data/presets/Live.xml"},
        {"~Stage", "/data/presets/~Stage"}, // never the home folder of a user "Stage"
        {"~", "/data/presets/~"},
        {"~/x", nullptr},
        {"a~b", "/data/presets/a~b"},
        {"..", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"../up", nullptr},
        {"a/b", nullptr},
        {"/abs", nullptr},
        {"...", "/data/presets/..."},
        {".hidden", "/data/presets/.hidden"},
        {"back\\slash", "/data/presets/back\\slash"}, // an ordinary character of a file name here
    };
    for (const auto& c : cases)
    {
        const auto file = common::fileInFolder(folder, c.name);
        EXPECT_EQ(common::isPlainFileName(c.name), c.expected != nullptr) << c.name;
        if (c.expected == nullptr)
            EXPECT_EQ(file, juce::File()) << c.name;
        else
        {
            EXPECT_EQ(file.getFullPathName(), c.expected) << c.name;
            EXPECT_EQ(file.getParentDirectory(), folder) << c.name;
        }
    }
    EXPECT_EQ(common::fileInFolder(juce::File(), "name"), juce::File());
    // The framework's own child lookup reads the leading '~' as path syntax; the rule does not.
    EXPECT_NE(folder.getChildFile("~Stage").getParentDirectory(), folder);
}
