/*
 * Checks how the launcher's configuration is found and read and how program paths are resolved, by
 * calling the launcher's free functions directly, with no device and no started program. The first
 * test writes one JSON text after another into the launcher folder and compares both the entries
 * returned and the diagnostic lines logged. The other two leave the table aside: one places files
 * in sibling and nested folders to fix the search order, one feeds paths to the resolver. The
 * folders come from the fixture and are new for each test.
 */
#include "LauncherTestSupport.h"

using namespace launchertest;

namespace
{

using LauncherConfigTest = LauncherTest;

TEST_F(LauncherConfigTest, ConfigurationsAndTheirMessages)
{
    // Expected messages are the complete list in order, so an extra or missing diagnostic line
    // fails the case as surely as a wrong entry does.
    struct Case
    {
        const char* json; // null: no file
        std::vector<std::pair<int, const char*>> entries;
        std::vector<const char*> messages;
    };
    // The product number is cut to its low 16 bits while the message shows the number before the
    // cut: -1 gives 65535, 65540 gives 65540 - 65536 = 4, and the largest 64-bit integer also
    // gives 65535. A fraction is dropped (4.7 gives 4) and a number written as text is accepted.
    // List items lacking either key, or that are no objects, are skipped without a message.
    const Case cases[] = {
        {nullptr, {}, {"Error: launcher_config.json Not Found"}},
        {"{ not json", {}, {"Error: No Applications key found"}},
        {"[1, 2]", {}, {"Error: No Applications key found"}},
        {R"({"Apps": []})", {}, {"Error: No Applications key found"}},
        {R"({"Applications": {"PID": 4}})", {}, {"Error: No configs found in launcher_config.json"}},
        {R"({"Applications": []})", {}, {}},
        {R"({"Applications": [{"PID": 4, "Application": "Dravik"}]})",
         {{4, "Dravik"}},
         {"Found Config PID: 4 App: Dravik"}},
        {R"({"Applications": [{"PID": "4", "Application": "a"}]})", {{4, "a"}}, {"Found Config PID: 4 App: a"}},
        {R"({"Applications": [{"PID": -1, "Application": "a"}]})", {{65535, "a"}}, {"Found Config PID: -1 App: a"}},
        {R"({"Applications": [{"PID": 65540, "Application": "a"}]})", {{4, "a"}}, {"Found Config PID: 65540 App: a"}},
        {R"({"Applications": [{"PID": 4.7, "Application": "a"}]})", {{4, "a"}}, {"Found Config PID: 4 App: a"}},
        // Integers beyond 64 bits would wrap round in the parser (2^64 + 4 reading as 4).
        {R"({"Applications": [{"PID": 18446744073709551620, "Application": "a"}]})",
         {},
         {"Error: launcher_config.json holds a number beyond 64 bits", "Error: No Applications key found"}},
        {R"({"Applications": [{"PID": -9223372036854775809, "Application": "a"}]})",
         {},
         {"Error: launcher_config.json holds a number beyond 64 bits", "Error: No Applications key found"}},
        {R"({"Applications": [{"PID": 9223372036854775807, "Application": "a"}]})",
         {{65535, "a"}},
         {"Found Config PID: 9223372036854775807 App: a"}},
        {R"({"Applications": [{"PID": 4, "Application": "18446744073709551620"}]})",
         {{4, "18446744073709551620"}},
         {"Found Config PID: 4 App: 18446744073709551620"}},
        {R"({"Applications": [{"PID": 4}, {"Application": "b"}, 7, "x", {"PID": 5, "Application": "/opt/c"}]})",
         {{5, "/opt/c"}},
         {"Found Config PID: 5 App: /opt/c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json != nullptr ? c.json : "(no file)");
        // Without this the "no file" case could read the configuration of an earlier case.
        folder.file(launcher::configFileName).deleteFile();
        if (c.json != nullptr)
            writeConfig(c.json);
        diagnostics.clear();
        const auto entries = launcher::readLauncherConfig(folder.get());
        // The sizes must agree before the loop, which indexes the expected list by the length of
        // the actual one.
        ASSERT_EQ(c.entries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(c.entries[i].first, entries[i].productId);
            EXPECT_EQ(juce::String(c.entries[i].second), entries[i].applicationPath);
        }
        juce::StringArray expected;
        for (const char* m : c.messages)
            expected.add(m);
        EXPECT_EQ(expected, diagnostics.get());
    }
}

TEST_F(LauncherConfigTest, FoundBelowTheFolderDepthFirstElseBelowItsParent)
{
    // The launcher's folder starts empty, so the search has to fall back to its parent, where the
    // file lies in a sibling folder.
    const auto launcherFolder = root.file("programs/launcher");
    ASSERT_TRUE(launcherFolder.createDirectory());
    root.file("programs/elsewhere").createDirectory();
    root.file("programs/elsewhere")
        .getChildFile(launcher::configFileName)
        .replaceWithText(R"({"Applications": [{"PID": 1, "Application": "parent"}]})");
    auto entries = launcher::readLauncherConfig(launcherFolder);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(juce::String("parent"), entries[0].applicationPath);

    // The parent's file stays in place, so this second read shows that a file two levels below the
    // launcher's folder wins over it.
    launcherFolder.getChildFile("deep/er").createDirectory();
    launcherFolder.getChildFile("deep/er")
        .getChildFile(launcher::configFileName)
        .replaceWithText(R"({"Applications": [{"PID": 2, "Application": "below"}]})");
    entries = launcher::readLauncherConfig(launcherFolder);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(juce::String("below"), entries[0].applicationPath);
}

TEST_F(LauncherConfigTest, ProgramsResolveAgainstTheLaunchersFolderAndLongPathsAreRefused)
{
    const auto launcherFolder = folder.get();
    EXPECT_EQ(launcherFolder.getChildFile("bin/Dravik"), launcher::resolveProgram("bin/Dravik", launcherFolder));
    EXPECT_EQ(juce::File("/opt/ostrid/Dravik"), launcher::resolveProgram("/opt/ostrid/Dravik", launcherFolder));
    EXPECT_EQ(juce::File(), launcher::resolveProgram("", launcherFolder));
    // One slash and 127 letters make 128 characters, the longest path accepted; one letter more
    // gives an empty File, the same result as an empty path.
    const juce::String longest = "/" + juce::String::repeatedString("a", 127);
    EXPECT_EQ(juce::File(longest), launcher::resolveProgram(longest, launcherFolder));
    EXPECT_EQ(juce::File(), launcher::resolveProgram(longest + "b", launcherFolder));
}

} // namespace
