// The main window: the login it starts with, the offer of a newer version, its bounds and
// corner, and the main menu's items and actions.
#include "EditorFixture.h"
#include "GlobalServices.h"
#include "MainMenu.h"
#include "Screenshots.h"
#include "UserIRManager.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserSession.h"
#include "gui/Theme.h"

namespace
{
using remoteapptest::EditorFixture;

// The route serves two uses: it scripts answers for the feed, and it forms the expected log line
// of a cut read, "Fail to open:" plus the base address plus this path.
constexpr const char* feedRoute = "/modules/vqTallis/update.php";

// Builds a feed with one update of the product "remote", one download for one platform and an
// empty firmware list. The arguments go into the XML as they are, so a version, platform or
// address holding &, < or a quote would break the document.
std::string softwareFeed(const std::string& version, const std::string& platform, const std::string& address)
{
    return "<sarnet-updates><software-updates><update product=\"remote\" version=\"" + version +
           "\"><change-log>Faster start</change-log><downloads><download platform=\"" + platform + "\"><url>" +
           address +
           "</url><md5>0123456789abcdef0123456789abcdef</md5></download></downloads></update>"
           "</software-updates><firmware-updates/></sarnet-updates>";
}

class MainWindowTest : public EditorFixture
{
protected:
    // The limit is set through a static call and so outlives the test that changed it. Resetting
    // it here, not at the end of the test body, also covers a test that returned early at a failed
    // ASSERT.
    ~MainWindowTest() override { vq::GlobalServices::setProductUpdateTimeLimit({}); }

    CalvoraRemoteApplication::MainWindow* window() { return run.application().getMainWindow(); }
    // Gives null both without a window and without a menu, so one ASSERT_NE on the result covers
    // the two cases before itemsOf() or choose() use it unchecked.
    vq::MainMenu* menu() { return window() != nullptr ? window()->getMainMenu() : nullptr; }
    // Looks the session up at each call instead of keeping a pointer. The registry holds the
    // service, so ask only while the program runs.
    ecosystem::UserSession* session()
    {
        return common::ServiceRegistry::getInstance().getService<ecosystem::UserSession>(
            ecosystem::UserSession::serviceName);
    }

    // The items of a menu as it opens now: text and whether it is enabled.
    std::vector<std::pair<juce::String, bool>> itemsOf(int menuIndex)
    {
        std::vector<std::pair<juce::String, bool>> items;
        // The index is the position in the menu bar: 0 File, 1 Account, 2 Folders, 3 Help. The
        // name has to come from the same list, since JUCE passes both to the menu model.
        const auto names = menu()->getMenuBarNames();
        // The popup is built anew for each call, which is how a status set between two calls shows
        // up in the enabled flags.
        auto popup = menu()->getMenuForIndex(menuIndex, names[menuIndex]);
        // The iterator stands before the first item until next() is called, so the loop has to
        // advance it before getItem(). It does not go into submenus unless told to, so the result
        // is the top level of the menu.
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            items.emplace_back(it.getItem().isSeparator ? juce::String("-") : it.getItem().text,
                               it.getItem().isEnabled);
        return items;
    }

    // Chooses the item with the text, as a person does in the menu bar.
    void choose(int menuIndex, const juce::String& text)
    {
        const auto names = menu()->getMenuBarNames();
        auto popup = menu()->getMenuForIndex(menuIndex, names[menuIndex]);
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            if (it.getItem().text == text)
            {
                // The action is called directly and runs before choose() returns, so dialog
                // answers must be scripted before this. The enabled flag is not looked at: a
                // greyed item would be run as well.
                menu()->menuItemSelected(it.getItem().itemID, menuIndex);
                return;
            }
        // Reached when no text matched. ADD_FAILURE marks the test as failed but does not stop it,
        // so the lines after choose() still run.
        ADD_FAILURE() << "No item \"" << text << "\" in the menu " << names[menuIndex];
    }

    // Replaces the rack picture of the installed resources with a plain one of that size.
    void useRackPictureOfSize(int width, int height)
    {
        // Call this after installResources(), which provides the folder, and before the start, so
        // that the program meets the replaced picture when it builds its window.
        juce::Image image(juce::Image::RGB, width, height, true);
        // The Graphics object is a temporary and ends with this statement, so the drawing is
        // finished before the image is encoded below.
        juce::Graphics(image).fillAll(juce::Colours::darkgrey);
        const auto file = resources.getFolder().getChildFile("ui/default/main-flightcase/rack_main.jpg");
        // A juce::FileOutputStream opens an existing file at its end. Without the delete the new
        // JPEG would be appended to the old one, and a reader would still find the old picture
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        // A failed ASSERT returns from this helper alone; the calling test carries on, already
        // marked as failed.
        ASSERT_TRUE(out.openedOk() && juce::JPEGImageFormat().writeImageToStream(image, out));
    }
};

TEST_F(MainWindowTest, CancellingTheLoginQuitsWithoutShowingTheWindow)
{
    installResources();
    // With the remembered login gone the start has to ask for one, and that is the dialog the
    // script closes with escape.
    forgetLogin(root);
    editortest::DialogScript script;
    script.escape();
    // The login dialog is opened and answered within this call, so the script has to exist and
    // hold its answer before it.
    run.start();
    EXPECT_TRUE(run.quitRequested());
    // The window object exists even after a cancelled login, but it stays hidden and has neither a
    // user, a content component nor a menu bar.
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(window()->hasUser());
    EXPECT_EQ(window()->getContentComponent(), nullptr);
    EXPECT_EQ(window()->getMenuBarComponent(), nullptr);
    run.stop();

    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].box.kind, "dialog");
    EXPECT_EQ(run.countLogLines("Main window shown"), 0);
    // The trailing newline is trimmed first; otherwise the last entry of the split log would be an
    // empty line and the check for the final message would miss it.
    const auto lines = juce::StringArray::fromLines(run.log().trimEnd());
    EXPECT_TRUE(lines[lines.size() - 1].contains("Application properly shutdown")) << run.log();
}

TEST_F(MainWindowTest, ARememberedLoginShowsTheWindowWithoutADialog)
{
    installResources();
    // No answer is scripted. The script is here to record, so that the empty list after the stop
    // proves that no dialog came up.
    editortest::DialogScript script;
    run.start();
    EXPECT_FALSE(run.quitRequested());
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->hasUser());
    EXPECT_EQ(session()->getStatus(), ecosystem::UserSession::LoggedIn);
    EXPECT_NE(window()->getMenuBarComponent(), nullptr);
    ASSERT_NE(window()->getRack(), nullptr);
    // The rack keeps the full 800 by 878 whatever the size of the window, which first opens 318
    // wide with the same picture.
    EXPECT_EQ(window()->getRack()->getWidth(), 800);
    EXPECT_EQ(window()->getRack()->getHeight(), 878);
    // Compares addresses: while the program runs, the theme's object is JUCE's default look and
    // feel. The check after the stop shows that the program takes it out again.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &gui::Theme::getInstance().getLookAndFeel());
    run.stop();
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_EQ(run.countLogLines("Main window shown"), 1);
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), &gui::Theme::getInstance().getLookAndFeel());
}

TEST_F(MainWindowTest, ANewerVersionIsOfferedAndYesOpensOnlyAWebDownloadPage)
{
    installResources();
    // The answer is the result of the button pressed: 1 is Yes and 0 is No. The first two rows
    // share an https address and differ in the answer alone; the last two say Yes to addresses
    // that must not be opened.
    const struct
    {
        const char* address;
        int answer;
        bool opened;
    } cases[] = {
        {"https://downloads.sarnet-audio.example/CalvoraRemote-5.1.0.tar.gz", 0, false},
        {"https://downloads.sarnet-audio.example/CalvoraRemote-5.1.0.tar.gz", 1, true},
        {"http://downloads.sarnet-audio.example/CalvoraRemote-5.1.0.tar.gz", 1, true},
        {"file:///usr/bin/CalvoraRemote-5.1.0", 1, false},
        {"javascript:alert(1)", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        // The feed has to be in place before the start, because the offer is made during it.
        web.standIn().setUpdateFeed(softwareFeed("5.1.0", "Linux", c.address));
        // Each case starts a program of its own, and the fixture's run stays unstarted. The script
        // is declared after it and so is destroyed before it.
        editortest::ApplicationRun caseRun;
        editortest::DialogScript script;
        script.press(c.answer);
        caseRun.start();
        ASSERT_NE(caseRun.application().getMainWindow(), nullptr);
        EXPECT_TRUE(caseRun.application().getMainWindow()->isVisible());
        caseRun.stop();

        ASSERT_EQ(script.getShown().size(), 1u);
        const auto& box = script.getShown()[0].box;
        EXPECT_EQ(box.title, "Software update");
        EXPECT_TRUE(box.message.contains("version 5.0.9")) << box.message;
        EXPECT_TRUE(box.message.contains("version 5.1.0")) << box.message;
        EXPECT_EQ(box.buttons, (juce::StringArray{"Yes", "No"}));
        EXPECT_EQ(script.getOpenedPages(), c.opened ? juce::StringArray{c.address} : juce::StringArray{});
        // The refusal is logged once, and just for a Yes to an address that is neither http nor
        // https. For the file address that gives 1; for the declined https address it gives 0, as
        // a No ends the matter before the address counts.
        EXPECT_EQ(caseRun.countLogLines("is not an http or https address"), c.answer == 1 && !c.opened ? 1 : 0);
        EXPECT_EQ(caseRun.countLogLines("Main window shown"), 1);
    }
}

TEST_F(MainWindowTest, NoOfferForTheSameVersionOrAnotherPlatform)
{
    installResources();
    // Each feed lacks one condition for an offer: the first has a Linux download but the running
    // version 5.0.9, the second a newer version but a download for Win64 alone.
    for (const auto& feed : {softwareFeed("5.0.9", "Linux", "https://dl.example/a"),
                             softwareFeed("5.1.0", "Win64", "https://dl.example/a")})
    {
        web.standIn().setUpdateFeed(feed);
        editortest::ApplicationRun caseRun;
        editortest::DialogScript script;
        caseRun.start();
        caseRun.stop();
        // No answer is scripted, so an offer would show here as a recorded box.
        EXPECT_TRUE(script.getShown().empty());
        EXPECT_EQ(caseRun.countLogLines("Main window shown"), 1);
    }
}

TEST_F(MainWindowTest, AFeedThatNeverAnswersDelaysTheWindowOnlyUntilItsLimit)
{
    installResources();
    vq::GlobalServices::setProductUpdateTimeLimit(std::chrono::milliseconds(1500));
    // The feed names a version newer than 5.0.9, so an empty feed cannot be the reason for a
    // missing offer.
    web.standIn().setUpdateFeed(softwareFeed("5.1.0", "Linux", "https://dl.example/a"));
    // Answers tied to this gate are held back until it opens, so the feed takes a request and then
    // stays silent. The gate has to be closed before the start.
    web.httpServer().closeGate("feed");
    sim::WebServiceStandIn::ScriptedAnswer held;
    held.gate = "feed";
    // The start-up check and the firmware checker both ask the feed.
    web.standIn().scriptAnswers(feedRoute, {held, held});
    editortest::DialogScript script;
    run.start();
    // Taken while the gate is still closed, which proves that the window came without an answer.
    // It is kept in a variable because the window is not to be asked after the stop.
    const bool shown = window() != nullptr && window()->isVisible();
    // The gate opens before the stop, so that no request is still held at it while the program
    // shuts down.
    web.httpServer().openGate("feed");
    run.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(script.getShown().empty()) << "no offer from a feed that did not answer";
    // The read is cut a little before the limit, so the window normally finds the check ended
    // (the cut read logged once). On a loaded machine the wait may run out first: then that is
    // logged once, and the read ends later, cut (logged) or given up at the shutdown (silent), or
    // answered once the gate opened (unused).
    const int cut = run.countLogLines("Fail to open:" + web.base() + feedRoute);
    const int waitRanOut = run.countLogLines("The product-update feed did not answer within 1500 ms");
    EXPECT_LE(cut, 1) << run.log();
    EXPECT_LE(waitRanOut, 1) << run.log();
    // If the wait did not run out, the check ended in time, and with the feed silent that takes a
    // cut read. Its log line must then be there exactly once, where the general check above also
    // accepts none.
    if (waitRanOut == 0)
    {
        EXPECT_EQ(cut, 1) << "the check ended in time only by the cut read\n" << run.log();
    }
    EXPECT_EQ(run.countLogLines("Application properly shutdown"), 1);
}

TEST_F(MainWindowTest, TheFirstBoundsFollowTheRackRatioThenTheStoredOnesApply)
{
    installResources();
    // A square picture gives the ratio 500 / 500 = 1, so the first width of 318 must come with a
    // height of 318. The usual picture would give 349.
    useRackPictureOfSize(500, 500);
    {
        // The inner block ends this script before the second run makes its own.
        editortest::DialogScript script;
        run.start();
        ASSERT_NE(window(), nullptr);
        EXPECT_DOUBLE_EQ(window()->getContentRatio(), 1.0);
        EXPECT_EQ(window()->getBounds(), juce::Rectangle<int>(50, 60, 318, 318));
        window()->setBounds(120, 140, 400, 400);
        run.stop();
    }
    // The stop wrote the last bounds as x, y, width and height. The next run reads them from the
    // same root, so they replace the 318 wide start size and the position 50, 60.
    EXPECT_EQ(root.configurationEntry("main-flight-case", "bounds"), "120 140 400 400");

    editortest::ApplicationRun next;
    editortest::DialogScript script;
    next.start();
    ASSERT_NE(next.application().getMainWindow(), nullptr);
    EXPECT_EQ(next.application().getMainWindow()->getBounds(), juce::Rectangle<int>(120, 140, 400, 400));
    next.stop();
}

TEST_F(MainWindowTest, TheCornerKeepsTheRackRatioAndAHeightOfAtMost700)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    ASSERT_NE(window(), nullptr);
    // Ratio and bounds are copied while the window exists; the checks follow after the stop and
    // work on the copies.
    const double ratio = window()->getContentRatio();
    const auto first = window()->getBounds();
    std::vector<juce::Rectangle<int>> dragged;
    // The first target is taller than the limit: at a height of 700 the ratio of about 0.911
    // leaves a width of about 638. The second stays below the limit and tests the ratio alone.
    for (const auto& target : {juce::Rectangle<int>(50, 60, 1200, 1200), juce::Rectangle<int>(50, 60, 400, 380)})
    {
        // What the corner resizer asks of the constrainer while it is dragged.
        window()->getConstrainer()->setBoundsForComponent(window(), target, false, false, true, true);
        dragged.push_back(window()->getBounds());
    }
    run.stop();

    EXPECT_NEAR(ratio, 800.0 / 878.0, 1e-6);
    // 318 / 0.911 is about 349.005, and the cast cuts it to 349.
    EXPECT_EQ(first, juce::Rectangle<int>(50, 60, 318, (int) (318 / (float) ratio)));
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(dragged[0].getHeight(), 700);
    EXPECT_LT(dragged[1].getHeight(), 700);
    for (const auto& bounds : dragged)
    {
        // The flags passed to the constrainer stretch the bottom and right edges, so the top left
        // corner has to stay where it was.
        EXPECT_EQ(bounds.getPosition(), juce::Point<int>(50, 60));
        // Bounds are whole pixels, so the ratio cannot be exact. At a height of 700 one pixel of
        // width changes it by about 0.0014, well within 0.01.
        EXPECT_NEAR((double) bounds.getWidth() / bounds.getHeight(), ratio, 0.01) << bounds.toString();
    }
}

TEST_F(MainWindowTest, TheMenusAndTheAccountItemsFollowTheUserStatus)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    ASSERT_NE(menu(), nullptr);
    // This order fixes the numbers passed to itemsOf() and choose() in all the tests here; a new
    // menu in between would shift them.
    EXPECT_EQ(menu()->getMenuBarNames(), (juce::StringArray{"File", "Account", "Folders", "Help"}));
    EXPECT_EQ(itemsOf(0), (std::vector<std::pair<juce::String, bool>>{{"Quit", true}}));
    EXPECT_EQ(itemsOf(2), (std::vector<std::pair<juce::String, bool>>{{"Presets folder...", true},
                                                                      {"Impulse responses folder...", true}}));
    EXPECT_EQ(itemsOf(3), (std::vector<std::pair<juce::String, bool>>{{"Knowledge base", true},
                                                                      {"Ask the support team", true},
                                                                      {"Save the log file...", true},
                                                                      {"-", true},
                                                                      {"Sarnet Audio Engineering on the web", true},
                                                                      {"Check for updates...", true},
                                                                      {"-", true},
                                                                      {"About the editor", true}}));
    for (const int status : {0, 1, 2, 4})
    {
        SCOPED_TRACE(status);
        // Sets the status directly, with no login form. The two account items swap at status 1:
        // there signing out is possible, and at 0, 2 and 4 signing in is.
        session()->setStatus(status);
        EXPECT_EQ(
            itemsOf(1),
            (std::vector<std::pair<juce::String, bool>>{
                {"Sign in...", status != 1}, {"Sign out", status == 1}, {"-", true}, {"My account on the web", true}}));
    }
    // Puts the session back to the status the remembered login gave it before the program stops.
    session()->setStatus(ecosystem::UserSession::LoggedIn);
    run.stop();
}

TEST_F(MainWindowTest, SignOutThenSignInAgainThroughTheMenu)
{
    installResources();
    editortest::DialogScript script;
    // The start uses the remembered login and shows nothing, so this escape is left for the form
    // that "Sign in..." opens.
    script.escape();
    run.start();
    ASSERT_NE(menu(), nullptr);
    choose(1, "Sign out");
    EXPECT_EQ(session()->getStatus(), ecosystem::UserSession::LoggedOut);
    // The interactive login: the form, closed here.
    choose(1, "Sign in...");
    EXPECT_EQ(session()->getStatus(), ecosystem::UserSession::LoggedOut);
    // The same cancel at the start of the program quits it; from the menu it must just leave the
    // user signed out.
    EXPECT_FALSE(run.quitRequested()) << "a cancelled login from the menu keeps the program";
    run.stop();
    // One dialog in all: signing out asks nothing, and the form was closed by the one scripted
    // escape.
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].box.kind, "dialog");
}

TEST_F(MainWindowTest, TheMenuOpensTheMakersPagesAndTheAccountPage)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    ASSERT_NE(menu(), nullptr);
    choose(3, "Knowledge base");
    choose(3, "Ask the support team");
    choose(3, "Sarnet Audio Engineering on the web");
    choose(1, "My account on the web");
    run.stop();
    auto& environment = common::RuntimeEnvironment::getInstance();
    // The links stand in the order of the four choices. The account page is built on the address
    // of the test's web service, the other three come from the environment.
    const juce::StringArray expected{environment.getKnowledgeBaseLink(), environment.getSupportTicketLink(),
                                     environment.getWebSiteLink(), web.base() + "/en/mon-compte"};
    EXPECT_EQ(script.getOpenedPages().joinIntoString(" "), expected.joinIntoString(" "));
}

TEST_F(MainWindowTest, SavingTheLogsCancelledWrittenAndRefused)
{
    installResources();
    const auto written = root.root().getChildFile("exports/calvora.log");
    ASSERT_TRUE(written.getParentDirectory().createDirectory());
    // A folder that cannot be made: its parent is a file.
    const auto blocker = root.root().getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("file"));
    const auto refused = blocker.getChildFile("calvora.log");

    editortest::DialogScript script;
    // Answers are used up in the order the program asks: the first choice takes the cancel, the
    // second a file and the button of its box, the third a file and the button of its box.
    script.cancelChooser().choose(written).press(0).choose(refused).press(0);
    run.start();
    ASSERT_NE(menu(), nullptr);
    for (int i = 0; i < 3; ++i)
        choose(3, "Save the log file...");
    run.stop();

    const auto& shown = script.getShown();
    // One chooser for the cancelled try and a chooser with a box for each of the other two: 1 + 2
    // + 2 = 5. The count is asserted because the indexes below rely on it.
    ASSERT_EQ(shown.size(), 5u);
    ASSERT_TRUE(shown[0].isChooser);
    EXPECT_EQ(shown[0].chooser.title, "Save the log file...");
    EXPECT_TRUE(shown[0].chooser.isSaveMode());
    EXPECT_TRUE(shown[0].chooser.warnAboutOverwriting);
    EXPECT_EQ(shown[0].chooser.filePatterns, "*.log");
    EXPECT_EQ(shown[0].chooser.initialLocation.getFileName(), "calvora.log");
    // Cancelled: the next thing shown is the second chooser, no box.
    ASSERT_TRUE(shown[1].isChooser);
    EXPECT_EQ(shown[2].box.title, "Log file saved");
    EXPECT_EQ(shown[2].box.icon, gui::boxicon::information);
    EXPECT_TRUE(shown[2].box.message.contains(written.getFullPathName()));
    // The saved file holds the log of this very run, including the line written when its window
    // appeared.
    EXPECT_TRUE(written.loadFileAsString().contains("Main window shown"));
    ASSERT_TRUE(shown[3].isChooser);
    EXPECT_EQ(shown[4].box.title, "Log file not saved");
    EXPECT_EQ(shown[4].box.icon, gui::boxicon::warning);
    EXPECT_TRUE(shown[4].box.message.contains(refused.getFullPathName()));
    EXPECT_FALSE(refused.exists());
}

TEST_F(MainWindowTest, AboutNamesTheVersionAndTheBuildDate)
{
    installResources();
    editortest::DialogScript script;
    script.press(0);
    run.start();
    ASSERT_NE(menu(), nullptr);
    choose(3, "About the editor");
    run.stop();
    ASSERT_EQ(script.getShown().size(), 1u);
    const auto& box = script.getShown()[0].box;
    EXPECT_EQ(box.title, "Calvora Zadovo");
    EXPECT_EQ(box.icon, gui::boxicon::information);
    EXPECT_EQ(box.buttons, juce::StringArray{"OK"});
    EXPECT_TRUE(box.message.startsWith("Calvora Zadovo, version 5.0.9")) << box.message;
    EXPECT_TRUE(box.message.contains(common::RuntimeEnvironment::getBuildDate())) << box.message;
    EXPECT_TRUE(box.message.contains("\nThe editor for the Calvora units")) << box.message;
}

TEST_F(MainWindowTest, CheckForUpdatesAsksTheFeedAgainAndAlwaysAnswers)
{
    installResources();
    editortest::DialogScript script;
    // One answer for each of the three checks below. In the second box, with Yes and No, 0 means
    // No, which is why no page is opened in the end.
    script.press(0).press(0).press(0);
    run.start();
    ASSERT_NE(menu(), nullptr);
    choose(3, "Check for updates...");
    // The feed changes while the program runs, so the offer of 5.2.0 shows that the menu item
    // reads it again instead of reusing what the start had read.
    web.standIn().setUpdateFeed(softwareFeed("5.2.0", "Linux", "https://dl.example/5.2.0"));
    choose(3, "Check for updates...");
    // A 503 from the feed must lead to a box of its own; the user gets an answer when the check
    // fails too.
    web.standIn().scriptAnswers(feedRoute, {sim::WebServiceStandIn::ScriptedAnswer{503, {}, {}, -1, false, {}}});
    choose(3, "Check for updates...");
    run.stop();

    const auto& shown = script.getShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].box.message, "Version 5.0.9 is the newest version of the editor.");
    EXPECT_TRUE(shown[1].box.message.contains("version 5.2.0")) << shown[1].box.message;
    EXPECT_EQ(shown[1].box.buttons, (juce::StringArray{"Yes", "No"}));
    EXPECT_TRUE(shown[2].box.message.startsWith("The update information could not be read")) << shown[2].box.message;
    EXPECT_TRUE(script.getOpenedPages().isEmpty());
}

TEST_F(MainWindowTest, TheImpulseFolderChosenInTheMenuIsSavedAtOnce)
{
    installResources();
    const auto chosen = root.root().getChildFile("My IRs");
    ASSERT_TRUE(chosen.createDirectory());
    editortest::DialogScript script;
    script.cancelChooser().choose(chosen);
    run.start();
    ASSERT_NE(menu(), nullptr);
    // Kept for two comparisons: the cancelled chooser must leave this folder in force, and the
    // second chooser must open at it.
    const auto before = common::RuntimeEnvironment::getInstance().getImpulsesDirectory();
    choose(2, "Impulse responses folder...");
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getImpulsesDirectory(), before);
    choose(2, "Impulse responses folder...");
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getImpulsesDirectory(), chosen);
    // Read before the stop on purpose. After it, a save made at the shutdown could not be told
    // from one made when the folder was chosen.
    EXPECT_TRUE(root.readConfiguration() != nullptr &&
                root.configurationFile().loadFileAsString().contains(chosen.getFullPathName()));
    run.stop();
    ASSERT_EQ(script.getShown().size(), 2u);
    const auto& request = script.getShown()[1].chooser;
    EXPECT_EQ(request.title, "Impulse responses folder");
    EXPECT_TRUE(request.selectsFolders());
    EXPECT_FALSE(request.isSaveMode());
    EXPECT_EQ(request.initialLocation, before);
}

TEST_F(MainWindowTest, AScreenshotWithTheHelpMenuOpen)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    ASSERT_NE(window(), nullptr);
    window()->setBounds(50, 60, 560, 630);
    // The window hands out a plain component; showMenu() needs the JUCE menu bar behind it.
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window()->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    editortest::saveScreenshot(*window(), "main-window");
    auto& desktop = juce::Desktop::getInstance();
    // An open popup is a desktop window of its own, so a higher count than this one shows that the
    // menu has come up.
    const int windowsBefore = desktop.getNumComponents();
    bar->showMenu(3);
    // The popup is not sure to be on screen when showMenu() returns. Messages are run until the
    // desktop has one more component and the last one is showing.
    ASSERT_TRUE(editortest::runUntil(
        [&desktop, windowsBefore]
        {
            return desktop.getNumComponents() > windowsBefore &&
                   desktop.getComponent(desktop.getNumComponents() - 1)->isShowing();
        }));
    const auto file = editortest::saveScreenshot(*window(), "main-window-help-menu");
    // The menu is closed before the program stops, so that its desktop window does not outlast the
    // window it belongs to.
    juce::PopupMenu::dismissAllActiveMenus();
    run.stop();
    const auto image = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(image.isValid());
    // A loose bound: more than 315 pixels, half the height set above, is enough to tell a real
    // picture from a stub without fixing its exact size.
    EXPECT_GT(image.getHeight(), 630 / 2);
}
} // namespace
