// Which firmware a unit is offered from a folder of generated part files and packages: complete
// loose sets only, the newest set, packages of the unit's type and sub-type replacing sets (the
// last listed winning), the build date deciding between equal versions only when the unit
// reported one, and broken packages logged once and skipped.
#include "remote/FirmwareUpdateManager.h"

#include "calvora/support/FirmwareFixtures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using remote::FirmwareUpdateManager;

// A file of the folder: a part file, a package with a main part and one add-on, or a package
// that cannot be read.
struct Entry
{
    enum Kind
    {
        part,
        package,
        broken
    };
    Kind kind;
    const char* name;
    int target; // part: the target code; package: the unit type
    int major, minor;
    int day = 20; // of the build date
    const char* subType = "";
};

Entry part(const char* name, int target, int major, int minor, int day = 20)
{
    return {Entry::part, name, target, major, minor, day};
}
Entry package(const char* name, int type, int major, int minor, const char* subType = "")
{
    return {Entry::package, name, type, major, minor, 20, subType};
}

sim::fixtures::FirmwarePartSpec specOf(int target, int major, int minor, int day)
{
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = target;
    spec.major = major;
    spec.minor = minor;
    spec.day = day;
    spec.bodySize = 200;
    return spec;
}

int addOnTargetOf(int type)
{
    switch (type)
    {
        case 4:
            return 13;
        case 7:
            return 8;
        case 9:
            return 10;
        default:
            return 12;
    }
}

void write(const calvoratest::FirmwareFolder& folder, const Entry& entry)
{
    if (entry.kind == Entry::part)
    {
        folder.part(entry.name, specOf(entry.target, entry.major, entry.minor, entry.day));
        return;
    }
    if (entry.kind == Entry::broken)
    {
        folder.write(entry.name, calvoratest::encodedPackage(calvoratest::bytesOf("not an archive")));
        return;
    }
    const auto metadata = calvoratest::firmwareMetadata(std::to_string(entry.target),
                                                        {{"main", "main.kvf"}, {"add-on", "dsp.kvf"}}, entry.subType);
    const auto archive = calvoratest::zipArchive(
        {{"firmware.xml", calvoratest::bytesOf(metadata)},
         {"main.kvf", sim::fixtures::firmwarePart(specOf(entry.target == 9   ? 9
                                                         : entry.target == 7 ? 7
                                                         : entry.target == 4 ? 4
                                                                             : 3,
                                                         entry.major, entry.minor, entry.day))},
         {"dsp.kvf",
          sim::fixtures::firmwarePart(specOf(addOnTargetOf(entry.target), entry.major, entry.minor, entry.day))}});
    folder.write(entry.name, calvoratest::encodedPackage(archive));
}

// What was chosen: "none", "set 4.20 (2 parts)" or "package b.vqfc 4.30".
std::string describe(const calvora::FirmwarePackage& chosen)
{
    if (!chosen.isValid())
        return "none";
    const auto version = chosen.getVersion().toShortString().toStdString();
    if (chosen.getFile() == juce::File())
        return "set " + version + " (" + std::to_string(chosen.getParts().size()) + " parts)";
    return "package " + chosen.getFile().getFileName().toStdString() + " " + version;
}

calvora::HardwareDescription unitOf(int type, int major, int minor, int subType = -1)
{
    calvora::HardwareDescription unit;
    unit.type = type;
    unit.subType = subType;
    unit.firmwareVersion = common::VersionNumber(major, minor, 0);
    return unit;
}

TEST(FirmwareSelection, TheNewestCompleteSetThenTheLastFittingPackage)
{
    const struct
    {
        const char* name;
        calvora::HardwareDescription unit;
        std::vector<Entry> files;
        std::string expected;
    } rows[] = {
        {"an empty folder", unitOf(3, 4, 0), {}, "none"},
        {"a main part without its DSP companion", unitOf(3, 4, 0), {part("a_MCU.kvf", 3, 4, 10)}, "none"},
        {"a complete set",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 10), part("a_DSP.kvf", 12, 4, 10)},
         "set 4.10 (2 parts)"},
        {"type 7 without its BLE companion",
         unitOf(7, 4, 0),
         {part("a_MCU.kvf", 7, 4, 10), part("a_DSP.kvf", 8, 4, 10)},
         "none"},
        {"type 7 with its BLE companion",
         unitOf(7, 4, 0),
         {part("a_MCU.kvf", 7, 4, 10), part("a_DSP.kvf", 8, 4, 10), part("a_BLE.kvf", 11, 4, 10)},
         "set 4.10 (3 parts)"},
        {"4.10 listed before 4.20",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 10), part("a_DSP.kvf", 12, 4, 10), part("b_MCU.kvf", 3, 4, 20),
          part("b_DSP.kvf", 12, 4, 20)},
         "set 4.20 (2 parts)"},
        {"4.20 listed before 4.10",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 20), part("a_DSP.kvf", 12, 4, 20), part("b_MCU.kvf", 3, 4, 10),
          part("b_DSP.kvf", 12, 4, 10)},
         "set 4.20 (2 parts)"},
        {"a complete 4.10 beside an incomplete 4.20",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 10), part("a_DSP.kvf", 12, 4, 10), part("b_MCU.kvf", 3, 4, 20)},
         "set 4.10 (2 parts)"},
        {"a set of another unit type",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 4, 4, 10), part("a_DSP.kvf", 13, 4, 10)},
         "none"},
        {"a set not newer than the unit",
         unitOf(3, 4, 10),
         {part("a_MCU.kvf", 3, 4, 10), part("a_DSP.kvf", 12, 4, 10)},
         "none"},
        {"a package of another unit type", unitOf(3, 4, 0), {package("a.vqfc", 4, 4, 50)}, "none"},
        {"a package of another sub-type", unitOf(9, 4, 0, 4), {package("a.vqfc", 9, 4, 50, "5")}, "none"},
        {"a package of the unit's sub-type",
         unitOf(9, 4, 0, 4),
         {package("a.vqfc", 9, 4, 50, "4")},
         "package a.vqfc 4.50"},
        {"a package without sub-type fits any",
         unitOf(3, 4, 0, 5),
         {package("a.vqfc", 3, 4, 50)},
         "package a.vqfc 4.50"},
        {"two newer packages: the last listed",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 20), part("a_DSP.kvf", 12, 4, 20), package("p1.vqfc", 3, 4, 50),
          package("p2.vqfc", 3, 4, 30)},
         "package p2.vqfc 4.30"},
        {"a package not newer than the chosen set",
         unitOf(3, 4, 0),
         {part("a_MCU.kvf", 3, 4, 20), part("a_DSP.kvf", 12, 4, 20), package("p.vqfc", 3, 4, 20)},
         "set 4.20 (2 parts)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        calvoratest::FirmwareFolder folder;
        for (const auto& entry : row.files)
            write(folder, entry);
        testsupport::LogCapture log;
        EXPECT_EQ(describe(FirmwareUpdateManager::findNewFirmwareForCalvora(folder.get(), row.unit)), row.expected);
        const bool announced = log.text().contains("New firmware available: ");
        EXPECT_EQ(announced, row.expected != "none");
    }
}

// The same version is offered only with a later build date, and only when the unit reported
// its own; the upgrade's rule (at least the unit's version) takes it in any case.
TEST(FirmwareSelection, TheBuildDateDecidesBetweenEqualVersionsOnlyWhenTheUnitGaveOne)
{
    calvoratest::FirmwareFolder reference;
    const auto unitDate = calvora::FirmwareFile(reference.part("unit.kvf", specOf(3, 4, 10, 20))).getBuildTime();
    const struct
    {
        const char* name;
        bool unitHasDate;
        int setDay;
        std::string forCalvora, atLeast;
    } rows[] = {
        {"a later build, unit with date", true, 21, "set 4.10 (2 parts)", "set 4.10 (2 parts)"},
        {"a later build, unit without date", false, 21, "none", "set 4.10 (2 parts)"},
        {"the same build", true, 20, "none", "set 4.10 (2 parts)"},
        {"an earlier build", true, 19, "none", "set 4.10 (2 parts)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        calvoratest::FirmwareFolder folder;
        write(folder, part("a_MCU.kvf", 3, 4, 10, row.setDay));
        write(folder, part("a_DSP.kvf", 12, 4, 10, row.setDay));
        auto unit = unitOf(3, 4, 10);
        unit.hasBuildDate = row.unitHasDate;
        unit.buildDate = row.unitHasDate ? unitDate : 0;
        EXPECT_EQ(describe(FirmwareUpdateManager::findNewFirmwareForCalvora(folder.get(), unit)), row.forCalvora);
        EXPECT_EQ(describe(FirmwareUpdateManager::findNewFirmware(
                      folder.get(), unit,
                      [](const common::VersionNumber& candidate, const common::VersionNumber& bar)
                      { return candidate >= bar; })),
                  row.atLeast);
    }
}

// A package that cannot be read leaves one error line naming it, and the search goes on.
TEST(FirmwareSelection, ABrokenPackageIsLoggedOnceAndSkipped)
{
    calvoratest::FirmwareFolder folder;
    write(folder, {Entry::broken, "broken.vqfc", 3, 0, 0});
    write(folder, package("good.vqfc", 3, 4, 50));
    testsupport::LogCapture log;
    EXPECT_EQ(describe(FirmwareUpdateManager::findNewFirmwareForCalvora(folder.get(), unitOf(3, 4, 0))),
              "package good.vqfc 4.50");
    const auto& text = log.text();
    EXPECT_EQ(text.indexOf("Invalid firmware package broken.vqfc:"),
              text.lastIndexOf("Invalid firmware package broken.vqfc:"));
    EXPECT_TRUE(text.contains("Invalid firmware package broken.vqfc:")) << text;
    EXPECT_FALSE(text.contains("good.vqfc:"));
    // Nothing of the read is left in the folder.
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
}

// What a search remembers of a package belongs to the file as it was: a package rewritten at
// once under the same name (same size, same second) is read again at the next search, whether
// it became newer, older or unreadable, and an untouched one beside it keeps its place.
TEST(FirmwareSelection, APackageRewrittenSinceTheLastSearchIsReadAgain)
{
    calvoratest::FirmwareFolder folder;
    write(folder, package("a.vqfc", 3, 4, 50));
    write(folder, package("b.vqfc", 3, 4, 30));
    const auto unit = unitOf(3, 4, 0);
    const auto search = [&] { return describe(FirmwareUpdateManager::findNewFirmwareForCalvora(folder.get(), unit)); };
    EXPECT_EQ(search(), "package b.vqfc 4.30");
    EXPECT_EQ(search(), "package b.vqfc 4.30");

    const struct
    {
        const char* name;
        Entry rewritten;
        std::string expected;
        bool logged;
    } rows[] = {
        {"b older than the unit: a wins", package("b.vqfc", 3, 3, 90), "package a.vqfc 4.50", false},
        {"b newer again", package("b.vqfc", 3, 4, 70), "package b.vqfc 4.70", false},
        {"b broken", {Entry::broken, "b.vqfc", 3, 0, 0}, "package a.vqfc 4.50", true},
        {"b of another unit type", package("b.vqfc", 4, 4, 80), "package a.vqfc 4.50", false},
        {"b readable again", package("b.vqfc", 3, 4, 60), "package b.vqfc 4.60", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        write(folder, row.rewritten);
        for (int search = 0; search < 2; ++search)
        {
            testsupport::LogCapture log;
            EXPECT_EQ(describe(FirmwareUpdateManager::findNewFirmwareForCalvora(folder.get(), unit)), row.expected);
            EXPECT_EQ(log.text().contains("Invalid firmware package b.vqfc:"), row.logged) << log.text();
        }
    }
}
} // namespace
