// Firmware part files and packages: headers, part lists, package files and their failure texts.
#include "support/FirmwareFixtures.h"

#include "calvora/FirmwareFile.h"
#include "calvora/FirmwarePackage.h"
#include "calvora/HardwareDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace
{
using calvora::FirmwareFile;
using calvora::FirmwarePackage;
using calvoratest::bytesOf;
using calvoratest::FirmwareFolder;
using calvoratest::firmwareMetadata;
using calvoratest::zipArchive;
using sim::fixtures::FirmwarePartSpec;

// The part made from this is 19 bytes of header plus the body, so 119 by default. By the table
// below, target 3 is the main part of unit type 3 and 12 its add-on.
FirmwarePartSpec partSpec(int target, int major = 4, int minor = 13, std::size_t body = 100)
{
    FirmwarePartSpec spec;
    spec.targetCode = target;
    spec.major = major;
    spec.minor = minor;
    spec.bodySize = body;
    return spec;
}

TEST(FirmwareFile, HeaderIsReadWithTheKeyUndone)
{
    FirmwareFolder folder;
    auto spec = partSpec(3, 5, 2);
    spec.fileType = 9;
    const FirmwareFile part(folder.part("main.kvf", spec));
    ASSERT_TRUE(part.isValid());
    EXPECT_EQ(part.getFileType(), 9);
    EXPECT_EQ(part.getUnitType(), 3);
    EXPECT_EQ(part.getPartKind(), FirmwareFile::mainPart);
    EXPECT_EQ(part.getFirmwareVersion(), common::VersionNumber(5, 2, 0));
    EXPECT_EQ(part.getFirstVersion(), common::VersionNumber(1, 0, 0));
    // The expected time is made from the same calendar fields in the time zone of the machine that
    // runs the test. mktime() gives seconds and getBuildTime() milliseconds, hence the factor
    // 1000.
    std::tm calendar{};
    calendar.tm_year = spec.yearsSince1900;
    calendar.tm_mon = spec.month;
    calendar.tm_mday = spec.day;
    calendar.tm_hour = spec.hour;
    calendar.tm_min = spec.minute;
    calendar.tm_sec = spec.second;
    // -1 lets mktime() find out whether summer time applied on that day; 0 could put the expected
    // time an hour off.
    calendar.tm_isdst = -1;
    EXPECT_EQ(part.getBuildTime(), (juce::int64) std::mktime(&calendar) * 1000);
}

TEST(FirmwareFile, TargetCodesGiveUnitTypeAndPartKind)
{
    // Each row is target code, unit type and part kind, with 1 for main, 2 for add-on and 0 for
    // none. A main part's code equals its unit type, and type 7 has two add-on codes, 8 and 11.
    // The codes 5, 0 and 255 give 0 for both.
    const int table[][3] = {{3, 3, 1},  {12, 3, 2}, {4, 4, 1},  {13, 4, 2}, {7, 7, 1}, {8, 7, 2},
                            {11, 7, 2}, {9, 9, 1},  {10, 9, 2}, {5, 0, 0},  {0, 0, 0}, {255, 0, 0}};
    for (const auto& row : table)
    {
        EXPECT_EQ(FirmwareFile::unitTypeOfTarget(row[0]), row[1]) << row[0];
        EXPECT_EQ(FirmwareFile::partKindOfTarget(row[0]), row[2]) << row[0];
    }
}

TEST(FirmwareFile, SizesAroundTheHeader)
{
    FirmwareFolder folder;
    // A body of 0 leaves the bare 19-byte header, which is still a valid part; one byte less is
    // not. A folder, a missing file and an empty path also give an invalid object that can be
    // asked.
    auto image = sim::fixtures::firmwarePart(partSpec(3, 4, 13, 0));
    ASSERT_EQ(image.size(), 19u);
    EXPECT_TRUE(FirmwareFile(folder.write("19.kvf", image)).isValid());
    image.pop_back();
    EXPECT_FALSE(FirmwareFile(folder.write("18.kvf", image)).isValid());
    EXPECT_FALSE(FirmwareFile(folder.get()).isValid());
    EXPECT_FALSE(FirmwareFile(folder.get().getChildFile("missing.kvf")).isValid());
    EXPECT_FALSE(FirmwareFile(juce::File()).isValid());
}

TEST(FirmwarePackage, FromPartFiles)
{
    FirmwareFolder folder;
    const auto main = folder.part("main.kvf", partSpec(3, 4, 3));
    const auto addOn = folder.part("addon.kvf", partSpec(12, 4, 3, 50));
    // newer.kvf has the right unit type but version 4.4, and other.kvf the right version but unit
    // type 4, so each fails one check.
    const auto newer = folder.part("newer.kvf", partSpec(12, 4, 4));
    const auto other = folder.part("other.kvf", partSpec(13, 4, 3));
    const auto embedded = folder.part("embedded.kvf", partSpec(9));
    const auto empty = folder.write("empty.kvf", {});

    FirmwarePackage good({main, addOn});
    ASSERT_TRUE(good.isValid());
    EXPECT_EQ(good.getUnitType(), 3);
    EXPECT_FALSE(good.hasSubType());
    EXPECT_EQ(good.getVersion(), common::VersionNumber(4, 3, 0));
    ASSERT_EQ(good.getParts().size(), 2u);
    EXPECT_FALSE(good.getParts()[0].addOn);
    EXPECT_TRUE(good.getParts()[1].addOn);
    EXPECT_EQ(good.getParts()[1].partKind, 2);
    // The image keeps the header: 19 + 50 bytes.
    EXPECT_EQ(good.getParts()[1].image.getSize(), 69u);

    // The main part comes first, and the others are held to its version and unit type. Type 9 is
    // refused here because its sub type is not in the part header; a package brings it in its
    // metadata.
    const struct
    {
        std::vector<juce::File> files;
        juce::String error;
    } failures[] = {
        {{}, "Part files list is empty"},
        {{addOn, main}, "The first part should be a main part"},
        {{main, newer}, "Invalid version of newer.kvf: 4.4.0, expect: 4.3.0"},
        {{main, empty}, "Cannot read empty.kvf firmware part"},
        {{main, folder.get().getChildFile("gone.kvf")}, "Cannot read gone.kvf firmware part"},
        {{embedded},
         "Firmware package cannot be initialized with only a file lists (Embedded product type is missing in header "
         "file format)"},
        {{main, other}, "Invalid unit type of other.kvf: 4, expect: 3"},
    };
    for (const auto& f : failures)
    {
        // The empty list, with its type written out, picks the constructor for part files rather
        // than the one for a package file. The object serves to call initializeFromPartFiles(),
        // which returns the text that a constructor cannot.
        FirmwarePackage package(std::vector<juce::File>{});
        EXPECT_EQ(package.initializeFromPartFiles(f.files), f.error);
        EXPECT_FALSE(FirmwarePackage(f.files).isValid());
    }
}

TEST(FirmwarePackage, CompatibilityByTypeAndSubType)
{
    FirmwareFolder folder;
    const auto archive = zipArchive({{"firmware.xml", bytesOf(firmwareMetadata("9", {{"main", "m.kvf"}}, "4"))},
                                     {"m.kvf", sim::fixtures::firmwarePart(partSpec(9))}});
    FirmwarePackage package(folder.write("embedded.vqf", archive));
    ASSERT_TRUE(package.load().wasOk());
    EXPECT_TRUE(package.hasSubType());
    calvora::HardwareDescription description;
    description.type = 9;
    description.subType = 4;
    EXPECT_TRUE(package.isCompatible(description));
    // The type 9 still fits here, so the sub type alone decides, 3 against 4.
    description.subType = 3;
    EXPECT_FALSE(package.isCompatible(description));
    description.type = 3;
    EXPECT_FALSE(package.isCompatible(description));
}

class PackageFiles : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so a test can change these members without
    // affecting another. Both parts have unit type 3 and version 4.13 and so go together; their
    // sizes differ, so swapped images would show.
    std::vector<std::uint8_t> main = sim::fixtures::firmwarePart(partSpec(3, 4, 13, 500));
    std::vector<std::uint8_t> addOn = sim::fixtures::firmwarePart(partSpec(12, 4, 13, 80));
    FirmwareFolder folder;

    // Writes the bytes under the given name, whose extension decides how they are read, and checks
    // on each call that isValid() agrees with the result. The package is handed to out on failure
    // too.
    juce::Result load(const juce::String& name, const std::vector<std::uint8_t>& bytes, FirmwarePackage* out = nullptr)
    {
        FirmwarePackage package(folder.write(name, bytes));
        auto result = package.load();
        EXPECT_EQ(package.isValid(), result.wasOk());
        if (out != nullptr)
            *out = std::move(package);
        return result;
    }

    std::vector<std::uint8_t> archiveOf(const std::string& metadata,
                                        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries = {})
    {
        // Putting the metadata first fixes the numbers withUnreadableEntry() goes by: 0 is
        // firmware.xml, 1 the first entry given.
        entries.insert(entries.begin(), {"firmware.xml", bytesOf(metadata)});
        return zipArchive(entries);
    }

    // The archive with the local header of its n-th entry damaged: the directory still lists the
    // entry, but its bytes cannot be read.
    static std::vector<std::uint8_t> withUnreadableEntry(std::vector<std::uint8_t> archive, int n)
    {
        // These four bytes start a local header in a zip. The records of the central directory
        // start with 'P', 'K', 1, 2, so the search passes them by and the listing stays whole.
        const std::uint8_t signature[] = {'P', 'K', 3, 4};
        auto at = archive.begin();
        // ++at steps past the header just found, or the search would find it again. For n = 1 the
        // first hit has i = 0 and is passed, and the second ends the loop. With too few headers at
        // reaches end() and nothing is changed.
        for (int i = 0;; ++i, ++at)
        {
            at = std::search(at, archive.end(), std::begin(signature), std::end(signature));
            if (at == archive.end() || i == n)
                break;
        }
        if (at != archive.end())
            *at = 'X';
        return archive;
    }
};

TEST_F(PackageFiles, PlainAndEncodedPackagesGiveTheSameParts)
{
    // The parts in the metadata's order, whatever the order of the archive's entries.
    const auto archive = zipArchive(
        {{"parts/addon.kvf", addOn},
         {"firmware.xml", bytesOf(firmwareMetadata(" 3 ", {{"main", "main.kvf"}, {"add-on", "parts/addon.kvf"}}))},
         {"main.kvf", main}});
    // The same archive is loaded plain and encoded, so one set of expectations covers both. The
    // metadata writes the type as " 3 ", and the spaces must not matter.
    for (const auto& [name, bytes] : {std::make_pair(juce::String("pack.vqf"), archive),
                                      std::make_pair(juce::String("pack.vqfc"), calvoratest::encodedPackage(archive))})
    {
        FirmwarePackage package(std::vector<juce::File>{});
        const auto result = load(name, bytes, &package);
        ASSERT_TRUE(result.wasOk()) << name << ": " << result.getErrorMessage();
        EXPECT_EQ(package.getUnitType(), 3);
        EXPECT_EQ(package.getVersion(), common::VersionNumber(4, 13, 0));
        ASSERT_EQ(package.getParts().size(), 2u);
        EXPECT_EQ(package.getParts()[0].image, juce::MemoryBlock(main.data(), main.size()));
        EXPECT_EQ(package.getParts()[1].image, juce::MemoryBlock(addOn.data(), addOn.size()));
        EXPECT_NE(package.getMetadata(), nullptr);
    }
    // The plain archive under the encoded extension is not a package, and the other way round.
    EXPECT_EQ(load("swapped.vqfc", archive).getErrorMessage(), "Invalid file swapped.vqfc");
    // Encoded bytes do not read as a zip, so no entry is found and the text is the one for missing
    // metadata.
    EXPECT_EQ(load("swapped.vqf", calvoratest::encodedPackage(archive)).getErrorMessage(),
              "Cannot find firmware metadata");
}

TEST_F(PackageFiles, EveryFailureHasItsText)
{
    const auto mainOnly = firmwareMetadata("3", {{"main", "main.kvf"}});
    auto badVersion = calvoratest::encodedPackage(archiveOf(mainOnly, {{"main.kvf", main}}));
    // Byte 4 is the one change to the encoder's output, and it is enough for the file to be
    // refused.
    badVersion[4] = 2;
    // The extension is matched in its exact case, so .VQF fails. A type given as "" and one given
    // as " " lead to different texts. "short.vqf" holds 18 bytes of a part, one less than its
    // header. In "declared.vqf" the metadata says add-on while the part's own header says main. In
    // "othertype.vqf" the metadata's type is the expected one and the header's is held against it.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Texts are compared whole, spaces included, so a change of wording in the package code
        // has to be made here too.
        const char* error;
    } cases[] = {
        {"pack.VQF", archiveOf(mainOnly, {{"main.kvf", main}}), ".VQF is not a valid firmware package file extension"},
        {"pack.zip", archiveOf(mainOnly, {{"main.kvf", main}}), ".zip is not a valid firmware package file extension"},
        {"short.vqfc", {0x1D, 0xEF, 0x27}, "Failed to read short.vqfc"},
        {"version.vqfc", badVersion, "Invalid file version.vqfc"},
        {"text.vqf", bytesOf("not a zip"), "Cannot find firmware metadata"},
        {"nested.vqf", zipArchive({{"dir/firmware.xml", bytesOf(mainOnly)}, {"main.kvf", main}}),
         "Cannot find firmware metadata"},
        {"notxml.vqf", archiveOf("just text", {{"main.kvf", main}}), "Cannot parse firmware metadata"},
        {"pi.vqf", archiveOf("<a><?p?>x</a>"), "Cannot find Calvora calvora-type in firmware metadata"},
        {"ref.vqf", archiveOf("<a>&#x"), "Cannot parse firmware metadata"},
        {"unreadablemeta.vqf", withUnreadableEntry(archiveOf(mainOnly, {{"main.kvf", main}}), 0),
         "Cannot extract firmware metadata"},
        {"unreadablemain.vqf", withUnreadableEntry(archiveOf(mainOnly, {{"main.kvf", main}}), 1),
         "Cannot extract firmware main file"},
        {"notype.vqf", archiveOf(firmwareMetadata("", {{"main", "main.kvf"}}), {{"main.kvf", main}}),
         "Cannot find Calvora calvora-type in firmware metadata"},
        {"zero.vqf", archiveOf(firmwareMetadata("0", {{"main", "main.kvf"}}), {{"main.kvf", main}}),
         "Cannot find Calvora calvora-type  value in firmware metadata"},
        {"letter.vqf", archiveOf(firmwareMetadata("x3", {{"main", "main.kvf"}}), {{"main.kvf", main}}),
         "Cannot find Calvora calvora-type  value in firmware metadata"},
        {"empty.vqf", archiveOf(firmwareMetadata(" ", {{"main", "main.kvf"}}), {{"main.kvf", main}}),
         "Cannot find Calvora calvora-type  value in firmware metadata"},
        {"nosub.vqf",
         archiveOf(firmwareMetadata("9", {{"main", "m.kvf"}}), {{"m.kvf", sim::fixtures::firmwarePart(partSpec(9))}}),
         "Cannot find Calvora embedded-product-type in firmware metadata"},
        {"kind.vqf", archiveOf(firmwareMetadata("3", {{"boot", "main.kvf"}}), {{"main.kvf", main}}),
         "'boot' is not a valid firmware part type"},
        {"missing.vqf", archiveOf(firmwareMetadata("3", {{"main", "main.kvf"}})), "Cannot find main.kvffirmware file"},
        {"noparts.vqf", archiveOf(firmwareMetadata("3", {}), {{"main.kvf", main}}), "Part files list is empty"},
        {"short.vqf", archiveOf(mainOnly, {{"main.kvf", std::vector<std::uint8_t>(main.begin(), main.begin() + 18)}}),
         "Cannot read main.kvf firmware part"},
        {"order.vqf",
         archiveOf(firmwareMetadata("3", {{"add-on", "a.kvf"}, {"main", "main.kvf"}}),
                   {{"a.kvf", addOn}, {"main.kvf", main}}),
         "The first part should be a main part"},
        {"declared.vqf", archiveOf(firmwareMetadata("3", {{"add-on", "main.kvf"}}), {{"main.kvf", main}}),
         "main.kvf type is not valid"},
        {"version.vqf",
         archiveOf(firmwareMetadata("3", {{"main", "main.kvf"}, {"add-on", "a.kvf"}}),
                   {{"main.kvf", main}, {"a.kvf", sim::fixtures::firmwarePart(partSpec(12, 4, 12))}}),
         "Invalid version of a.kvf: 4.12.0, expect: 4.13.0"},
        {"othertype.vqf", archiveOf(firmwareMetadata("4", {{"main", "main.kvf"}}), {{"main.kvf", main}}),
         "Invalid unit type of main.kvf: 3, expect: 4"},
        {"escape.vqf", archiveOf(firmwareMetadata("3", {{"main", "../main.kvf"}}), {{"../main.kvf", main}}),
         "Invalid firmware file name ../main.kvf"},
        {"absolute.vqf", archiveOf(firmwareMetadata("3", {{"main", "/tmp/main.kvf"}}), {{"/tmp/main.kvf", main}}),
         "Invalid firmware file name /tmp/main.kvf"},
        {"drive.vqf", archiveOf(firmwareMetadata("3", {{"main", "C:main.kvf"}}), {{"C:main.kvf", main}}),
         "Invalid firmware file name C:main.kvf"},
    };
    const auto root = folder.get().getChildFile("reads");
    ASSERT_TRUE(root.createDirectory().wasOk());
    // The root is static and holds for later reads as well, so it is set back after the loop. Keep
    // ASSERTs out of the lines in between: their early return would leave the following tests with
    // this root.
    FirmwarePackage::setTemporaryRoot(root);
    for (const auto& c : cases)
    {
        const auto result = load(c.name, c.bytes);
        EXPECT_TRUE(result.failed()) << c.name;
        EXPECT_EQ(result.getErrorMessage(), c.error) << c.name;
    }
    FirmwarePackage::setTemporaryRoot({});
    // No temporary folder of any read is left, and nothing landed outside them.
    EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    // Written from a folder below reads, "../main.kvf" would land in reads, which the count above
    // covers; written from reads itself, it would land here.
    EXPECT_FALSE(folder.get().getChildFile("main.kvf").exists());
}

TEST_F(PackageFiles, APartThatCannotBeWrittenToTheTemporaryFolderIsNotExtracted)
{
    // A temporary root below a plain file: no folder can be made there, whoever runs the test.
    const auto blocker = folder.write("blocker", bytesOf("a file"));
    FirmwarePackage::setTemporaryRoot(blocker.getChildFile("temp"));
    const auto result =
        load("pack.vqf", archiveOf(firmwareMetadata("3", {{"main", "main.kvf"}}), {{"main.kvf", main}}));
    // Set back before the result is checked, so the blocked root does not outlast this test.
    FirmwarePackage::setTemporaryRoot({});
    EXPECT_EQ(result.getErrorMessage(), "Cannot extract firmware main file");
}

TEST_F(PackageFiles, OversizedPartsAreRefusedBeforeTheyAreRead)
{
    std::vector<std::uint8_t> big(FirmwarePackage::maxPartSize + 1, 0);
    // The header of a good part goes in front, so that nothing but the size is wrong: one byte
    // over the limit.
    std::copy(main.begin(), main.begin() + 19, big.begin());
    const auto result = load("big.vqf", archiveOf(firmwareMetadata("3", {{"main", "main.kvf"}}), {{"main.kvf", big}}));
    EXPECT_EQ(result.getErrorMessage(), "Firmware part main.kvf is too large");
}

TEST_F(PackageFiles, EmbeddedPackagesCarryTheirSubTypeAndOthersIgnoreIt)
{
    FirmwarePackage embedded(std::vector<juce::File>{});
    ASSERT_TRUE(load("e.vqf",
                     archiveOf(firmwareMetadata("9", {{"main", "m.kvf"}}, "4"),
                               {{"m.kvf", sim::fixtures::firmwarePart(partSpec(9))}}),
                     &embedded)
                    .wasOk());
    EXPECT_TRUE(embedded.hasSubType());
    EXPECT_EQ(embedded.getSubType(), 4);

    // The metadata gives the sub type "4" again, but type 3 has none: the value is ignored and
    // getSubType() returns -1.
    FirmwarePackage other(std::vector<juce::File>{});
    ASSERT_TRUE(
        load("o.vqf", archiveOf(firmwareMetadata("3", {{"main", "main.kvf"}}, "4"), {{"main.kvf", main}}), &other)
            .wasOk());
    EXPECT_FALSE(other.hasSubType());
    EXPECT_EQ(other.getSubType(), -1);
}

TEST_F(PackageFiles, PartsNamedWithALeadingTildeStayInTheirFolder)
{
    const auto root = folder.get().getChildFile("reads");
    ASSERT_TRUE(root.createDirectory().wasOk());
    FirmwarePackage::setTemporaryRoot(root);
    FirmwarePackage package(std::vector<juce::File>{});
    // On systems other than Windows, JUCE takes a path that starts with ~ as one below a home
    // folder, so such a part name simply joined to the temporary folder would leave it. One name
    // starts with the ~, the other has it after a folder.
    const auto result = load("tilde.vqf",
                             archiveOf(firmwareMetadata("3", {{"main", "~main.kvf"}, {"add-on", "parts/~"}}),
                                       {{"~main.kvf", main}, {"parts/~", addOn}}),
                             &package);
    // The root is set back before the ASSERTs, which leave the test at once when they fail.
    FirmwarePackage::setTemporaryRoot({});
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ(package.getParts().size(), 2u);
    EXPECT_EQ(package.getParts()[0].image, juce::MemoryBlock(main.data(), main.size()));
    EXPECT_EQ(package.getParts()[1].image, juce::MemoryBlock(addOn.data(), addOn.size()));
}

TEST(FirmwarePackage, EntryNamesThatCouldLeaveTheFolderAreUnsafe)
{
    // Refused are steps upwards, absolute paths with either slash, drive letters, a "." between
    // slashes, an empty name and one that ends in a slash and so names no file.
    for (const auto* name :
         {"../a.kvf", "a/../../b.kvf", "/abs.kvf", "\\abs.kvf", "C:\\x.kvf", "c:x.kvf", "a/./b", "", "dir/"})
        EXPECT_FALSE(FirmwarePackage::isSafeEntryName(name)) << name;
    // Dots within a longer name are allowed, since ".." counts as a step upwards when it is a
    // whole path part. A leading ~ is allowed too, so the code that writes the parts has to keep
    // it in the folder, as the test above checks.
    for (const auto* name : {"main.kvf", "parts/addon.kvf", "a..b.kvf", "~main.kvf", "~"})
        EXPECT_TRUE(FirmwarePackage::isSafeEntryName(name)) << name;
}
} // namespace
