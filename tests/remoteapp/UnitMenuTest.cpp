// The unit window's menu bar on strict simulated units: which menus and items a unit gets (its
// type, the feature file, the factory data the resources hold), and what the items start, with
// boxes and choosers answered through their seams.
#include "CalvoraMainMenu.h"
#include "CalvoraWindow.h"

#include "GuiTestSupport.h"
#include "editorkit/RuntimeRoot.h"

#include "calvora/support/FirmwareFixtures.h"

#include "calvora/Calvora.h"
#include "calvora/FirmwarePackage.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/FeatureFlagChecker.h"
#include "common/FolderResourceHandler.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/DialogWindow.h"
#include "gui/FileChooserSeam.h"
#include "panelrig/PanelRig.h"
#include "remote/UnitSession.h"
#include "remote/panels/SetupComponent.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// The repository's resources without the factory data of any unit type.
class ResourcesWithoutFactoryData : public common::FolderResourceHandler
{
public:
    using common::FolderResourceHandler::FolderResourceHandler;

    juce::MemoryBlock read(const juce::String& path) override
    {
        return hidden(path) ? juce::MemoryBlock() : common::FolderResourceHandler::read(path);
    }
    bool exists(const juce::String& path) override
    {
        return !hidden(path) && common::FolderResourceHandler::exists(path);
    }

private:
    static bool hidden(const juce::String& path) { return path.startsWith("factory_reset/"); }
};

// Answers every file chooser with the file given (cancels when there is none) and keeps what
// each asked for.
class FileAnswer : public gui::FileChooserAnswerer
{
public:
    FileAnswer() : previous(gui::chooserseam::setAnswerer(this)) {}
    ~FileAnswer() override { gui::chooserseam::setAnswerer(previous); }

    void chooserShown(gui::FileChooserBox& chooser) override
    {
        requests.push_back(chooser.getRequest());
        if (file.has_value())
            chooser.choose({*file});
        else
            chooser.cancel();
    }

    std::optional<juce::File> file;
    std::vector<gui::FileChooserRequest> requests;

private:
    gui::FileChooserAnswerer* previous;
};

class UnitMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
        features({});
    }
    void TearDown() override
    {
        window.reset();
        transfers.reset();
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // The feature file enabling the features named.
    static void features(const juce::StringArray& enabled)
    {
        juce::String xml = "<features>";
        for (const auto& name : enabled)
            xml << "<feature name='" << name << "'>true</feature>";
        xml << "</features>";
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        ASSERT_TRUE(checker->loadFromText(xml)) << checker->getLastError();
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
    }

    static void withoutFactoryData()
    {
        auto handler = std::make_unique<ResourcesWithoutFactoryData>(VQ_TEST_RESOURCES);
        ASSERT_TRUE(handler->open());
        common::ResourceStore::getInstance().setHandler(std::move(handler));
    }

    // A unit of the type on the bus with its session and window.
    void open(const std::string& serial, int type)
    {
        window.reset();
        session.reset();
        rig.reset();
        rig = std::make_unique<sim::PanelRig>(serial, type);
        ASSERT_TRUE(rig->isReady());
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        window = std::make_unique<vq::CalvoraWindow>("Calvora Unit #" + juce::String(serial), *session);
    }

    // A unit of the type, on its default firmware, that takes firmware parts and reboots into its
    // boot loader before a main part.
    void openFirmwareUnit(const std::string& serial, int type)
    {
        open(serial, type);
        auto& unit = *rig->getSimulatedUnit();
        transfers = sim::UnitTransfers::create(sim::UnitBanks::create());
        transfers->install(unit);
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        unit.setFaults(faults);
    }

    // A package file of one main part for the unit type at the version.
    // partTarget: the main part's target code when it is not the unit type's.
    juce::File writePackage(const juce::String& name, int type, int major, int minor, int partTarget = 0) const
    {
        sim::fixtures::FirmwarePartSpec spec;
        spec.targetCode = partTarget != 0 ? partTarget : type;
        spec.major = major;
        spec.minor = minor;
        spec.bodySize = 2000;
        const auto metadata = calvoratest::firmwareMetadata(std::to_string(type), {{"main", "main.kvf"}});
        const auto archive = calvoratest::zipArchive(
            {{"firmware.xml", calvoratest::bytesOf(metadata)}, {"main.kvf", sim::fixtures::firmwarePart(spec)}});
        const auto bytes = name.endsWith(".vqfc") ? calvoratest::encodedPackage(archive) : archive;
        auto file = root.root().getChildFile("packages").getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    // Waits until the unit's model runs no operation and the script has seen `boxes` boxes.
    bool settles(const gui::BoxScript& script, size_t boxes) const
    {
        return testsupport::pumpUntil(
            [&] { return script.getShown().size() >= boxes && rig->getModel()->getNumExecutionContexts() == 0; },
            60000);
    }

    static juce::StringArray titles(const gui::BoxScript& script)
    {
        juce::StringArray shown;
        for (const auto& box : script.getShown())
            shown.add(box.title);
        return shown;
    }

    // The menus as the bar shows them: "Title[item|item] Title[...]".
    juce::String menus() const
    {
        auto& menu = window->getMainMenu();
        juce::StringArray shown;
        const auto names = menu.getMenuBarNames();
        for (int i = 0; i < names.size(); ++i)
        {
            juce::StringArray items;
            const auto popup = menu.getMenuForIndex(i, names[i]);
            for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            {
                const auto& item = it.getItem();
                EXPECT_TRUE(item.isEnabled) << item.text;
                items.add(item.text);
            }
            shown.add(names[i] + "[" + items.joinIntoString("|") + "]");
        }
        return shown.joinIntoString(" ");
    }

    common::ScopedServiceScope scope;
    editortest::RuntimeRoot root;
    guitest::ScopedMessages messages;
    MemoryConfiguration configuration;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    std::unique_ptr<vq::CalvoraWindow> window;
};

const juce::String edit = "Edit[Unit setup...]";
const juce::String backup = "Backup[Back up the presets...|Back up the impulse responses...|Back up everything...]";
const juce::String upgrade = "Upgrade the firmware...|Install a firmware package...";
const juce::String downgrade = "Go back to firmware generation 3...";
const juce::String reset = "Factory reset...";
} // namespace

TEST_F(UnitMenu, TheWindowCarriesTheMenuOfItsUnit)
{
    open("MENU0003", 3);
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getModel(), &window->getMainMenu());
    EXPECT_GT(bar->getHeight(), 0);
    EXPECT_EQ(&window->getMainMenu().getWindow(), window.get());
}

TEST_F(UnitMenu, TheMenusFollowTheUnitTypeTheFeaturesAndTheFactoryData)
{
    const juce::StringArray both{"ExperimentalBackup", "EnableArvoAndVantorDowngrade"};
    const struct
    {
        int type;
        bool factoryData;
        juce::StringArray enabled;
        juce::String expected;
    } rows[] = {
        // The partner unit takes no firmware: only the factory reset, and only with its data.
        {14, false, {}, edit},
        {14, true, {}, edit + " Firmware[" + reset + "]"},
        {14, true, both, edit + " " + backup + " Firmware[" + reset + "]"},
        // No backup menu without its feature; the downgrade only for types 3 and 4 with its own.
        {3, true, {}, edit + " Firmware[" + upgrade + "|" + reset + "]"},
        {3, true, {"ExperimentalBackup"}, edit + " " + backup + " Firmware[" + upgrade + "|" + reset + "]"},
        {3,
         true,
         {"EnableArvoAndVantorDowngrade"},
         edit + " Firmware[" + upgrade + "|" + downgrade + "|" + reset + "]"},
        {4, true, both, edit + " " + backup + " Firmware[" + upgrade + "|" + downgrade + "|" + reset + "]"},
        {4, false, both, edit + " " + backup + " Firmware[" + upgrade + "|" + downgrade + "]"},
        {7, true, both, edit + " " + backup + " Firmware[" + upgrade + "|" + reset + "]"},
        {7, false, {"EnableArvoAndVantorDowngrade"}, edit + " Firmware[" + upgrade + "]"},
    };
    int row = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE("row " + std::to_string(row++));
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        if (!r.factoryData)
            withoutFactoryData();
        features(r.enabled);
        open("MENU" + std::to_string(1000 + row), r.type);
        EXPECT_EQ(menus(), r.expected);
    }
}

// Each item starts its handler: the Edit menu's only item opens the unit's setup dialog over
// the window and returns at once; Escape closes the dialog and it goes.
TEST_F(UnitMenu, SetupOpensTheUnitsSetupDialogOverTheWindow)
{
    open("MENU0103", 3);
    const auto names = window->getMainMenu().getMenuBarNames();
    ASSERT_EQ(names[0], "Edit");
    gui::BoxScript script;
    script.leaveOpen(); // should the dialog pass the box seam, it stays for the test to close
    window->getMainMenu().menuItemSelected(1, 0);
    juce::Component::SafePointer<gui::DialogWindow> dialog(
        dynamic_cast<gui::DialogWindow*>(juce::Component::getCurrentlyModalComponent()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->describeBox().title, "Unit setup");
    std::function<bool(juce::Component&)> holdsSetup = [&](juce::Component& c)
    {
        if (dynamic_cast<remote::SetupComponent*>(&c) != nullptr)
            return true;
        for (auto* child : c.getChildren())
            if (holdsSetup(*child))
                return true;
        return false;
    };
    EXPECT_TRUE(holdsSetup(*dialog));
    static_cast<juce::Component&>(*dialog).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dialog == nullptr; }, 5000));
    EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
}

// The package chooser asks for packages from the desktop; cancelled, or answered with a folder
// or a file that does not exist, nothing more happens.
TEST_F(UnitMenu, APackageChoiceThatIsNoFileDoesNothing)
{
    openFirmwareUnit("MENU0203", 3);
    const auto folder = root.root().getChildFile("a folder.vqfc");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const std::optional<juce::File> answers[] = {std::nullopt, folder, root.root().getChildFile("gone.vqfc")};
    FileAnswer chooser;
    gui::BoxScript script;
    for (const auto& answer : answers)
    {
        chooser.file = answer;
        window->getMainMenu().installFromPackage();
        testsupport::pumpFor(30);
    }
    ASSERT_EQ(chooser.requests.size(), 3u);
    const auto& request = chooser.requests[0];
    EXPECT_EQ(request.title, "Install a firmware package");
    EXPECT_EQ(request.instructions, "Choose the firmware package to install on the unit");
    EXPECT_EQ(request.filePatterns, "*.vqf;*.vqfc");
    EXPECT_EQ(request.filterDescription, "Firmware packages");
    EXPECT_FALSE(request.selectsFolders());
    EXPECT_FALSE(request.isSaveMode());
    EXPECT_FALSE(request.warnAboutOverwriting);
    EXPECT_EQ(request.initialLocation, juce::File::getSpecialLocation(juce::File::userDesktopDirectory));
    EXPECT_EQ(request.parent, window.get());
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
    EXPECT_TRUE(transfers->firmware().empty());
}

// A file the package reader refuses is named with the reader's own text; nothing is installed.
TEST_F(UnitMenu, ARejectedPackageShowsTheReadersText)
{
    openFirmwareUnit("MENU0303", 3);
    auto damaged = root.root().getChildFile("damaged.vqfc");
    ASSERT_TRUE(damaged.replaceWithText("not a firmware package"));
    auto noMetadata = root.root().getChildFile("plain.vqf");
    const auto archive = calvoratest::zipArchive({{"readme.txt", calvoratest::bytesOf("hello")}});
    ASSERT_TRUE(noMetadata.replaceWithData(archive.data(), archive.size()));
    // A package naming the unit's type whose part is another type's.
    const auto mislabelled = writePackage("Arvo 4.20 mislabelled.vqfc", 3, 4, 20, 7);
    FileAnswer chooser;
    for (const auto& file : {damaged, noMetadata, mislabelled})
    {
        SCOPED_TRACE(file.getFileName());
        calvora::FirmwarePackage reader(file);
        const auto expected = reader.load();
        ASSERT_TRUE(expected.failed());
        ASSERT_TRUE(expected.getErrorMessage().isNotEmpty());

        chooser.file = file;
        gui::BoxScript script;
        script.press(0);
        window->getMainMenu().installFromPackage();
        ASSERT_EQ(script.getShown().size(), 1u);
        const auto& box = script.getShown()[0];
        EXPECT_EQ(box.title, "Install a firmware package");
        EXPECT_EQ(box.message, "This file cannot be installed: " + expected.getErrorMessage());
        EXPECT_EQ(box.icon, gui::boxicon::warning);
        EXPECT_EQ(box.buttons, juce::StringArray("OK"));
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
    }
    EXPECT_TRUE(transfers->firmware().empty());
}

// A package read: installed in a progress window over the unit window, and the end told: "Done"
// when its part went to the unit; no "Done" for a package of another unit type (the command's
// own box) or older firmware declined; the error box with the command's text when the unit does
// not end in user mode.
TEST_F(UnitMenu, AnInstalledPackageEndsWithDoneOrError)
{
    enum class End
    {
        done,
        foreign,
        olderDeclined,
        error
    };
    const struct
    {
        const char* name;
        End end;
        int type, major, minor, partTarget;
        const char* file;
        juce::StringArray titles;
        const char* lastMessage;
        size_t partsReceived;
    } rows[] = {
        {"newer, encoded",
         End::done,
         3,
         4,
         20,
         0,
         "Arvo 4.20.vqfc",
         {"Installing the firmware package", "Firmware upgrade"},
         "The new firmware is installed and the unit has restarted.",
         1},
        {"newer, plain zip",
         End::done,
         3,
         4,
         30,
         0,
         "Arvo 4.30.vqf",
         {"Installing the firmware package", "Firmware upgrade"},
         "The new firmware is installed and the unit has restarted.",
         1},
        {"another unit type",
         End::foreign,
         7,
         4,
         20,
         0,
         "Vantor 4.20.vqfc",
         {"Installing the firmware package", "Firmware upgrade"},
         "This firmware package is not made for this unit. Nothing was installed.",
         0},
        {"older, declined",
         End::olderDeclined,
         3,
         4,
         10,
         0,
         "Arvo 4.10.vqfc",
         {"Installing the firmware package", "Firmware upgrade"},
         "The firmware 4.10 is older than the firmware 4.13 on the unit. Install it anyway?",
         0},
        // The unit restarts without a word after the part and comes back unchanged.
        {"not applied by the unit",
         End::error,
         3,
         4,
         20,
         0,
         "Arvo 4.20 dropped.vqfc",
         {"Installing the firmware package", "Firmware upgrade"},
         "The firmware could not be upgraded: Firmware update not applied: the unit reports 4.13.0, expect: 4.20.0",
         1},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        openFirmwareUnit("MENU04" + std::to_string(10 + n++), 3);
        FileAnswer chooser;
        chooser.file = writePackage(row.file, row.type, row.major, row.minor, row.partTarget);
        gui::BoxScript script;
        // The progress window, then the end box, the command's own box or its question ("No").
        script.leaveOpen().press(0);
        if (row.end == End::error)
            transfers->setFirmwareOutcome(sim::FirmwareOutcome::dropOffNotApplied);
        window->getMainMenu().installFromPackage();
        EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 1);
        ASSERT_TRUE(settles(script, row.titles.size()));
        testsupport::pumpFor(30);
        EXPECT_EQ(titles(script), row.titles);
        EXPECT_EQ(script.getShown().back().message, row.lastMessage);
        EXPECT_EQ(script.getShown()[0].kind, "progress");
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        EXPECT_EQ(transfers->firmware().size(), row.partsReceived);
        EXPECT_FALSE(rig->getModel()->getCalvora().isReconnecting());
    }
}

// The upgrade item: with nothing newer in the firmware folder the box over the rack says so and
// nothing starts; with a newer package, the question, then the installation and "Done".
TEST_F(UnitMenu, UpgradeOffersOnlyNewerFirmware)
{
    openFirmwareUnit("MENU0503", 3);
    const auto firmware = common::RuntimeEnvironment::getInstance().getFirmwareDirectory();
    ASSERT_NE(firmware, juce::File());
    // The unit's own version built earlier than the unit's firmware is not newer.
    sim::fixtures::FirmwarePartSpec old;
    old.targetCode = 3;
    old.major = 4;
    old.minor = 12;
    old.yearsSince1900 = 120;
    {
        const auto metadata = calvoratest::firmwareMetadata("3", {{"main", "main.kvf"}});
        const auto archive = calvoratest::zipArchive(
            {{"firmware.xml", calvoratest::bytesOf(metadata)}, {"main.kvf", sim::fixtures::firmwarePart(old)}});
        const auto bytes = calvoratest::encodedPackage(archive);
        ASSERT_TRUE(firmware.getChildFile("Arvo 4.12.vqfc").replaceWithData(bytes.data(), bytes.size()));
    }
    {
        gui::BoxScript script;
        script.press(0);
        window->getMainMenu().upgradeFirmware();
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].title, "Firmware upgrade");
        EXPECT_EQ(script.getShown()[0].message, "The unit already runs the newest firmware found on this computer.");
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::information);
        EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray("OK"));
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
        EXPECT_TRUE(transfers->firmware().empty());
    }
    writePackage("Arvo 4.20.vqfc", 3, 4, 20).moveFileTo(firmware.getChildFile("Arvo 4.20.vqfc"));
    gui::BoxScript script;
    script.press(1).leaveOpen().press(0);
    window->getMainMenu().upgradeFirmware();
    ASSERT_TRUE(settles(script, 3));
    testsupport::pumpFor(30);
    EXPECT_EQ(titles(script), juce::StringArray("Firmware upgrade", "Upgrading the firmware", "Firmware upgrade"));
    EXPECT_EQ(script.getShown()[2].message, "The new firmware is installed and the unit has restarted.");
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    ASSERT_EQ(transfers->firmware().size(), 1u);
}

// The downgrade looks in the firmware folder's "Legacy": without the generation-3 files there it
// says so and installs nothing.
TEST_F(UnitMenu, DowngradeWithoutTheLegacyFilesSaysSo)
{
    features({"EnableArvoAndVantorDowngrade"});
    openFirmwareUnit("MENU0603", 3);
    const auto legacy = common::RuntimeEnvironment::getInstance().getFirmwareDirectory().getChildFile("Legacy");
    ASSERT_TRUE(legacy.createDirectory().wasOk());
    // One of the two files alone is not enough.
    ASSERT_TRUE(legacy.getChildFile("Calvora_Arvo_v3_29.kvf").replaceWithText("x"));
    gui::BoxScript script;
    script.press(0);
    window->getMainMenu().downgradeFirmware();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.isFinished(); }, 10000));
    testsupport::pumpFor(30);
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Firmware generation 3");
    EXPECT_EQ(script.getShown()[0].message,
              "The firmware files of generation 3 for this unit are not in the firmware folder.");
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
    EXPECT_TRUE(transfers->firmware().empty());
}

// Each backup item asks for the folder of its backup; cancelled, nothing is written.
TEST_F(UnitMenu, EachBackupItemAsksForItsFolder)
{
    features({"ExperimentalBackup"});
    open("MENU0703", 3);
    auto& menu = window->getMainMenu();
    const auto names = menu.getMenuBarNames();
    ASSERT_EQ(names[1], "Backup");
    FileAnswer chooser;
    gui::BoxScript script;
    for (int item = 1; item <= 3; ++item)
        menu.menuItemSelected(item, 1);
    ASSERT_EQ(chooser.requests.size(), 3u);
    for (const auto& request : chooser.requests)
    {
        EXPECT_EQ(request.title, "Back up the unit");
        EXPECT_TRUE(request.selectsFolders());
    }
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_EQ(rig->getModel()->getNumExecutionContexts(), 0);
}

// The factory reset runs in a progress window of its own and asks first; "No" changes nothing.
TEST_F(UnitMenu, FactoryResetAsksFirst)
{
    openFirmwareUnit("MENU0803", 3);
    auto& menu = window->getMainMenu();
    const auto names = menu.getMenuBarNames();
    ASSERT_EQ(names[1], "Firmware");
    gui::BoxScript script;
    script.leaveOpen().press(0);
    menu.menuItemSelected(3, 1);
    ASSERT_TRUE(settles(script, 2));
    testsupport::pumpFor(30);
    EXPECT_EQ(titles(script), juce::StringArray("Factory reset", "Factory reset"));
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_TRUE(script.getShown()[1].message.contains("will get back its factory presets"))
        << script.getShown()[1].message;
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}
