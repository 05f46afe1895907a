#include "StandInFixture.h"

#include "remote/FirmwarePackageUpdateChecker.h"

#include "common/NetworkRead.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using Checker = remote::FirmwarePackageUpdateChecker;
using Update = common::ProductUpdateChecker::Update;
using Download = common::ProductUpdateChecker::Download;
using Kind = common::ProductUpdateChecker::Kind;
using SteadyClock = std::chrono::steady_clock;

// The checker's thread asks for this route once per pass, so its hit count tells how many passes
// have begun, while getPassCount() counts those that ended.
const char* feedRoute = "/modules/vqTallis/update.php";

// Package bytes that differ per name.
std::string packageBytes(const std::string& name)
{
    // The name is part of the text because the pattern below depends on the name's length alone:
    // without it, two names of equal length would give the same bytes and the same digest.
    std::string bytes = "PK\x03\x04 package " + name + " ";
    // The pattern runs through all 256 byte values, zero included: for "one.vqf" (7 characters) i
    // = 255 gives 1785 + 7 = 1792, a multiple of 256. Code that handles a package must therefore
    // go by its length and never treat it as zero-terminated text.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 7 + (int) name.size()) & 0xff);
    return bytes;
}

std::string readFile(const juce::File& file)
{
    // Read as raw data with an explicit size, since a package holds zero bytes and a text read
    // would not give back the same string.
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return std::string(static_cast<const char*>(data.getData()), data.getSize());
}

void writeFile(const juce::File& file, const std::string& bytes)
{
    file.replaceWithData(bytes.data(), bytes.size());
}

class FirmwareChecker : public ecosystemtest::StandInFixture
{
protected:
    // A package file on the stand-in's download server; answers its address.
    juce::String serve(const std::string& name)
    {
        // Serving has to come before the request, so helpers that build an update or a feed call
        // this while they build it. The bytes depend on the name alone, so serving a name twice
        // offers the same package.
        return base() + juce::String(standIn->addFirmwareFile(name, packageBytes(name)));
    }

    static Download download(const juce::String& address, const juce::String& md5, const juce::String& fileName,
                             const juce::String& platform = "firmware")
    {
        // The default platform is the one the checker accepts for firmware; the malformed-update
        // test passes another to have the update turned down.
        return {platform, common::URIInfo(address), md5, fileName};
    }

    static Update firmware(std::vector<Download> downloads, Kind kind = Kind::firmware)
    {
        // The downloads are not checked here, so a test can build an update with none or with two
        // of them, and can give the software kind to an otherwise odd update.
        Update update;
        update.product = "unit";
        update.kind = kind;
        update.downloads = std::move(downloads);
        return update;
    }

    // A firmware update of one package served under its own name, with its right digest.
    Update package(const std::string& name)
    {
        // Served first, then hashed from the same bytes, so a failed digest check on such an
        // update can only come from what happened on the way or in the checker.
        return firmware({download(serve(name), sim::WebServiceStandIn::md5Of(packageBytes(name)), name)});
    }

    // The feed's text for updates of single packages served by the stand-in.
    std::string feedOf(const std::vector<std::string>& names)
    {
        // Building the text also serves the named packages. An empty list gives a well-formed feed
        // without firmware, for the tests that need passes with nothing to fetch.
        std::string xml = "<sarnet-updates><software-updates/><firmware-updates>";
        for (const auto& name : names)
            xml += "<update product=\"unit\" version=\"4.13\"><change-log/><downloads><download platform=\"firmware\">"
                   "<url>" +
                   serve(name).toStdString() + "</url><md5>" + sim::WebServiceStandIn::md5Of(packageBytes(name)) +
                   "</md5><filename>" + name + "</filename></download></downloads></update>";
        return xml + "</firmware-updates></sarnet-updates>";
    }

    // Zero means that no request for the package reached the server, which tells a file found good
    // on disk from one fetched again with the same content.
    int hits(const std::string& name) const { return server.getHitCount(sim::WebServiceStandIn::firmwarePath + name); }

    juce::StringArray filesInFolder() const
    {
        // Folders are listed along with files, so a sub-folder made for a refused name such as
        // "sub/inner.vqf" would show up. Sorting makes the comparison independent of the order in
        // which the file system lists entries.
        juce::StringArray names;
        for (const auto& file : folder.get().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    testsupport::TempFolder folder;
};

TEST_F(FirmwareChecker, APassKeepsVerifiedPackagesAndRefusesWhatItCannotTrust)
{
    // What is in the folder before the pass.
    writeFile(folder.file("kept.vqf"), packageBytes("kept.vqf"));
    // A name that is already taken, with content that does not match the digest: the checker has
    // to replace it, not accept it because it exists.
    writeFile(folder.file("stale.vqf"), "an older download that was cut short");

    // One good address and digest are reused by the rows with unusable file names, so those
    // refusals can only be due to the name.
    const auto good = serve("good.vqf");
    const auto right = sim::WebServiceStandIn::md5Of(packageBytes("good.vqf"));
    serve("failing.vqf");
    serve("cut.vqf");
    serve("slow.vqf");
    sim::WebServiceStandIn::ScriptedAnswer failing;
    // The row for this package carries the right digest, so the refusal has to come from the
    // status of the answer.
    failing.status = 500;
    standIn->scriptAnswers(std::string(sim::WebServiceStandIn::firmwarePath) + "failing.vqf", {failing});
    sim::WebServiceStandIn::ScriptedAnswer cut;
    // The expected refusal is "Failed to open ", not "Invalid MD5 for ": a broken-off answer
    // counts as a failed read and does not get as far as the digest comparison.
    cut.cutAfter = 20;
    standIn->scriptAnswers(std::string(sim::WebServiceStandIn::firmwarePath) + "cut.vqf", {cut});
    sim::WebServiceStandIn::ScriptedAnswer slow;
    // A late answer is still a good one: this package must be kept like the others.
    slow.delay = std::chrono::milliseconds(300);
    standIn->scriptAnswers(std::string(sim::WebServiceStandIn::firmwarePath) + "slow.vqf", {slow});

    // All rows go into one pass, and their order is the order expected of refusals and downloaded
    // files. The software row has two downloads, which would end the pass if it were firmware, so
    // it also shows that the kind is looked at before the number of downloads.
    const struct
    {
        const char* name;
        Update update;
        const char* refusal; // the start of the logged refusal; null when the package is kept
    } rows[] = {
        {"a software update is not looked at",
         firmware({download(good, right, "software.vqf"), download(good, right, "x")}, Kind::software), nullptr},
        {"right digest", package("new.vqf"), nullptr},
        {"present with the right digest", package("kept.vqf"), nullptr},
        {"present with a wrong digest", package("stale.vqf"), nullptr},
        {"slow answer", package("slow.vqf"), nullptr},
        {"wrong digest", firmware({download(good, "0123456789abcdef0123456789abcdef", "wrong.vqf")}),
         "Invalid MD5 for "},
        {"failing answer",
         firmware({download(base() + "/sarnet_data/firmware/failing.vqf",
                            sim::WebServiceStandIn::md5Of(packageBytes("failing.vqf")), "failing.vqf")}),
         "Failed to open "},
        {"cut-off answer",
         firmware({download(base() + "/sarnet_data/firmware/cut.vqf",
                            sim::WebServiceStandIn::md5Of(packageBytes("cut.vqf")), "cut.vqf")}),
         "Failed to open "},
        {"no file name", firmware({download(good, right, "")}), "Download "},
        {"parent folder", firmware({download(good, right, "../escaped.vqf")}), "Download "},
        {"sub-folder", firmware({download(good, right, "sub/inner.vqf")}), "Download "},
        {"backslash", firmware({download(good, right, "sub\\inner.vqf")}), "Download "},
        {"dot dot", firmware({download(good, right, "..")}), "Download "},
        {"dot", firmware({download(good, right, ".")}), "Download "},
        {"not a file name", firmware({download(good, right, "a:b?.vqf")}), "Download "},
        {"file address",
         firmware({download("file://" + folder.file("kept.vqf").getFullPathName(), right, "local.vqf")}), "Download "},
    };
    std::vector<Update> feed;
    for (const auto& row : rows)
        feed.push_back(row.update);

    Checker checker(folder.get());
    testsupport::LogCapture log;
    // The rows that are kept and those that are refused share this call, so a refusal must not
    // stop the rows after it, nor turn the result into a failure.
    const auto result = checker.update(feed);
    const auto logged = log.text();
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

    // Its size serves as the index of the next refusal to look at: the wrong digest is 0, the
    // failing answer 1, the cut-off answer 2, up to 10 for the file address.
    juce::StringArray expectedRefusals;
    for (const auto& row : rows)
        if (row.refusal != nullptr)
        {
            SCOPED_TRACE(row.name);
            const auto& d = row.update.downloads.front();
            // An index past the end of a StringArray gives an empty string, so a missing refusal
            // fails the checks below without reading out of range.
            const auto refusal = checker.getRefusedDownloads()[expectedRefusals.size()];
            EXPECT_TRUE(refusal.startsWith(row.refusal)) << refusal;
            EXPECT_TRUE(refusal.contains(d.address.toString())) << refusal;
            EXPECT_TRUE(logged.contains(refusal)) << logged;
            expectedRefusals.add(refusal);
        }
    // The entries were copied from the checker's own list, so what this adds is the count: an
    // eleventh refusal must exist and a twelfth must not.
    EXPECT_EQ(checker.getRefusedDownloads(), expectedRefusals);
    // The first refusal is that of the wrong digest; its text ends with the digest found, then the
    // one expected.
    EXPECT_TRUE(
        checker.getRefusedDownloads()[0].endsWith(": " + right + ", expected:0123456789abcdef0123456789abcdef"));

    // Only verified packages are there, each under its own name, and nothing else: no
    // temporary file, nothing of a refused download, nothing outside the folder.
    EXPECT_EQ(filesInFolder(), juce::StringArray({"kept.vqf", "new.vqf", "slow.vqf", "stale.vqf"}));
    // Comparing contents shows that the short text in stale.vqf was replaced as a whole, not
    // appended to or left in place.
    for (const auto* name : {"kept.vqf", "new.vqf", "slow.vqf", "stale.vqf"})
        EXPECT_EQ(readFile(folder.file(name)), packageBytes(name)) << name;
    EXPECT_FALSE(folder.get().getParentDirectory().getChildFile("escaped.vqf").exists());
    // The digest of the file on disk is compared before any request, so a good file costs no
    // download and a bad one costs exactly one.
    EXPECT_EQ(hits("kept.vqf"), 0);
    EXPECT_EQ(hits("stale.vqf"), 1);

    std::vector<juce::String> downloaded;
    for (const auto& file : checker.getDownloadedFiles())
        downloaded.push_back(file.getFileName());
    // In feed order, with the replaced stale.vqf counted as downloaded; kept.vqf is absent because
    // it was already there.
    EXPECT_EQ(downloaded, (std::vector<juce::String>{"new.vqf", "stale.vqf", "slow.vqf"}));
}

TEST_F(FirmwareChecker, AMalformedFirmwareUpdateEndsThePassAndLeavesTheLaterOnesForTheNext)
{
    const auto address = serve("one.vqf");
    const auto md5 = sim::WebServiceStandIn::md5Of(packageBytes("one.vqf"));
    // An update with one download too many, one with the wrong platform and one with none must all
    // end in the same error text.
    const struct
    {
        const char* name;
        std::vector<Download> downloads;
    } rows[] = {{"two downloads", {download(address, md5, "one.vqf"), download(address, md5, "two.vqf")}},
                {"another platform", {download(address, md5, "one.vqf", "Linux")}},
                {"no download", {}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Checker checker(folder.get());
        // The malformed update stands between two good ones, to show that what came before it is
        // kept and what comes after is not reached.
        const auto result = checker.update({package("before.vqf"), firmware(row.downloads), package("after.vqf")});
        EXPECT_EQ(result.getErrorMessage(), "Firmware update should contain only one download of type 'firmware'");
        EXPECT_EQ(checker.getDownloadedFiles(), std::vector<juce::File>{folder.file("before.vqf")});
        // The server's count runs on over the rows, so zero here covers the earlier rows too.
        EXPECT_EQ(hits("after.vqf"), 0);
        EXPECT_FALSE(folder.file("after.vqf").exists());
        // Left in place, the file would be found good in the next row, and that row's list of
        // downloaded files would be empty.
        folder.file("before.vqf").deleteFile();
    }
}

TEST_F(FirmwareChecker, AFolderThatCannotBeMadeFailsThePass)
{
    // A plain file in the place of the parent folder makes creation fail whatever permissions the
    // test runs with.
    folder.file("blocker").replaceWithText("a file where the folder should be");
    Checker checker(folder.file("blocker/Firmware"));
    const auto result = checker.update({package("one.vqf")});
    EXPECT_EQ(result.getErrorMessage(), "Cannot create " + folder.file("blocker/Firmware").getFullPathName());
    // The folder is made before anything is requested, so a pass that has nowhere to store
    // packages puts no load on the server.
    EXPECT_EQ(hits("one.vqf"), 0);
}

// Polls a condition from the test's thread; answers when it first held, or nothing.
std::optional<SteadyClock::time_point> whenTrue(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    // The time answered is when the condition was seen to hold, which may be a polling step or
    // more after it became true. With a time-out of zero the condition is not tried at all.
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (SteadyClock::now() < end)
    {
        if (condition())
            return SteadyClock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

long long millisecondsBetween(SteadyClock::time_point a, SteadyClock::time_point b)
{
    // Whole milliseconds, rounded toward zero, and negative when b is before a.
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

TEST_F(FirmwareChecker, ThePassesRunAtOnceThenOnePeriodAfterThePreviousOneBegan)
{
    // The first pass takes longer than the period (its download is slow): the second starts as
    // soon as it ends, the third a period after the second began.
    standIn->setUpdateFeed(feedOf({"slow.vqf"}));
    sim::WebServiceStandIn::ScriptedAnswer slow;
    // With a period of 1000 ms, the first pass begins at about 0 and ends after 1500. The second
    // was due at 1000, so it begins at about 1500, and the third at about 2500.
    slow.delay = std::chrono::milliseconds(1500);
    standIn->scriptAnswers(std::string(sim::WebServiceStandIn::firmwarePath) + "slow.vqf", {slow});

    Checker checker(folder.get());
    testsupport::LogCapture log;
    // Taken before the start, so the measured delay includes the launch of the thread and cannot
    // come out too short.
    const auto started = SteadyClock::now();
    checker.startWithPeriod(std::chrono::milliseconds(1000));
    const auto firstPass = whenTrue([&] { return server.getHitCount(feedRoute) >= 1; });
    const auto firstEnd = whenTrue([&] { return checker.getPassCount() >= 1; });
    const auto secondPass = whenTrue([&] { return server.getHitCount(feedRoute) >= 2; });
    const auto thirdPass = whenTrue([&] { return server.getHitCount(feedRoute) >= 3; });
    // Stopping first means that no pass is still writing to the log when its text is taken.
    checker.stop();
    const auto logged = log.text();
    // The times are optional values; this has to come before they are dereferenced below.
    ASSERT_TRUE(firstPass && firstEnd && secondPass && thirdPass);

    EXPECT_LT(millisecondsBetween(started, *firstPass), 900);    // at once, not a period later
    EXPECT_LT(millisecondsBetween(*firstEnd, *secondPass), 500); // overdue: at once
    // A period (1000 ms) after the second began, not at once; the hits are seen by polling, so
    // a loaded machine can see the second one late.
    EXPECT_GE(millisecondsBetween(*secondPass, *thirdPass), 700);
    EXPECT_EQ(hits("slow.vqf"), 1); // kept after the first pass, so not fetched again
    EXPECT_EQ(readFile(folder.file("slow.vqf")), packageBytes("slow.vqf"));
    EXPECT_TRUE(logged.contains("remote::FirmwarePackageUpdateChecker::run")) << logged;
    EXPECT_TRUE(logged.contains("New firmware files downloaded:")) << logged;
    EXPECT_TRUE(logged.contains(" - slow.vqf")) << logged;
    // Equal first and last positions mean that the text occurs once: the later passes found the
    // package in place and reported nothing new.
    EXPECT_EQ(logged.indexOf("New firmware files downloaded:"), logged.lastIndexOf("New firmware files downloaded:"));
}

TEST_F(FirmwareChecker, WithAPeriodOfZeroEachPassFollowsThePreviousOne)
{
    standIn->setUpdateFeed(feedOf({"one.vqf"}));
    Checker checker(folder.get());
    testsupport::LogCapture log;
    // Zero means no pause between passes, not a checker that is switched off.
    checker.start(0);
    EXPECT_TRUE(whenTrue([&] { return checker.getPassCount() >= 3; }, 10000).has_value());
    checker.stop();
    // At least three passes ran, yet the package was fetched once, since the later ones found it
    // on disk with the right digest.
    EXPECT_EQ(hits("one.vqf"), 1);
}

TEST_F(FirmwareChecker, AFeedOfSoftwareUpdatesOnlyDownloadsAndLogsNothing)
{
    standIn->setUpdateFeed("<sarnet-updates><software-updates><update product=\"remote\" version=\"9.0\">"
                           "<change-log/><downloads><download platform=\"Linux\"><url>" +
                           serve("soft.tgz").toStdString() + "</url><md5>" +
                           sim::WebServiceStandIn::md5Of(packageBytes("soft.tgz")) +
                           "</md5><filename>soft.tgz</filename></download></downloads></update>"
                           "</software-updates><firmware-updates/></sarnet-updates>");
    Checker checker(folder.get());
    testsupport::LogCapture log;
    // A period this long leaves the first pass as the only one during the test.
    checker.start(720);
    ASSERT_TRUE(whenTrue([&] { return checker.getPassCount() >= 1; }).has_value());
    checker.stop();
    // The class name goes to the log along with newly downloaded files, as the test of the passes
    // shows, so its absence means that nothing was reported.
    EXPECT_FALSE(log.text().contains("remote::FirmwarePackageUpdateChecker")) << log.text();
    EXPECT_EQ(hits("soft.tgz"), 0);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(FirmwareChecker, StopReturnsSoonWhileWaitingAndTheCheckerStartsAgain)
{
    standIn->setUpdateFeed(feedOf({}));
    Checker checker(folder.get());
    // Two rounds on the same checker: stopping must leave it in a state from which it can be
    // started again.
    for (int round = 1; round <= 2; ++round)
    {
        checker.start(720);
        checker.start(720); // a second start while running does nothing
        // The pass count goes on from one start to the next, so round 2 waits for a total of two.
        ASSERT_TRUE(whenTrue([&] { return checker.getPassCount() >= round; }).has_value());
        const auto before = SteadyClock::now();
        checker.stop();
        // The checker is then waiting out its long period, so returning within this bound shows
        // that stop() interrupts the wait.
        EXPECT_LT(millisecondsBetween(before, SteadyClock::now()), 1500);
        EXPECT_FALSE(checker.isRunning());
        checker.stop(); // nothing to stop
    }
    // Two rounds and two requests: had the repeated start() launched a second thread, there would
    // be more.
    EXPECT_EQ(server.getHitCount(feedRoute), 2);
}

TEST_F(FirmwareChecker, ASecondStartKeepsTheFirstPeriodAndDestructionEndsTheThread)
{
    standIn->setUpdateFeed(feedOf({}));
    // Declared outside the block because it is compared after the checker has been destroyed.
    int hitsAtDestruction = 0;
    {
        Checker checker(folder.get());
        // Short enough that three passes come quickly, and that a thread still alive after the
        // destructor would show in the waits below.
        checker.startWithPeriod(std::chrono::milliseconds(20));
        checker.start(720); // would leave one pass only, were it taken
        ASSERT_TRUE(whenTrue([&] { return checker.getPassCount() >= 3; }).has_value());
        EXPECT_TRUE(checker.isRunning());
        hitsAtDestruction = server.getHitCount(feedRoute);
    }
    // The destructor joined the thread: no pass after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // One more request is allowed, because a pass may begin between the reading of the count and
    // the destructor.
    EXPECT_LE(server.getHitCount(feedRoute), hitsAtDestruction + 1);
    const int afterDestruction = server.getHitCount(feedRoute);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The wait spans five periods of 20 ms, so a thread still running would have raised the count.
    EXPECT_EQ(server.getHitCount(feedRoute), afterDestruction);
}

TEST_F(FirmwareChecker, WithoutAWebServiceTheThreadEndsWithALogLine)
{
    common::ScopedServiceScope withoutProvider;
    // Registers a null provider under the service's own name, so the lookup made by the checker's
    // thread comes back without a web service.
    registry.registerService<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName,
                                                                  nullptr, false);
    Checker checker(folder.get());
    testsupport::LogCapture log;
    checker.start(0);
    // Called right after the start: the missing service must be logged even when the thread is
    // told to stop at once.
    checker.stop();
    EXPECT_TRUE(log.text().contains("Web service not found")) << log.text();
    // The thread ends before its first pass, so nothing is counted and the feed is not requested.
    EXPECT_EQ(checker.getPassCount(), 0);
    EXPECT_EQ(server.getHitCount(feedRoute), 0);
}

TEST(FirmwareCheckerPeriod, TheFeatureSetsThePeriodWhenItIsAWholeNumberAboveZero)
{
    // Whenever the feature is on, the line tells the period taken.
    const struct
    {
        const char* features; // null: no feature file
        int period;
    } rows[] = {{nullptr, 720},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>15</feature></features>", 15},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>60</feature></features>", 60},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>soon</feature></features>", 720},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>60abc</feature></features>", 720},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'/></features>", 720},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>0</feature></features>", 720},
                {"<features><feature name='FirmwareServerUpdatesChekingFrequency'>-5</feature></features>", 720}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.features != nullptr ? row.features : "no features");
        common::ScopedServiceScope scope;
        // Without features no flag checker is registered here, so that row covers the default
        // period and the absence of the log line.
        if (row.features != nullptr)
        {
            auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
            ASSERT_TRUE(checker->loadFromText(row.features)) << checker->getLastError();
            // release() hands the object over, so the local pointer no longer deletes it when the
            // block ends.
            common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>(
                "common::FeatureFlagChecker", checker.release(), true);
        }
        testsupport::LogCapture log;
        EXPECT_EQ(Checker::periodFromFeatures(), row.period);
        // A value that is not accepted is still logged, with the default in its place: "60abc"
        // gives 720 and a line saying "720mn". Only the row without features expects no line.
        EXPECT_EQ(log.text().contains("feature flag detected, new firmwares checked every " + juce::String(row.period) +
                                      "mn"),
                  row.features != nullptr);
    }
}
} // namespace

// Stopped while a package is on its way (its server holds the answer until the test opens it,
// the network time-out is far away): the read is given up, so stop returns with the thread
// joined and the folder holds neither the package nor a part of it; the pass is not counted,
// the later update of the pass is not fetched and no refusal or error is logged.
TEST_F(FirmwareChecker, StopGivesUpADownloadInProgressAndKeepsNothingOfIt)
{
    const int oldTimeout = common::getNetworkTimeoutMs();
    // Ten minutes, far beyond the 20 seconds the polling allows, so a prompt return of stop()
    // cannot be the work of the time-out.
    common::setNetworkTimeoutMs(600000);
    standIn->setUpdateFeed(feedOf({"held.vqf", "later.vqf"}));
    // Closed before the checker starts; otherwise the answer could be through before the test gets
    // to stop it.
    server.closeGate("package");
    sim::WebServiceStandIn::ScriptedAnswer held;
    held.gate = "package";
    standIn->scriptAnswers(std::string(sim::WebServiceStandIn::firmwarePath) + "held.vqf", {held});

    Checker checker(folder.get());
    testsupport::LogCapture log;
    checker.start(720);
    // Waits until the request has reached the server, so that stop() really meets a download in
    // progress and not a thread that has yet to begin.
    ASSERT_TRUE(whenTrue([&] { return hits("held.vqf") >= 1; }).has_value());
    checker.stop();
    EXPECT_FALSE(checker.isRunning());
    // Opened only after stop() has returned, so the server cannot have helped the thread to
    // finish.
    server.openGate("package");
    // The time-out is a setting shared by the whole process, so it goes back to its old value
    // before the second start and for later tests.
    common::setNetworkTimeoutMs(oldTimeout);

    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().joinIntoString(", ");
    EXPECT_EQ(hits("later.vqf"), 0);
    // A pass is counted when it has run to its end, so one that was given up leaves the count at
    // zero.
    EXPECT_EQ(checker.getPassCount(), 0);
    EXPECT_TRUE(checker.getDownloadedFiles().empty());
    // Giving up on request is not treated as a failed download: it leaves no refusal behind.
    EXPECT_TRUE(checker.getRefusedDownloads().isEmpty()) << checker.getRefusedDownloads().joinIntoString("; ");
    EXPECT_FALSE(log.text().contains("[Error]")) << log.text();
    EXPECT_FALSE(log.text().contains("Failed")) << log.text();

    // Started again, the checker fetches both.
    checker.start(720);
    // The gate is open by now, so held.vqf is answered without waiting. The count was still zero,
    // so reaching one means that this second attempt went through the whole feed.
    ASSERT_TRUE(whenTrue([&] { return checker.getPassCount() >= 1; }).has_value());
    checker.stop();
    EXPECT_EQ(filesInFolder(), juce::StringArray({"held.vqf", "later.vqf"}));
}
