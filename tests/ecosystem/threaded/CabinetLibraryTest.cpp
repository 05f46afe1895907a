/*
 * Runs the cabinet library against a temporary folder and a local web service, and checks what
 * ends up in its cabinets, in the folder and in the log. The usual path is addStoreCabinet to
 * script an answer, initialize to read the folder, then mergeStore, which hands the store's list
 * to the library and waits for the downloads. Since initialize sets the event counter to zero,
 * later counts leave its own event out. Files from infoFile give a height of 76, while a cabinet
 * without metadata has 75, so the height tells whether a metadata file was read.
 */
#include "ReferenceServices.h"
#include "StandInFixture.h"
#include "cabinets/CabinetFileGenerator.h"
#include "common/DefaultAsyncURILoader.h"
#include "ecosystem/DefaultCabinetLibrary.h"
#include "ecosystem/DefaultStore.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::Cabinet;
using ecosystem::DefaultCabinetLibrary;
using sim::WebServiceStandIn;

// Builds the bytes of an information file without impulse data. Leaving a tag out of the pictures
// gives a file that lacks that picture. The name goes into the content only, so a test may store
// the bytes under a different file name.
std::string infoFile(const std::string& name,
                     std::vector<std::string> pictures = {"Image", "Image_b", "Image_t", "Image_c"})
{
    sim::CabinetFileDescription d;
    d.name = name;
    d.withLusk = false;
    d.pictureTags = std::move(pictures);
    return sim::CabinetFileGenerator::makeFile(d);
}

// Returns the result instead of asserting, so that the caller's ASSERT_TRUE ends the test itself
// and not just this helper.
bool writeFile(const juce::File& file, const std::string& bytes)
{
    return file.replaceWithData(bytes.data(), bytes.size());
}

// Members are destroyed in reverse order of declaration: the observer goes before the library it
// watches, and the library before the loader and the reference data. New members have to respect
// that order.
class CabinetLibraryTest : public ecosystemtest::StandInFixture
{
protected:
    CabinetLibraryTest()
    {
        // The loader is started and registered here, before a test first calls the library,
        // because the downloads that mergeStore waits for depend on it.
        loader.start();
        registry.registerService<common::AsyncURILoader>("common::AsyncURILoader", &loader, false);
        // Below a folder of this process's own: test programs run side by side.
        folder = temp.file("cabinets");
        folder.createDirectory();
    }

    ~CabinetLibraryTest() override
    {
        // This file lies beside the folder, not in it, so deleting the folder would leave it
        // behind. Doing it here also covers a test that ended early at an ASSERT.
        folder.getParentDirectory().getChildFile("escaped.cabmeta").deleteFile();
        folder.deleteRecursively();
    }

    // Scripts one entry of the store's list together with the answer for its information file.
    // Status and delay apply to that file, so a 404 still leaves the cabinet in the list. Ids
    // count up from 1 and go on when a test makes the service anew.
    void addStoreCabinet(const std::string& name, const std::string& info, int status = 200, int delayMs = 0)
    {
        WebServiceStandIn::StoreCabinet c;
        c.name = name;
        c.id = ++nextId;
        c.infoBody = info;
        c.fileStatus = status;
        c.fileDelay = std::chrono::milliseconds(delayMs);
        standIn->addStoreCabinet(c);
    }

    // The library over the folder, following its events.
    void initialize()
    {
        // A failing ASSERT returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(library.initialize(folder.getFullPathName()));
        // Reading the folder sends one event by itself, which the counts in the tests are not
        // meant to include.
        events = 0;
    }

    // The store's list (all cabinets, as for a guest) merged into the library; waits until no
    // cabinet is pending any more.
    void mergeStore()
    {
        // The store is local, but it stays alive until the wait below has ended.
        ecosystem::DefaultStore store;
        ASSERT_TRUE(store.refresh(nullptr));
        library.updateStoreCabinets(store);
        // The downloads finish after updateStoreCabinets has returned, so the status is polled,
        // for 10000 ms at most. The slowest scripted answer takes 300 ms.
        ASSERT_TRUE(testsupport::pumpUntil(
            [this]
            {
                // Only store cabinets count here. A unit cabinet with incomplete files may stay
                // Pending for good, and waiting for it would run into the time limit.
                for (auto* c : library.getCabinets())
                    if (c->getStatus() == Cabinet::Pending && c->getLocation() == Cabinet::Store)
                        return false;
                return true;
            },
            10000));
    }

    // Looked up by the name as it stands: a leading '~' is part of the file name.
    bool has(const juce::String& name, const char* extension) const
    {
        // The path is joined by hand because juce::File::getChildFile takes a name starting with
        // '~' for an absolute path and would look outside the folder.
        return juce::File(folder.getFullPathName() + "/" + name + extension).existsAsFile();
    }

    ecosystemtest::ReferenceServices references;
    common::DefaultAsyncURILoader loader;
    testsupport::TempFolder temp;
    juce::File folder;
    DefaultCabinetLibrary library;
    // Events since the last reset, counted by eventCounter below.
    int events = 0;
    // Declared after library and events, since its initializer uses the one and its callback the
    // other.
    common::ObserverFunction<DefaultCabinetLibrary::LibraryUpdatedEvent> eventCounter{
        library.getUpdateSubject(), [this](const auto& e)
        {
            EXPECT_EQ(&library, e.library);
            ++events;
        }};
    int nextId = 0;
};

// A store cabinet's way through the library, from the store's list to the downloaded and
// imported information file, for each kind of answer.
TEST_F(CabinetLibraryTest, StatusTableThroughTheLoader)
{
    // One row: what the store offers and what must be there once mergeStore has returned.
    struct Case
    {
        // Names the row in failure output and is also the key into texts, so both places have to
        // change together.
        const char* label;
        std::string name;
        std::string info;
        int httpStatus;
        int delayMs;
        Cabinet::Status status;
        // Extensions that must exist in the folder afterwards, appended to the cabinet's name.
        std::vector<const char*> written;
        // Extensions that must not exist. An extension in neither list goes unchecked.
        std::vector<const char*> absent;
        // The level that must begin the log line, or null when the row expects no message.
        const char* logged;
        int events;
    };
    // The rows show which gaps matter. Without Image the metadata is still written, but no picture
    // is, and the cabinet is Unavailable. Without Image_c the cabinet is Ready with a warning, as
    // Image takes its place. An answer that is not a cabinet file leaves not even a .cabmeta. Each
    // row expects a single event, whether the download succeeds or fails.
    const Case cases[] = {
        {"complete information file",
         "Good 4x12",
         infoFile("Good"),
         200,
         0,
         Cabinet::Ready,
         {".cabmeta", ".fim", ".bim", ".tim", ".cim"},
         {".lusk"},
         nullptr,
         1},
        {"a name beginning with a tilde",
         "~Stage 4x12",
         infoFile("Stage"),
         200,
         0,
         Cabinet::Ready,
         {".cabmeta", ".fim", ".bim", ".tim", ".cim"},
         {".lusk"},
         nullptr,
         1},
        {"slow answer",
         "Slow 2x12",
         infoFile("Slow"),
         200,
         300,
         Cabinet::Ready,
         {".cabmeta", ".fim", ".bim", ".tim", ".cim"},
         {},
         nullptr,
         1},
        {"failed download", "Missing 1x12", "", 404, 0, Cabinet::Unavailable, {}, {".cabmeta", ".fim"}, "[Error]", 1},
        {"without Image",
         "Blank 4x10",
         infoFile("Blank", {"Image_b", "Image_t", "Image_c"}),
         200,
         0,
         Cabinet::Unavailable,
         {".cabmeta"},
         {".fim", ".bim", ".tim", ".cim"},
         "[Error]",
         1},
        {"without Image_c",
         "Half 2x10",
         infoFile("Half", {"Image", "Image_b", "Image_t"}),
         200,
         0,
         Cabinet::Ready,
         {".cabmeta", ".fim", ".bim", ".tim", ".cim"},
         {},
         "[Warning]",
         1},
        {"not a cabinet file",
         "Broken 1x10",
         sim::CabinetFileGenerator::compress("<other/>"),
         200,
         0,
         Cabinet::Unavailable,
         {},
         {".cabmeta"},
         "[Error]",
         1},
    };
    // Every row with a log level needs an entry here, as at() throws for an unknown label. The
    // space in "Missing 1x12" appears as %20 in the logged address, giving Missing%201x12. That
    // text stops after the colon, so whatever follows it is not compared.
    const std::map<std::string, juce::String> texts{
        {"failed download", "Failed to download " + base() + "/sarnet_data/infos/Missing%201x12.infocab: "},
        {"without Image", "Failed to find cabinet image data Image for Blank 4x10"},
        {"without Image_c", "Failed to find cabinet image data Image_c for Half 2x10. Using Image instead"},
        {"not a cabinet file", "Failed to update cabinet Broken 1x10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The old service goes first, then its routes, and only then is the new one made on the
        // same server. Clearing the routes last would take away the new ones, and keeping the old
        // service would leave the previous row's cabinet in the list.
        standIn.reset();
        server.clearRoutes();
        standIn = std::make_unique<WebServiceStandIn>(server);
        addStoreCabinet(c.name, c.info, c.httpStatus, c.delayMs);
        initialize();
        // Capturing starts after initialize, so the text holds just what the merge and the
        // download log.
        testsupport::LogCapture log;
        mergeStore();
        auto* cabinet = library.getCabinetByName(c.name);
        ASSERT_NE(nullptr, cabinet);
        EXPECT_EQ(c.status, cabinet->getStatus());
        EXPECT_EQ(Cabinet::Store, cabinet->getLocation());
        EXPECT_EQ(c.events, events);
        for (const auto* extension : c.written)
            EXPECT_TRUE(has(c.name, extension)) << extension;
        for (const auto* extension : c.absent)
            EXPECT_FALSE(has(c.name, extension)) << extension;
        EXPECT_EQ(c.status == Cabinet::Ready, library.hasAllFiles(*cabinet) && c.status != Cabinet::Unavailable);
        if (c.logged != nullptr)
        {
            const auto& text = texts.at(c.label);
            // Level and message must stand on the same line; an error elsewhere in the log does
            // not satisfy a row.
            const auto lines = juce::StringArray::fromLines(log.text());
            bool found = false;
            for (const auto& line : lines)
                if (line.contains(text))
                    found = found || line.startsWith(c.logged);
            EXPECT_TRUE(found) << text << " at " << c.logged << " in\n" << log.text();
        }
        // The replacement is a plain copy: the .cim file has the same content as the .fim file.
        if (juce::String(c.label) == "without Image_c")
        {
            EXPECT_EQ(folder.getChildFile(c.name + ".fim").loadFileAsString(),
                      folder.getChildFile(c.name + ".cim").loadFileAsString());
        }
        if (c.status == Cabinet::Ready)
        {
            // The imported cabinet is read back from the folder by a new library.
            DefaultCabinetLibrary again;
            ASSERT_TRUE(again.initialize(folder.getFullPathName()));
            ASSERT_NE(nullptr, again.getCabinetByName(c.name));
            // 76 comes from the written .cabmeta. A cabinet created without reading it would show
            // 75.
            EXPECT_EQ(76, again.getCabinetByName(c.name)->heightInCm.getValue());
        }
        // The next row uses the same library and folder, so nothing of this cabinet may be left
        // for initialize to find.
        folder.deleteRecursively();
        folder.createDirectory();
    }
}

// A file of the cabinet that cannot be written (its name taken by a folder that is not empty,
// which stops any user, root included) leaves the cabinet unavailable and says which file.
TEST_F(CabinetLibraryTest, AFileThatCannotBeWrittenLeavesTheCabinetUnavailable)
{
    // The message is compared together with the blocker's full path, which follows the text
    // directly. That is why the first text ends with a space and the other two do not.
    const struct
    {
        const char* blocked;
        const char* logged;
    } cases[] = {
        {".cabmeta", "Failed to write "},
        {".fim", "Failed to write cabinet image"},
        {".cim", "Failed to write cabinet image"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blocked);
        standIn.reset();
        server.clearRoutes();
        standIn = std::make_unique<WebServiceStandIn>(server);
        const std::string name = "Locked 2x12";
        addStoreCabinet(name, infoFile("Locked"));
        // The blocker has the exact name of the file to be written, for example a folder called
        // "Locked 2x12.fim".
        const auto blocker = folder.getChildFile(juce::String(name) + c.blocked);
        // Not empty, so that it cannot be removed to make room either.
        ASSERT_TRUE(blocker.createDirectory().wasOk());
        ASSERT_TRUE(writeFile(blocker.getChildFile("keep"), "kept"));
        // A blocker named .cabmeta is already there at this point, but a folder is not read as
        // metadata, so the cabinet still arrives through the store.
        initialize();
        testsupport::LogCapture log;
        mergeStore();
        auto* cabinet = library.getCabinetByName(name);
        ASSERT_NE(nullptr, cabinet);
        EXPECT_EQ(Cabinet::Unavailable, cabinet->getStatus());
        EXPECT_FALSE(library.hasAllFiles(*cabinet));
        bool found = false;
        // A single line has to carry the level, the message and the path, which ties the error to
        // the blocked file.
        for (const auto& line : juce::StringArray::fromLines(log.text()))
            found = found || (line.startsWith("[Error]") && line.contains(c.logged + blocker.getFullPathName()));
        EXPECT_TRUE(found) << c.logged << blocker.getFullPathName() << " in\n" << log.text();
        folder.deleteRecursively();
        folder.createDirectory();
    }
}

TEST_F(CabinetLibraryTest, InitializeReadsTheMetadataFiles)
{
    {
        // The inner scope ends this capture before the second one starts. A failed initialize
        // returns false, yet it still sends one event and leaves an empty list.
        testsupport::LogCapture log;
        EXPECT_FALSE(library.initialize(folder.getChildFile("nothing").getFullPathName()));
        EXPECT_EQ(1, events);
        EXPECT_TRUE(log.text().contains("nothing doesn't exist")) << log.text();
        EXPECT_TRUE(library.getCabinets().empty());
    }
    ASSERT_TRUE(writeFile(folder.getChildFile("Beta.cabmeta"), infoFile("Beta")));
    // The content says "Alpha" and the file name "Alpha v1.5". The list below shows the latter, so
    // the cabinet's name comes from the file name, cut at its last dot only.
    ASSERT_TRUE(writeFile(folder.getChildFile("Alpha v1.5.cabmeta"), infoFile("Alpha")));
    ASSERT_TRUE(writeFile(folder.getChildFile("Alpha v1.5.fim"), "front"));
    ASSERT_TRUE(writeFile(folder.getChildFile("Junk.cabmeta"), "not a cabinet"));
    // A folder with the right extension must neither become a cabinet nor use up an id.
    ASSERT_TRUE(folder.getChildFile("Folder.cabmeta").createDirectory());

    events = 0;
    testsupport::LogCapture log;
    ASSERT_TRUE(library.initialize(folder.getFullPathName()));
    EXPECT_EQ(1, events);
    std::vector<juce::String> names;
    std::set<int> ids;
    for (auto* c : library.getCabinets())
    {
        names.push_back(c->getName());
        ids.insert(c->getId());
        EXPECT_EQ(Cabinet::Pending, c->getStatus());
        EXPECT_EQ(c, library.getCabinetById(c->getId()));
    }
    // Beta was written first but is listed second, so the list is ordered by name and not by
    // creation.
    EXPECT_EQ((std::vector<juce::String>{"Alpha v1.5", "Beta"}), names);
    // Two cabinets get the ids 0 and 1; the unreadable Junk file leaves no gap.
    EXPECT_EQ((std::set<int>{0, 1}), ids);
    EXPECT_TRUE(log.text().contains("Failed to created cabinet from '")) << log.text();
    EXPECT_TRUE(log.text().contains("Junk.cabmeta' file")) << log.text();
}

TEST_F(CabinetLibraryTest, UnitListMarksAndCreatesCabinets)
{
    const auto* d7 = references.microphones.getMicrophoneById(0);
    ASSERT_TRUE(writeFile(folder.getChildFile("Known.cabmeta"), infoFile("Known")));
    initialize();
    // Written after initialize, so the library does not know it yet and has to read the file when
    // the unit names it.
    ASSERT_TRUE(writeFile(folder.getChildFile("Late.cabmeta"), infoFile("Late")));

    // Three entries, three paths: Known is already listed and gets marked, Late is created from
    // its metadata file, and Stranger has no file and is created with default values. Each
    // accounts for one of the three events.
    library.setUnitCabinets({{"Known", {d7}}, {"Late", {}}, {"Stranger", {d7, d7}}});
    EXPECT_EQ(3, events);
    auto* known = library.getCabinetByName("Known");
    auto* late = library.getCabinetByName("Late");
    auto* stranger = library.getCabinetByName("Stranger");
    ASSERT_TRUE(known && late && stranger);
    EXPECT_EQ(Cabinet::Unit, known->getLocation());
    EXPECT_EQ(1u, known->microphones.getValue().size());
    EXPECT_EQ(76, late->heightInCm.getValue()) << "read from its metadata file";
    // Known took id 0 in initialize, and the created cabinets continue from there in the order of
    // the unit's list.
    EXPECT_EQ(1, late->getId());
    EXPECT_EQ(2, stranger->getId());
    EXPECT_EQ(Cabinet::Pending, stranger->getStatus());
    // These are the values of a cabinet for which no metadata was found. Other tests rely on the
    // 75 to show that no file was read.
    EXPECT_EQ(75, stranger->heightInCm.getValue());
    EXPECT_EQ(188, stranger->heightInPx.getValue());
    EXPECT_EQ(257, stranger->yOffset.getValue());
    EXPECT_EQ(juce::Point<float>(172.0f, 134.0f), stranger->micPosition.getValue());
    EXPECT_EQ(juce::Point<float>(168.0f, 134.0f), stranger->micBackPosition.getValue());
    EXPECT_TRUE(stranger->onSale.getValue());

    // An empty list takes the unit mark from the cabinets but keeps them in the library, and sends
    // no event. The pointers fetched above are used again below, so the objects have to survive
    // this call.
    library.setUnitCabinets({});
    EXPECT_EQ(3, events);
    for (auto* c : library.getCabinets())
        EXPECT_EQ(Cabinet::Computer, c->getLocation()) << c->getName();

    library.setUnitCabinets({{"Late", {}}});
    EXPECT_EQ(Cabinet::Unit, late->getLocation());
    EXPECT_EQ(Cabinet::Computer, known->getLocation());
}

// Names from the unit and the store never become paths: the cabinet is listed as unavailable,
// one line is logged, and nothing is read, written or downloaded for it.
TEST_F(CabinetLibraryTest, NamesThatCannotBeFileNamesAreRefused)
{
    // A real metadata file where "../escaped" would lead from the folder. Were the name used as a
    // path, the cabinet would get a height of 76 instead of 75.
    ASSERT_TRUE(writeFile(folder.getParentDirectory().getChildFile("escaped.cabmeta"), infoFile("escaped")));
    initialize();
    // The last name has 250 characters; with the 8 of ".cabmeta" it makes 258, more than the 255
    // that common file systems allow for one name.
    const juce::String refused[] = {"../escaped", "",     ".",         "..",
                                    "a/b",        "a\\b", "tab\there", juce::String::repeatedString("x", 250)};
    for (const auto& name : refused)
        addStoreCabinet(name.toStdString(), infoFile("x"));
    testsupport::LogCapture log;
    // One call per name, so each list replaces the one before and the cabinets have to stay in the
    // library to be found below.
    for (const auto& name : refused)
        library.setUnitCabinets({{name, {}}});
    mergeStore();
    for (const auto& name : refused)
    {
        SCOPED_TRACE(name);
        auto* cabinet = library.getCabinetByName(name);
        ASSERT_NE(nullptr, cabinet);
        EXPECT_EQ(Cabinet::Unavailable, cabinet->getStatus());
        EXPECT_EQ(75, cabinet->heightInCm.getValue()) << "no metadata file was read for it";
        EXPECT_TRUE(library.getLuskFilePath(*cabinet).isEmpty());
        EXPECT_FALSE(library.hasAllFiles(*cabinet));
    }
    int lines = 0;
    for (const auto& line : juce::StringArray::fromLines(log.text()))
        lines += line.contains("cannot be a file name") ? 1 : 0;
    // Each name comes in twice, from the unit and from the store, but is logged once: eight names,
    // eight lines.
    EXPECT_EQ(juce::numElementsInArray(refused), lines) << log.text();
    EXPECT_EQ(0, server.getHitCount("/sarnet_data/infos/x.infocab"));
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty()) << "nothing was written";
    // The file name in a request could be encoded in some way, so the whole folder is looked for
    // and not just single files.
    for (const auto& request : server.getRequests())
        EXPECT_EQ(std::string::npos, request.path.find("/sarnet_data/infos/")) << request.path;
}

TEST_F(CabinetLibraryTest, EmptyStoreListMakesCompleteCabinetsReady)
{
    // OnUnit and Stored get the metadata and four pictures, Incomplete the metadata alone. No
    // .lusk file is made, and OnUnit still becomes Ready below, so impulse data is not needed for
    // that.
    for (const auto* name : {"OnUnit", "Stored", "Incomplete"})
        ASSERT_TRUE(writeFile(folder.getChildFile(juce::String(name) + ".cabmeta"), infoFile(name)));
    for (const auto* name : {"OnUnit", "Stored"})
        for (const auto* extension : {".fim", ".bim", ".tim", ".cim"})
            ASSERT_TRUE(writeFile(folder.getChildFile(juce::String(name) + extension), "picture"));
    initialize();
    for (auto* c : library.getCabinets())
        EXPECT_NE(Cabinet::Ready, c->getStatus()) << "no location yet";
    library.setUnitCabinets({{"OnUnit", {}}, {"Incomplete", {}}});
    auto* stored = library.getCabinetByName("Stored");
    // Set by hand, since the store used below is never refreshed and so names no cabinet.
    stored->location.setValue(Cabinet::Store);
    events = 0;

    ecosystem::DefaultStore emptyStore;
    testsupport::LogCapture log;
    library.updateStoreCabinets(emptyStore);
    EXPECT_TRUE(log.text().contains("No cabinets found in Store")) << log.text();
    EXPECT_EQ(Cabinet::Ready, library.getCabinetByName("OnUnit")->getStatus());
    EXPECT_EQ(Cabinet::Pending, library.getCabinetByName("Incomplete")->getStatus());
    EXPECT_EQ(Cabinet::Undefined, stored->getStatus()) << "store cabinets are untouched";
    EXPECT_EQ(0, events);
}

TEST_F(CabinetLibraryTest, CompleteStoreCabinetNeedsNoDownload)
{
    ASSERT_TRUE(writeFile(folder.getChildFile("Owned.cabmeta"), infoFile("Owned")));
    for (const auto* extension : {".fim", ".bim", ".tim", ".cim"})
        ASSERT_TRUE(writeFile(folder.getChildFile(juce::String("Owned") + extension), "picture"));
    // Owned is offered by the store as well as being on the unit. It keeps its Unit location after
    // the merge, and its files on disk make the request unnecessary.
    addStoreCabinet("Owned", infoFile("Owned"));
    addStoreCabinet("New", infoFile("New"));
    initialize();
    library.setUnitCabinets({{"Owned", {}}});
    events = 0;
    mergeStore();
    auto* owned = library.getCabinetByName("Owned");
    EXPECT_EQ(Cabinet::Ready, owned->getStatus());
    EXPECT_EQ(Cabinet::Unit, owned->getLocation());
    EXPECT_EQ(0, server.getHitCount("/sarnet_data/infos/Owned.infocab"));
    EXPECT_EQ(1, server.getHitCount("/sarnet_data/infos/New.infocab"));
    EXPECT_EQ(Cabinet::Ready, library.getCabinetByName("New")->getStatus());
    EXPECT_EQ(base() + "/sarnet_data/previews/New.vqcab",
              library.getCabinetByName("New")->luskUri.getValue().toString());
    EXPECT_EQ(1, events) << "one for the one download";

    // The picture URIs point into the folder once a cabinet is ready.
    common::URIInfo uri;
    library.getImageURI(uri, *owned, ecosystem::FrontImage);
    EXPECT_TRUE(uri.toString().endsWith("/Owned.fim")) << uri.toString();
}

TEST_F(CabinetLibraryTest, ImpulseDataIsWrittenBesideTheMetadata)
{
    initialize();
    // The cabinet comes from the unit's list, so it exists without a metadata file.
    library.setUnitCabinets({{"Full 4x12", {}}});
    auto* cabinet = library.getCabinetByName("Full 4x12");
    // The description is left as it is, unlike in infoFile, which switches the impulse data off.
    sim::CabinetFileDescription d;
    const auto file = sim::CabinetFileGenerator::makeFile(d);
    library.saveCabinetLusk(*cabinet, juce::MemoryBlock(file.data(), file.size()));
    const juce::File lusk(library.getLuskFilePath(*cabinet));
    EXPECT_EQ(folder.getChildFile("Full 4x12.lusk"), lusk);
    // The size is that of the impulse set and not of the file passed in, so the data is extracted
    // and not stored as it came.
    EXPECT_EQ((juce::int64) sim::CabinetFileGenerator::impulseSetSize, lusk.getSize());
    EXPECT_EQ(lusk.getSize(), (juce::int64) cabinet->getLuskData().getSize());

    testsupport::LogCapture log;
    // One byte cannot hold impulse data. The failure turns the cabinet Unavailable.
    library.saveCabinetLusk(*cabinet, juce::MemoryBlock("x", 1));
    EXPECT_EQ(Cabinet::Unavailable, cabinet->getStatus());
    EXPECT_TRUE(log.text().contains("Error while extracting Lusk data for'Full 4x12")) << log.text();
}
} // namespace

namespace
{
// An information folder that the service names with another scheme is not used: the
// cabinet becomes unavailable at once and nothing is loaded for it.
TEST_F(CabinetLibraryTest, DownloadsOnlyOverHttp)
{
    // The file really exists where the scripted address points. If that address were loaded, the
    // download would succeed and leave a .cabmeta, which the checks below would notice.
    ASSERT_TRUE(writeFile(folder.getChildFile("Local.infocab"), infoFile("Local")));
    // juce::URL turns the folder into a file: address; the slash at the end lets a file name
    // follow it.
    standIn->scriptFolderAnswer("infopth", juce::URL(folder).toString(false).toStdString() + "/");
    addStoreCabinet("Local", infoFile("Local"));
    initialize();
    testsupport::LogCapture log;
    mergeStore();
    auto* cabinet = library.getCabinetByName("Local");
    ASSERT_NE(nullptr, cabinet);
    EXPECT_EQ(Cabinet::Unavailable, cabinet->getStatus());
    EXPECT_FALSE(has("Local", ".cabmeta"));
    EXPECT_TRUE(log.text().contains("Failed to download ")) << log.text();
    EXPECT_EQ(0, server.getHitCount("/sarnet_data/infos/Local.infocab"));
}
} // namespace
