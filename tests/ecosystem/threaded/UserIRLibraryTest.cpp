/*
 * Checks which files the impulse-response library finds below a folder, in what order, and when it
 * looks again. Each test makes small files with make, builds a library on the folder and compares
 * its flat list, or its tree of folders, with the expected names. The library scans on
 * construction and on rescan, and getFiles gives the finished result even when called straight
 * afterwards. A library made with a path keeps its list until rescan is called, while one made
 * without a path follows the runtime environment.
 */
#include "common/ScopedRuntimeRoots.h"
#include "ecosystem/DefaultUserIRLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using ecosystem::DefaultUserIRLibrary;
using ecosystem::UserIRFolder;

// The roots are declared before the temporary folder, and root is taken from temp, so temp has to
// stay ahead of it.
class UserIRLibraryTest : public ::testing::Test
{
protected:
    // Makes the files (paths relative to the folder, folders made on the way).
    void make(const juce::File& folder, std::initializer_list<const char*> paths)
    {
        for (const auto* path : paths)
        {
            auto file = folder.getChildFile(path);
            ASSERT_TRUE(file.getParentDirectory().createDirectory());
            // The content is no audio, so a file is listed for its name alone.
            ASSERT_TRUE(file.replaceWithText("ir"));
        }
    }

    // The listed files as paths relative to the folder.
    static std::vector<juce::String> listed(DefaultUserIRLibrary& library, const juce::File& folder)
    {
        // Keeps the library's order, because the tests compare the sequence and not just the set.
        std::vector<juce::String> result;
        for (const auto* file : library.getFiles())
            result.push_back(file->getRelativePathFrom(folder));
        return result;
    }

    static std::vector<juce::String> childNames(const UserIRFolder& node)
    {
        std::vector<juce::String> names;
        for (const auto& [name, child] : node.getChildren())
            names.push_back(name);
        return names;
    }

    commontest::ScopedRuntimeRoots roots;
    // A folder of this process's own: test programs run side by side.
    testsupport::TempFolder temp;
    juce::File root = temp.get();
};

TEST_F(UserIRLibraryTest, SubFoldersFirstThenFilesInCodePointOrder)
{
    // IR.WAV and notes.txt are left out for their extensions. Upper case sorts before lower case,
    // so A and Empty come before b. The rule of sub-folders first holds at each level, which puts
    // A/deep/d.mp3 ahead of A/a.flac.
    make(root, {"z.wav", "IR.WAV", "x.kvu", "notes.txt", "b/b2.aif", "b/b1.wav", "A/a.flac", "A/deep/d.mp3",
                "Empty/readme.txt"});
    DefaultUserIRLibrary library(root.getFullPathName());
    EXPECT_EQ((std::vector<juce::String>{"A/deep/d.mp3", "A/a.flac", "b/b1.wav", "b/b2.aif", "x.kvu", "z.wav"}),
              listed(library, root));
    const auto& tree = library.getRootFolder();
    EXPECT_EQ(root.getFileName(), tree.getName());
    EXPECT_EQ((std::vector<juce::String>{"A", "Empty", "b"}), childNames(tree));
    // A folder without listed files still has its node in the tree.
    EXPECT_TRUE(tree.getChildren().at("Empty")->getFiles().empty());
    EXPECT_EQ(1u, tree.getChildren().at("A")->getFiles().size());
    // A node holds its own files only: x.kvu and z.wav here, not the four in the sub-folders.
    EXPECT_EQ(2u, tree.getFiles().size());

    // Two requests after one scan: the same list, no new scan.
    EXPECT_EQ(&library.getFiles(), &library.getFiles());
    EXPECT_EQ(library.getFiles().front(), library.getFiles().front());
}

// Extensions are the listed ones, compared exactly with their case and dot.
TEST_F(UserIRLibraryTest, ExtensionTable)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.wav", true}, {"a.bwf", true},      {"a.aiff", true},    {"a.aif", true},  {"a.flac", true},
        {"a.ogg", true}, {"a.mp3", true},      {"a.wmv", true},     {"a.asf", true},  {"a.wm", true},
        {"a.wma", true}, {"a.kvu", true},      {"a.WAV", false},    {"a.Kvu", false}, {"a.txt", false},
        {"wav", false},  {"a.wav.bak", false}, {"a.tar.wav", true}, {"a.m4a", false}, {"a.caf", false},
    };
    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE(name);
        // Each name gets its own folder, such as "a.wav_case", so the count is 1 or 0. It also
        // keeps a.wav and a.WAV apart where the file system ignores case.
        auto folder = root.getChildFile(juce::String(name) + "_case");
        make(folder, {name});
        DefaultUserIRLibrary library(folder.getFullPathName());
        EXPECT_EQ(expected ? 1u : 0u, library.getFiles().size());
    }
}

TEST_F(UserIRLibraryTest, LinkedFoldersAreNotEnteredLinkedFilesAreListed)
{
    make(root, {"a.wav", "sub/s.wav"});
    // Both folder links lead back to root, one from inside sub and one from root itself. A scan
    // that entered them would meet the same files again and again.
    ASSERT_EQ(0,
              ::symlink(root.getFullPathName().toRawUTF8(), root.getChildFile("sub/up").getFullPathName().toRawUTF8()));
    ASSERT_EQ(0,
              ::symlink(root.getFullPathName().toRawUTF8(), root.getChildFile("loop").getFullPathName().toRawUTF8()));
    ASSERT_EQ(0, ::symlink(root.getChildFile("a.wav").getFullPathName().toRawUTF8(),
                           root.getChildFile("linked.wav").getFullPathName().toRawUTF8()));
    DefaultUserIRLibrary library(root.getFullPathName());
    // The linked file appears under its own name, next to the file it points to.
    EXPECT_EQ((std::vector<juce::String>{"sub/s.wav", "a.wav", "linked.wav"}), listed(library, root));
    EXPECT_EQ((std::vector<juce::String>{"sub"}), childNames(library.getRootFolder()));
}

TEST_F(UserIRLibraryTest, MissingOrEmptyFolderGivesAnEmptyTree)
{
    // A folder that does not exist and a path that is not absolute both give an empty tree, and
    // the root node can still be asked for.
    for (const auto& path : {root.getChildFile("missing").getFullPathName(), juce::String("relative/path")})
    {
        DefaultUserIRLibrary library(path);
        EXPECT_TRUE(library.getFiles().empty());
        EXPECT_TRUE(library.getRootFolder().getChildren().empty());
    }
}

TEST_F(UserIRLibraryTest, RescanSeesTheFolderAsItIsNow)
{
    make(root, {"one.wav"});
    DefaultUserIRLibrary library(root.getFullPathName());
    EXPECT_EQ(1u, library.getFiles().size());
    make(root, {"two.wav"});
    EXPECT_EQ(1u, library.getFiles().size()) << "no rescan by itself";
    library.rescan();
    EXPECT_EQ((std::vector<juce::String>{"one.wav", "two.wav"}), listed(library, root));

    auto other = root.getChildFile("other");
    make(other, {"o.kvu"});
    // Changes the path only. The two files of the old folder stay listed until rescan, which then
    // replaces them with o.kvu.
    library.setFolder(other.getFullPathName());
    EXPECT_EQ(2u, library.getFiles().size()) << "the new folder is read by the next rescan";
    library.rescan();
    EXPECT_EQ((std::vector<juce::String>{"o.kvu"}), listed(library, other));
}

// Made without a folder, the library follows the environment's impulse-response folder.
TEST_F(UserIRLibraryTest, FollowsTheEnvironmentsFolder)
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    auto first = root.getChildFile("first");
    auto second = root.getChildFile("second");
    make(first, {"f.wav", "g/h.wav"});
    make(second, {"s.kvu"});
    // Set before the library is made, so its first scan already reads this folder.
    environment.setImpulsesDirectory(first);

    DefaultUserIRLibrary library;
    EXPECT_EQ((std::vector<juce::String>{"g/h.wav", "f.wav"}), listed(library, first));
    // The library hears of the change by itself: the new list is there without a call to rescan.
    environment.setImpulsesDirectory(second);
    EXPECT_EQ(second.getFullPathName(), library.getFolder());
    EXPECT_EQ((std::vector<juce::String>{"s.kvu"}), listed(library, second));
    EXPECT_EQ(juce::String("second"), library.getRootFolder().getName());

    // Any change of the environment rescans, also when the impulse-response folder stays.
    make(second, {"t.wav"});
    // Sent by hand with the folder unchanged. That t.wav appears shows that the notification alone
    // starts a scan.
    environment.getChangedSubject().notify({&environment});
    EXPECT_EQ((std::vector<juce::String>{"s.kvu", "t.wav"}), listed(library, second));
}

// A library destroyed while its scan runs waits for it and frees everything.
TEST_F(UserIRLibraryTest, DestroyedWhileScanning)
{
    // 50 folders with two files each give the 100 files expected at the end, and enough work for a
    // scan to be still running when a library goes.
    for (int i = 0; i < 50; ++i)
        make(root.getChildFile("d" + juce::String(i)), {"a.wav", "b.wav"});
    for (int i = 0; i < 5; ++i)
    {
        DefaultUserIRLibrary library(root.getFullPathName());
        // Asks for a second scan right after the one the constructor started, and the library is
        // destroyed at the closing brace without anyone reading its list.
        library.rescan();
    }
    DefaultUserIRLibrary library(root.getFullPathName());
    EXPECT_EQ(100u, library.getFiles().size());
}
} // namespace
