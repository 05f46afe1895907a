/*
 * Checks with GoogleTest that ResourceStore serves the same entries from a plain folder as from a
 * packed file, and that it refuses unsuitable paths and damaged packed files. The
 * ResourceStoreTest fixture writes a ResourceTree to disk; its tests point the store at the tree's
 * root or at the file made by pack() and compare lookups with the tree's own map. A parameterised
 * group runs openFrom() over small folder layouts to see which source is chosen. The last part
 * builds packed files by hand for CipheredResourceHandler. The store is one shared instance, so
 * its source must be set before entries can be found.
 */
#include "ScopedResourceSource.h"
#include "support/LogCapture.h"

#include "common/CipheredResourceHandler.h"
#include "common/FolderResourceHandler.h"
#include "common/PackedResourceFormat.h"
#include "common/ResourceCipher.h"
#include "common/ResourcePacker.h"
#include "common/ResourcePath.h"
#include "common/ResourceStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using common::ResourceStore;

namespace
{
// Copies the UTF-8 bytes without a closing zero, so the euro sign gives 3 bytes and an empty text
// gives an empty block.
juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Returns 768 bytes that run from 0 to 255 three times, index 256 starting again at 0. The zero
// bytes and the values above 127 expose a step that treats an entry as text.
juce::MemoryBlock allByteValues()
{
    juce::MemoryBlock block(256 * 3);
    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = (char) (i % 256);
    return block;
}

// Creates missing parent folders before it replaces the file. The ASSERT macros need a void
// function and leave only this one when they fail, so the calling test is marked as failed but
// goes on.
void writeFile(const juce::File& file, const juce::MemoryBlock& data)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
}

// A small resources tree with text, binary, empty, nested, non-ASCII and hidden files.
struct ResourceTree
{
    // The order of the members matters: root is made from temp and has to follow it.
    testsupport::TempFolder temp;
    juce::File root = temp.file("Resources");
    // The reference that lookups are compared with, walked in path order because it is a std::map.
    // The empty and hidden files made in the constructor are not in it, so loops over it do not
    // cover them. a.png and a1.png differ by one character, which tells a star that may stand for
    // nothing from one that may not.
    std::map<juce::String, juce::MemoryBlock> files{
        {"config/usermessages.xml", bytesOf("<messages><string id=\"Ok\">OK</string></messages>")},
        {"config/microphones.xml", bytesOf("<microphones/>")},
        {"images/a.png", bytesOf("image a")},
        {"images/a1.png", allByteValues()},
        {"images/b.png", bytesOf("image b")},
        {"images/sub/c.png", bytesOf("image c")},
        {"top.txt", bytesOf("top level")},
        {juce::String::fromUTF8("donn\xc3\xa9"
                                "es/caf\xc3\xa9.txt"),
         bytesOf(juce::String::fromUTF8("\xe2\x82\xac"))},
    };

    ResourceTree()
    {
        for (const auto& [path, data] : files)
            writeFile(root.getChildFile(path), data);
        // Not done with writeFile(), because replaceWithData() deletes the file when it is given
        // no bytes. EXPECT is used since ASSERT cannot stand in a constructor.
        EXPECT_TRUE(root.getChildFile("empty.bin").create());
        writeFile(root.getChildFile(".hidden/secret.txt"), bytesOf("hidden"));
        writeFile(root.getChildFile("images/.DS_Store"), bytesOf("hidden"));
        // Beside the root, so that escaping it would find something.
        writeFile(temp.file("outside.txt"), bytesOf("outside"));
    }

    // The output lies beside root and not below it, so a packed file never becomes part of its own
    // input. Repeated calls write the same path again. A failure is recorded but the File is still
    // returned, since ASSERT cannot be used in a function with a result.
    juce::File pack()
    {
        const auto packed = temp.file("bin/resource.dat");
        juce::String error;
        EXPECT_TRUE(common::ResourcePacker::pack(root, packed, error)) << error;
        return packed;
    }
};

// Members are destroyed in reverse order, so tree goes first and restore last. Each test gets a
// new fixture object and with it a fresh tree, while store refers to the single instance that
// outlives them.
class ResourceStoreTest : public ::testing::Test
{
protected:
    commontest::ScopedResourceSource restore;
    ResourceStore& store = ResourceStore::getInstance();
    ResourceTree tree;
};

// What a source holds, as seen through the store.
struct Listing
{
    std::map<juce::String, juce::MemoryBlock> contents;
    std::map<juce::String, juce::StringArray> matches;
};

// Needs a source to be set beforehand. Each path must resolve to itself, so a prefix folder that
// also holds one of the paths would make this fail.
Listing listThroughStore(const ResourceTree& tree, const juce::StringArray& patterns)
{
    auto& store = ResourceStore::getInstance();
    Listing listing;
    for (const auto& [path, data] : tree.files)
    {
        EXPECT_TRUE(store.exists(path)) << path;
        EXPECT_EQ(store.resolvePath(path), path);
        listing.contents[path] = store.getResource(path);
    }
    for (const auto& pattern : patterns)
        listing.matches[pattern] = store.findEntries(pattern);
    return listing;
}
} // namespace

TEST_F(ResourceStoreTest, PackedAndFolderSourcesGiveTheSameEntries)
{
    const juce::StringArray patterns{"images/*.png", "config/*.xml", "images/sub/*.png", "missing/*.png"};

    ASSERT_TRUE(store.setSource(tree.root.getFullPathName()));
    const auto fromFolder = listThroughStore(tree, patterns);

    ASSERT_TRUE(store.setSource(tree.pack().getFullPathName()));
    const auto fromPacked = listThroughStore(tree, patterns);

    for (const auto& [path, data] : tree.files)
    {
        EXPECT_EQ(fromFolder.contents.at(path), data) << path;
        EXPECT_EQ(fromPacked.contents.at(path), data) << path;
    }
    // StringArray comparison includes the order, so both sources must list their matches in the
    // same order. The literal lists below keep the test from passing when both sources are wrong
    // in the same way. images/sub/c.png is not in the first list because a star does not cross a
    // slash.
    EXPECT_EQ(fromFolder.matches, fromPacked.matches);
    EXPECT_EQ(fromPacked.matches.at("images/*.png"),
              (juce::StringArray{"images/a.png", "images/a1.png", "images/b.png"}));
    EXPECT_EQ(fromPacked.matches.at("config/*.xml"),
              (juce::StringArray{"config/microphones.xml", "config/usermessages.xml"}));
    EXPECT_TRUE(fromPacked.matches.at("missing/*.png").isEmpty());
}

TEST_F(ResourceStoreTest, PackedFileLeavesOutHiddenFilesAndKeepsEmptyOnes)
{
    ASSERT_TRUE(store.setSource(tree.pack().getFullPathName()));
    EXPECT_TRUE(store.exists("empty.bin"));
    // A missing entry also reads as an empty block, so the size alone proves nothing without the
    // exists() check before it.
    EXPECT_EQ(store.getResource("empty.bin").getSize(), 0u);
    EXPECT_FALSE(store.exists(".hidden/secret.txt"));
    EXPECT_FALSE(store.exists("images/.DS_Store"));
}

TEST_F(ResourceStoreTest, PackedFileHoldsNoPlainText)
{
    juce::MemoryBlock packed;
    ASSERT_TRUE(tree.pack().loadFileAsData(packed));
    const auto text = packed.toString();
    // The samples come from both parts of the file: the first is a path, which is kept in the
    // index, and the other three are entry contents.
    for (const auto* plain : {"config/usermessages.xml", "image a", "top level", "<microphones/>"})
        EXPECT_FALSE(text.contains(plain)) << plain;
}

TEST_F(ResourceStoreTest, PackingToolBuildsTheSameFile)
{
    const auto packed = tree.temp.file("tool/resource.dat");
    juce::ChildProcess tool;
    ASSERT_TRUE(
        tool.start(juce::StringArray{VQ_RESOURCE_PACKER, tree.root.getFullPathName(), packed.getFullPathName()}));
    // Reads until the tool closes its output, so the tool cannot block on a full pipe while the
    // test waits for it to end. The exit code is asked for only after the wait has succeeded.
    tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(60000));
    ASSERT_EQ(tool.getExitCode(), 0u);

    juce::MemoryBlock fromTool, fromLibrary;
    ASSERT_TRUE(packed.loadFileAsData(fromTool));
    ASSERT_TRUE(tree.pack().loadFileAsData(fromLibrary));
    // Equal bytes also mean that packing is repeatable: the two runs write to different paths at
    // different moments, and neither may leave a trace in the file.
    EXPECT_EQ(fromTool, fromLibrary);

    ASSERT_TRUE(store.setSource(packed.getFullPathName()));
    EXPECT_EQ(store.getResource("images/a1.png"), allByteValues());
}

TEST_F(ResourceStoreTest, PackingToolReportsAMissingFolder)
{
    const auto packed = tree.temp.file("tool/resource.dat");
    juce::ChildProcess tool;
    ASSERT_TRUE(tool.start(
        juce::StringArray{VQ_RESOURCE_PACKER, tree.temp.file("nothing").getFullPathName(), packed.getFullPathName()}));
    EXPECT_TRUE(tool.readAllProcessOutput().contains("Not a folder"));
    ASSERT_TRUE(tool.waitForProcessToFinish(60000));
    EXPECT_EQ(tool.getExitCode(), 1u);
    // A failed run must not leave a partial output file that a later search could take for a
    // packed source.
    EXPECT_FALSE(packed.exists());
}

TEST_F(ResourceStoreTest, FailedPackingKeepsTheEarlierFile)
{
    const auto packed = tree.pack();
    juce::MemoryBlock before;
    ASSERT_TRUE(packed.loadFileAsData(before));

    juce::String error;
    // The earlier file is passed as the output of a run whose source folder is missing. Comparing
    // its bytes before and after shows that pack() does not empty or remove the target in this
    // case.
    EXPECT_FALSE(common::ResourcePacker::pack(tree.temp.file("nothing"), packed, error));
    EXPECT_TRUE(error.isNotEmpty());
    juce::MemoryBlock after;
    ASSERT_TRUE(packed.loadFileAsData(after));
    EXPECT_EQ(before, after);
}

TEST_F(ResourceStoreTest, WildcardsFollowTheRulesOfEachSource)
{
    // Holds the expected matches of one pattern for each kind of source, in order. With
    // images/a*.png the folder source lets the star stand for nothing and so also finds a.png,
    // while the packed source finds only a1.png.
    struct Case
    {
        const char* pattern;
        juce::StringArray folder;
        juce::StringArray packed;
    };
    // In images/a+*.png a plus read as a regular expression would mean one or more "a", and the
    // star could then take the 1 of images/a1.png. The empty result shows that the plus is
    // literal.
    const std::vector<Case> cases{
        // In the packed file "*" stands for at least one character within one path segment.
        {"images/a*.png", {"images/a.png", "images/a1.png"}, {"images/a1.png"}},
        {"*.txt", {"top.txt"}, {"top.txt"}},
        {"images/*",
         {"images/a.png", "images/a1.png", "images/b.png"},
         {"images/a.png", "images/a1.png", "images/b.png"}},
        {"images/*/c.png", {}, {"images/sub/c.png"}},
        // A pattern without "*": the folder lists its root, the packed file the one entry.
        {"top.txt", {"empty.bin", "top.txt"}, {"top.txt"}},
        // Characters that mean something to a regular expression stand for themselves.
        {"images/a+*.png", {}, {}},
    };

    ASSERT_TRUE(store.setSource(tree.root.getFullPathName()));
    for (const auto& c : cases)
        EXPECT_EQ(store.findEntries(c.pattern), c.folder) << c.pattern;

    ASSERT_TRUE(store.setSource(tree.pack().getFullPathName()));
    for (const auto& c : cases)
        EXPECT_EQ(store.findEntries(c.pattern), c.packed) << c.pattern;
}

TEST_F(ResourceStoreTest, PathsLeavingTheRootAreRefused)
{
    // Covers parent steps at the start and in the middle, an absolute path, a home folder, a
    // backslash, a drive letter and the empty path. config/../../outside.txt goes down one level
    // and up two, so it ends beside the root. The backslash and drive forms must be refused on
    // whatever platform the test runs.
    const std::vector<juce::String> unsafe{"../outside.txt",
                                           "config/../../outside.txt",
                                           "..",
                                           tree.temp.file("outside.txt").getFullPathName(),
                                           "~/outside.txt",
                                           "..\\outside.txt",
                                           "c:/outside.txt",
                                           ""};

    for (const auto& source : {tree.root, tree.pack()})
    {
        ASSERT_TRUE(store.setSource(source.getFullPathName()));
        for (const auto& path : unsafe)
        {
            // A new capture for each path makes sure that the message comes from the lookups of
            // this path and not from an earlier one.
            testsupport::LogCapture log;
            EXPECT_EQ(store.getResource(path).getSize(), 0u) << path;
            EXPECT_TRUE(store.resolvePath(path).isEmpty()) << path;
            EXPECT_FALSE(store.exists(path)) << path;
            EXPECT_TRUE(log.text().contains("Refused resource path")) << path;
        }
        testsupport::LogCapture log;
        EXPECT_TRUE(store.findEntries("../*.txt").isEmpty());
        // A ".." inside a name is not a parent step.
        EXPECT_FALSE(common::isSafeResourcePath("a/../b"));
        EXPECT_TRUE(common::isSafeResourcePath("a/b..c.png"));
    }
}

// images/.png fails because the star would be left with nothing, and a..c fails against *.*.*
// because the middle star would. images/a.png.png matches when the star takes a.png, so a matcher
// may not settle for the first .png it meets. The pattern * covers config but not config/x.xml,
// which has a slash.
TEST(ResourcePattern, StarsStandForOneOrMoreCharactersWithinASegment)
{
    const struct
    {
        const char* path;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"images/a.png", "images/*.png", true},
        {"images/.png", "images/*.png", false},
        {"images/sub/a.png", "images/*.png", false},
        {"images/sub/a.png", "images/*/*.png", true},
        {"images/a.png", "images/a.png", true},
        {"images/a.pngx", "images/*.png", false},
        {"images/a.png.png", "images/*.png", true},
        {"config/x.xml", "*", false},
        {"config", "*", true},
        {"a.b.c", "*.*.*", true},
        {"a..c", "*.*.*", false},
        {"aXbXc", "a*b*c", true},
        {"abc", "a*b*c", false},
        {"images/(a).png", "images/(*).png", true},
        {"images/a+.png", "images/a+.png", true},
        {"images/aa.png", "images/a+.png", false},
        {"images/a", "images/a/", false},
        {"", "*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::matchesResourcePattern(c.path, c.pattern), c.matches) << c.path << " ~ " << c.pattern;

    // A very long path is matched without deep recursion.
    const auto longPath = "images/" + juce::String::repeatedString("a", 1 << 20) + ".png";
    // 1 << 20 gives 1,048,576 characters, enough to exhaust a usual stack if each one cost a
    // nested call. The .jpg pattern checks the same length on the failing way out.
    EXPECT_TRUE(common::matchesResourcePattern(longPath, "images/*.png"));
    EXPECT_FALSE(common::matchesResourcePattern(longPath, "images/*.jpg"));
}

TEST(PackedResourceIndex, PathsThatAreNotUtf8AreRefused)
{
    juce::MemoryOutputStream out;
    // The index is a count, then for the entry its path length in bytes, the path, the offset and
    // the size. It is written by hand because the bytes 0xff and 0xfe never occur in UTF-8, and
    // rawIndex() writes its paths as UTF-8 from a juce::String.
    out.writeInt(1);
    const char path[] = "a\xff\xfe.png";
    // sizeof includes the closing zero, 8 bytes here, so 7 is written as the length and 7 bytes
    // follow.
    out.writeInt((int) sizeof path - 1);
    out.write(path, sizeof path - 1);
    out.writeInt64(0);
    out.writeInt64(0);
    common::PackedResourceFormat::EntryTable table;
    juce::String error;
    EXPECT_FALSE(common::PackedResourceFormat::decodeIndex(out.getMemoryBlock(), 16, table, error));
    EXPECT_EQ(error, "path of index entry 0 is not valid UTF-8");
    // A refused index must not leave entries behind that a caller could look up.
    EXPECT_TRUE(table.empty());
}

TEST_F(ResourceStoreTest, FolderHandlerUsedDirectlyRefusesEscapes)
{
    // The handler is called without the store, so these refusals must come from the handler itself
    // and not from a check made in ResourceStore.
    common::FolderResourceHandler handler(tree.root.getFullPathName());
    ASSERT_TRUE(handler.open());
    testsupport::LogCapture log;
    EXPECT_EQ(handler.read("../outside.txt").getSize(), 0u);
    EXPECT_FALSE(handler.exists("../outside.txt"));
    EXPECT_TRUE(handler.findEntries("../*.txt").isEmpty());
    EXPECT_EQ(handler.read("top.txt"), bytesOf("top level"));
    EXPECT_FALSE(handler.exists("images")) << "folders are not entries";
}

TEST_F(ResourceStoreTest, LookupsWithoutSourceFindNothing)
{
    // Without a source the lookups answer with empty values instead of failing, and a default
    // juce::MD5 stands for "no checksum".
    store.clearSource();
    EXPECT_EQ(store.getResource("top.txt").getSize(), 0u);
    EXPECT_TRUE(store.resolvePath("top.txt").isEmpty());
    EXPECT_TRUE(store.findEntries("*").isEmpty());
    EXPECT_EQ(store.getChecksum(), juce::MD5());
}

TEST_F(ResourceStoreTest, SetSourceRefusesOtherPathsAndKeepsTheSource)
{
    ASSERT_TRUE(store.setSource(tree.root.getFullPathName()));
    const auto other = tree.temp.file("resource.zip");
    writeFile(other, bytesOf("zip"));
    // The refused arguments are an empty path, a missing one, an existing file with another name
    // and a relative path. After each of them the folder set first must still answer, so
    // setSource() may not give up the current source before it has accepted the new path.
    for (const auto& path : {juce::String(), tree.temp.file("missing").getFullPathName(), other.getFullPathName(),
                             juce::String("relative/folder")})
    {
        EXPECT_FALSE(store.setSource(path)) << path;
        EXPECT_EQ(store.getSourcePath(), tree.root.getFullPathName());
        EXPECT_TRUE(store.exists("top.txt"));
    }
}

TEST_F(ResourceStoreTest, PrefixFolderIsTriedFirst)
{
    writeFile(tree.root.getChildFile("skin/top.txt"), bytesOf("skinned"));
    ASSERT_TRUE(store.setSource(tree.root.getFullPathName()));
    // The prefix brings its own slash: "skin/" and "top.txt" give "skin/top.txt". images/b.png has
    // no copy below skin, so the lookup falls back to the plain path, and resolvePath() tells
    // which of the two was used.
    store.setPrefix("skin/");

    EXPECT_EQ(store.getResource("top.txt"), bytesOf("skinned"));
    EXPECT_EQ(store.resolvePath("top.txt"), "skin/top.txt");
    EXPECT_EQ(store.getResource("images/b.png"), bytesOf("image b"));
    EXPECT_EQ(store.resolvePath("images/b.png"), "images/b.png");
}

TEST_F(ResourceStoreTest, ChecksumIsTheDigestOfThePackedFile)
{
    const auto packed = tree.pack();
    ASSERT_TRUE(store.setSource(packed.getFullPathName()));
    // juce::MD5(packed) digests the file as it lies on disk, header and index included, so the
    // store has to do the same and not digest the deciphered entries.
    EXPECT_EQ(store.getChecksum(), juce::MD5(packed));
    // Reading after the digest still finds the entries.
    EXPECT_EQ(store.getResource("top.txt"), bytesOf("top level"));

    // A folder has no single file to digest, so the default value comes back.
    ASSERT_TRUE(store.setSource(tree.root.getFullPathName()));
    EXPECT_EQ(store.getChecksum(), juce::MD5());
}

//==============================================================================
// Choosing the source from the executable's folder.
namespace
{
// Paths are relative to the temporary folder of the test. result and failureActionRuns are
// separate because a packed file that is found but cannot be opened gives false without running
// the action. name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
struct SearchCase
{
    const char* name;
    std::vector<const char*> folders; // created below the temporary folder
    std::vector<const char*> files;
    const char* start;
    const char* expected; // relative source path, empty when nothing is found
    bool result;
    bool failureActionRuns;
    bool realPackedFile = false; // X/bin/resource.dat holds a well-formed packed file
};

class ResourceSearchTest : public ::testing::TestWithParam<SearchCase>
{
protected:
    commontest::ScopedResourceSource restore;
    testsupport::TempFolder temp;
};
} // namespace

TEST_P(ResourceSearchTest, ChoosesTheSource)
{
    const auto& c = GetParam();
    for (const auto* folder : c.folders)
        ASSERT_TRUE(temp.file(folder).createDirectory());
    // The files get the single byte "x", so a resource.dat made here is present but not well
    // formed until the copy below replaces it.
    for (const auto* file : c.files)
        writeFile(temp.file(file), bytesOf("x"));
    // A packed file that really is one, where the case names one.
    ResourceTree packedContent;
    if (c.realPackedFile)
    {
        ASSERT_TRUE(packedContent.pack().copyFileTo(temp.file("X/bin/resource.dat")));
    }

    int failures = 0;
    auto& store = ResourceStore::getInstance();
    testsupport::LogCapture log;
    // The action counts its runs, so the test also notices when it runs twice or runs although a
    // source was found.
    EXPECT_EQ(store.openFrom(temp.file(c.start), "CalvoraRemote", [&failures] { ++failures; }), c.result);
    EXPECT_EQ(failures, c.failureActionRuns ? 1 : 0);
    EXPECT_EQ(log.text().contains("No packed resources and no resources folder"), c.failureActionRuns);
    if (juce::String(c.expected).isEmpty())
    {
        EXPECT_TRUE(store.getSourcePath().isEmpty());
    }
    else
    {
        EXPECT_EQ(store.getSourcePath(), temp.file(c.expected).getFullPathName());
    }
}

// The search begins in the start folder and climbs through its parents. From repo/build/debug/bin
// it goes up three levels to repo/resources, and from X/bin the nearer X/Resources wins over
// Resources. A packed file in the start folder comes before a Resources folder beside it. A
// Resources folder that holds RecentFilesMenuTemplate.nib is passed over. From
// X/SarnetSuite/build/bin the climb ends at SarnetSuite, so X/Resources is not found. The lambda
// at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    ResourceStore, ResourceSearchTest,
    ::testing::Values(
        SearchCase{"PackedFileWins",
                   {"X/bin/Resources", "X/Resources"},
                   {"X/bin/resource.dat"},
                   "X/bin",
                   "X/bin/resource.dat",
                   true,
                   false,
                   true},
        SearchCase{
            "NearestResourcesFolder", {"X/bin", "X/Resources", "Resources"}, {}, "X/bin", "X/Resources", true, false},
        SearchCase{"LowerCaseFolderOfTheRepository",
                   {"repo/build/debug/bin", "repo/resources"},
                   {},
                   "repo/build/debug/bin",
                   "repo/resources",
                   true,
                   false},
        SearchCase{"BundleResourcesPassedOver",
                   {"X/bin/Resources", "X/Resources"},
                   {"X/bin/Resources/RecentFilesMenuTemplate.nib"},
                   "X/bin",
                   "X/Resources",
                   true,
                   false},
        SearchCase{"DevelopmentLayout",
                   {"X/SarnetSuite/build/bin", "X/SarnetSuite/Src/Apps/CalvoraRemote/Resources"},
                   {},
                   "X/SarnetSuite/build/bin",
                   "X/SarnetSuite/Src/Apps/CalvoraRemote/Resources",
                   true,
                   false},
        SearchCase{"SearchStopsAtTheSuiteFolder",
                   {"X/SarnetSuite/build/bin", "X/Resources"},
                   {},
                   "X/SarnetSuite/build/bin",
                   "",
                   false,
                   true},
        SearchCase{"NothingFound", {"X/bin"}, {}, "X/bin", "", false, true},
        SearchCase{"MissingStartFolder", {}, {}, "X/nothing", "", false, true},
        SearchCase{"UnreadablePackedFileFailsWithoutTheAction",
                   {"X/bin", "X/Resources"},
                   {"X/bin/resource.dat"},
                   "X/bin",
                   "X/bin/resource.dat",
                   false,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceStoreSearch, ProgramsFindTheResourcesCopiedBesideThem)
{
    // The build copies the resources beside the programs, so a build folder anywhere (outside
    // the repository too) gives programs with their resources.
    commontest::ScopedResourceSource restore;
    const auto programFolder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    const auto beside = programFolder.getChildFile("resources");
    auto& store = ResourceStore::getInstance();
    ASSERT_TRUE(store.open("CalvoraRemote", nullptr));
    EXPECT_EQ(juce::File(store.getSourcePath()), beside);
    EXPECT_TRUE(store.exists("config/usermessages.xml"));
    // Comparing the contents with the source tree catches an outdated copy, which exists() alone
    // would accept.
    EXPECT_EQ(beside.getChildFile("config/usermessages.xml").loadFileAsString(),
              juce::File(VQ_SOURCE_RESOURCES).getChildFile("config/usermessages.xml").loadFileAsString());
}

TEST(ResourceStoreSearch, WithoutACopyTheWalkUpFindsTheSourceTreeResources)
{
    // Development fallback: from a folder inside the source tree, the walk up finds the
    // repository's resources.
    commontest::ScopedResourceSource restore;
    const juce::File sourceResources(VQ_SOURCE_RESOURCES);
    // src/libs lies two levels below the folder that holds the resources, so the search has to
    // pass through src first. The ASSERT below keeps a changed source layout from looking like a
    // failed search.
    const auto inside = sourceResources.getParentDirectory().getChildFile("src").getChildFile("libs");
    ASSERT_TRUE(inside.isDirectory());
    auto& store = ResourceStore::getInstance();
    ASSERT_TRUE(store.openFrom(inside, "CalvoraRemote", nullptr));
    EXPECT_EQ(juce::File(store.getSourcePath()), sourceResources);
    EXPECT_TRUE(store.exists("config/usermessages.xml"));
}

//==============================================================================
// The packed file is untrusted input.
namespace
{
// Writes 4 bytes of signature, 1 of version and 8 of index length, 13 in all, and checks none of
// them so that tests can state false values. The casts keep the bits: a length of
// 0xffffffffffffffff goes out as eight 0xff bytes.
juce::MemoryBlock header(juce::uint32 signature, juce::uint8 version, juce::uint64 indexLength)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) signature);
    out.writeByte((char) version);
    out.writeInt64((juce::int64) indexLength);
    return out.getMemoryBlock();
}

// A packed file with a hand-made plain index and data area.
juce::MemoryBlock packedFile(juce::MemoryBlock plainIndex, const juce::MemoryBlock& data)
{
    // apply() changes the block in place, which is why plainIndex is taken by value. data is
    // appended as given, which is enough for tests that open the file but read no entry.
    common::ResourceCipher(common::ResourceCipher::indexNonce).apply(plainIndex);
    auto file = header(common::PackedResourceFormat::signature, 1, plainIndex.getSize());
    file.append(plainIndex.getData(), plainIndex.getSize());
    file.append(data.getData(), data.getSize());
    return file;
}

// Writes the same layout as the hand-made index above; a single a.txt entry takes 4 + 4 + 5 + 8 +
// 8 = 29 bytes. A countOverride of 0 or more replaces the true count, so an index can claim more
// entries than it holds.
juce::MemoryBlock rawIndex(const std::vector<std::tuple<juce::String, juce::uint64, juce::uint64>>& entries,
                           juce::int64 countOverride = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt(countOverride >= 0 ? (int) countOverride : (int) entries.size());
    for (const auto& [path, offset, size] : entries)
    {
        out.writeInt((int) path.getNumBytesAsUTF8());
        out.write(path.toRawUTF8(), path.getNumBytesAsUTF8());
        out.writeInt64((juce::int64) offset);
        out.writeInt64((juce::int64) size);
    }
    return out.getMemoryBlock();
}

// The folder of file must exist already. The handler owns the stream and is destroyed on return,
// so the file is closed before the next call replaces it.
bool opens(const juce::File& file, const juce::MemoryBlock& content)
{
    file.replaceWithData(content.getData(), content.getSize());
    common::CipheredResourceHandler handler(std::make_unique<juce::FileInputStream>(file));
    return handler.open();
}
} // namespace

TEST_F(ResourceStoreTest, CorruptPackedFilesAreRefused)
{
    const auto data = bytesOf("0123456789");
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
    };
    // data has 10 bytes, so an entry of 11 ends one byte too far. For the huge offset,
    // 0xfffffffffffffff0 + 0x20 wraps to 0x10 in 64 bits, so a check that adds first would see a
    // small end. The entry listed twice covers bytes 0 to 4 and 5 to 9, without overlap and within
    // the data, which leaves the repeated path as the ground for refusal.
    const std::vector<Case> cases{
        {"empty file", {}},
        {"short header", bytesOf("VQR")},
        {"bad signature",
         [&]
         {
             auto f = packedFile(rawIndex({{"a.txt", 0, 10}}), data);
             f[0] = 'X';
             return f;
         }()},
        {"bad version",
         [&]
         {
             auto f = packedFile(rawIndex({{"a.txt", 0, 10}}), data);
             // Byte 4 is the version, right behind the 4-byte signature; header() was given 1 for
             // it.
             f[4] = 2;
             return f;
         }()},
        {"huge index length", header(common::PackedResourceFormat::signature, 1, 0xffffffffffffffffULL)},
        {"index length one past the end",
         [&]
         {
             // Claims 5 index bytes while 4 follow the header, the smallest possible excess.
             auto f = header(common::PackedResourceFormat::signature, 1, 5);
             f.append("abcd", 4);
             return f;
         }()},
        {"huge entry count", packedFile(rawIndex({{"a.txt", 0, 10}}, 0x7fffffff), data)},
        {"huge path length",
         [&]
         {
             // rawIndex() writes true path lengths, so this index is put together here: one entry
             // that claims 0x7fffffff path bytes and has 5.
             juce::MemoryOutputStream out;
             out.writeInt(1);
             out.writeInt(0x7fffffff);
             out.write("a.txt", 5);
             return packedFile(out.getMemoryBlock(), data);
         }()},
        {"entry size beyond the end", packedFile(rawIndex({{"a.txt", 0, 11}}), data)},
        {"huge entry size", packedFile(rawIndex({{"a.txt", 0, 0xffffffffffffffffULL}}), data)},
        {"huge entry offset", packedFile(rawIndex({{"a.txt", 0xfffffffffffffff0ULL, 0x20}}), data)},
        {"entry path with ..", packedFile(rawIndex({{"../a.txt", 0, 10}}), data)},
        {"absolute entry path", packedFile(rawIndex({{"/etc/a.txt", 0, 10}}), data)},
        {"entry listed twice", packedFile(rawIndex({{"a.txt", 0, 5}, {"a.txt", 5, 5}}), data)},
        {"bytes after the index",
         [&]
         {
             // The extra byte is added before packedFile() runs, so it is ciphered and counted in
             // the header's length. Only a check that the entries use up the whole index can
             // notice it.
             auto index = rawIndex({{"a.txt", 0, 10}});
             index.append("x", 1);
             return packedFile(index, data);
         }()},
    };

    const auto file = tree.temp.file("corrupt/resource.dat");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // Without this check, a mistake in the helpers could make every case below fail to open and
    // the test would still pass.
    ASSERT_TRUE(opens(file, packedFile(rawIndex({{"a.txt", 0, 10}}), data))) << "the well-formed file opens";
    for (const auto& c : cases)
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(opens(file, c.content)) << c.name;
        EXPECT_TRUE(log.text().contains("Cannot open packed resources")) << c.name;
    }
}

// Cuts a file made by the packer at each length up to 64, which takes in the 13-byte header and
// the start of the index, and then in steps of 37 bytes (101, 138 and so on) to limit the number
// of files written.
TEST_F(ResourceStoreTest, EveryTruncationOfAPackedFileIsRefused)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE(tree.pack().loadFileAsData(whole));
    const auto file = tree.temp.file("cut/resource.dat");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());

    testsupport::LogCapture log;
    // The last entry in path order is not empty, so no cut can leave a complete file.
    for (size_t length = 0; length < whole.getSize(); length += (length < 64 ? 1 : 37))
        EXPECT_FALSE(opens(file, juce::MemoryBlock(whole.getData(), length))) << length;
}

TEST_F(ResourceStoreTest, StoreWithARefusedPackedFileFindsNothing)
{
    const auto file = tree.temp.file("bad/resource.dat");
    // These 13 bytes carry a false signature and an index length of 0. Another test sets a
    // well-formed file of the same name, so the refusal here is due to the content.
    writeFile(file, header(0x12345678, 1, 0));
    testsupport::LogCapture log;
    EXPECT_FALSE(store.setSource(file.getFullPathName()));
    EXPECT_FALSE(store.exists("top.txt"));
    EXPECT_TRUE(store.findEntries("*").isEmpty());
}

TEST_F(ResourceStoreTest, PackedFileShortenedAfterOpeningReadsNothing)
{
    const auto packed = tree.pack();
    ASSERT_TRUE(store.setSource(packed.getFullPathName()));
    juce::MemoryBlock whole;
    ASSERT_TRUE(packed.loadFileAsData(whole));
    {
        // Cut in place: the store's open stream must see the shorter file.
        juce::FileOutputStream out(packed);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(out.setPosition(0));
        ASSERT_TRUE(out.truncate().wasOk());
        // 20 bytes leave the 13-byte header and 7 bytes of the index, so no entry data remains.
        // The stream is closed at the end of the block, which flushes the bytes before the store
        // reads again.
        out.write(whole.getData(), 20);
    }
    // setSource() accepted the whole file, so the loss shows only at this read, which must give an
    // empty block and not a partly filled one.
    EXPECT_EQ(store.getResource("top.txt").getSize(), 0u);
}
