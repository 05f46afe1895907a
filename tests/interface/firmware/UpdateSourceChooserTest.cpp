// The firmware source chooser in both styles against a local feed server: the options the feed
// allows, the release downloaded on Next (checksum checked), the typed and browsed file, Cancel
// and the escape key.
#include "FirmwareTestSupport.h"

#include "KivoUpdate/ProductUpdateFeed.h"
#include "firmware/UpdateSourcePanels.h"
#include "httpserver/HttpTestServer.h"

#include "ViewsTestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
// Each test runs against an HTTP server owned by the fixture. SetUp() points the product feed
// address at it, and release() both serves the firmware file and builds the feed entry that
// describes it. makePanel() hands that entry straight to a panel, so a test needs no feed request.
// The test then drives the panel through next(), browse() or cancel() and reads the outcome from
// getFirmwarePath() and a counting Listener. The last test runs the whole dialogue window modally
// instead.
class Chooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The feed address is shared beyond this fixture, so the old one is saved before it is
        // replaced and TearDown() puts it back. Without that, later tests would ask a server that
        // has gone.
        previousAddress = getProductFeedAddress();
        setProductFeedAddress(server.urlFor("/products.json"));
        std::vector<uint8_t> bytes(32 * 1024);
        // 0x0203 is 2 * 256 + 3 = 515, the device_release_number that release() announces for
        // version 2.3. Keep the two in step.
        UACSIM_MakeFirmwareImage(0x0203, bytes.data(), (uint32_t) bytes.size());
        image.assign(bytes.begin(), bytes.end());
    }

    void TearDown() override { setProductFeedAddress(previousAddress); }

    // The feed's release for "dravik" / "firmware", its file served with the given checksum.
    juce::var release(const std::string& checksum, int fileStatus = 200)
    {
        // Tests call this several times on one server with different statuses, so they depend on
        // the latest route for the path being the one that answers.
        server.addRoute(sim::makeRoute("/files/dravik-2.3.bin", image, fileStatus));
        // The checksum and the address are pasted into the JSON unescaped, so neither may contain
        // a quote or a backslash.
        auto text = R"({"version": "2.3", "device_release_number": 515, "checksum": ")" + checksum +
                    R"(", "binary": {"url": ")" + server.urlFor("/files/dravik-2.3.bin") + R"("}})";
        return juce::JSON::parse(juce::String(text));
    }

    // Computed from the same bytes that release() serves, so it matches the download unless a test
    // passes another checksum.
    std::string md5() const { return juce::MD5(image.data(), image.size()).toHexString().toStdString(); }

    static std::unique_ptr<UpdateSourcePanel> makePanel(int style, const juce::var& latest)
    {
        // Any style other than 0 gives the modern panel here, unlike UpdateSourceDialogueWindow,
        // where style 2 has no panel.
        if (style == 0)
            return std::make_unique<UpdateSourceComponent>("Dravik", "firmware", latest);
        return std::make_unique<ModernUpdateSourceComponent>("Dravik", "firmware", latest);
    }

    struct Listener : UpdateSourceListener
    {
        void updateSourceChosen() override { ++chosen; }
        void updateSourceCancelled() override { ++cancelled; }
        int chosen = 0, cancelled = 0;
    };

    viewstest::ScopedModernLook look;
    sim::HttpTestServer server;
    juce::String previousAddress;
    std::string image;
    testsupport::TempFolder temp;
    // Must stay below temp: members are initialised in declaration order, and this one reads the
    // folder's path. It is also destroyed before the folder.
    testsupport::ScopedEnvironmentVariable tmpdir{"TMPDIR", temp.get().getFullPathName().toRawUTF8()};
};

TEST_F(Chooser, TheFeedDecidesWhichOptionIsOffered)
{
    for (const int style : {0, 1})
    {
        SCOPED_TRACE(style);
        auto withRelease = makePanel(style, release(md5()));
        EXPECT_EQ(juce::String("2.3"), withRelease->getVersionLabel().getText());
        EXPECT_TRUE(withRelease->getWebOption().isEnabled());
        EXPECT_TRUE(withRelease->getWebOption().getToggleState());
        EXPECT_FALSE(withRelease->getFileOption().getToggleState());
        // Selecting the web option yields no path by itself; the download waits for next().
        EXPECT_EQ(juce::String(), withRelease->getFirmwarePath());

        // A void var means that the feed has no release for this product, which leaves the file
        // option as the selected one.
        auto without = makePanel(style, juce::var());
        EXPECT_EQ(juce::String(), without->getVersionLabel().getText());
        EXPECT_FALSE(without->getWebOption().isEnabled());
        EXPECT_TRUE(without->getFileOption().getToggleState());
    }
    // Built directly rather than through makePanel(), because the test needs the modern type
    // itself for its web address and labels.
    ModernUpdateSourceComponent modern("Dravik", "firmware", juce::var());
    EXPECT_EQ("From " + ModernUpdateSourceComponent::getVendorWebAddress() + ":", modern.getWebLabel().getText());
    EXPECT_EQ(juce::String("From file:"), modern.getFileLabel().getText());
}

// The listener is told once in failing cases too, so updateSourceChosen() does not mean success.
// An empty getFirmwarePath() is what tells a failed download from a good one.
TEST_F(Chooser, NextWithTheWebOptionGivesTheDownloadedFileOnlyWhenItIsWhole)
{
    const struct
    {
        const char* what;
        bool matching;
        int fileStatus;
        bool expectFile;
    } cases[] = {{"matching checksum", true, 200, true},
                 {"mismatching checksum", false, 200, false},
                 {"release file missing", true, 404, false}};
    for (const int style : {0, 1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(style) + " " + c.what);
            // Thirty-two zeros have the shape of an MD5 digest, so that case fails on the
            // comparison and not on the format. The 404 case keeps the right checksum, so the
            // status alone causes its failure.
            auto panel = makePanel(style, release(c.matching ? md5() : std::string(32, '0'), c.fileStatus));
            Listener listener;
            panel->addListener(&listener);
            panel->next();
            // Read straight after next() without pumping messages, so the download and the
            // notification must both be finished when next() returns.
            EXPECT_EQ(1, listener.chosen);
            const auto path = panel->getFirmwarePath();
            if (c.expectFile)
            {
                juce::MemoryBlock stored;
                ASSERT_TRUE(juce::File(path).loadFileAsData(stored));
                EXPECT_TRUE(stored == juce::MemoryBlock(image.data(), image.size()));
            }
            else
                EXPECT_EQ(juce::String(), path);
            // The chooser asked the release server, never the feed again.
            EXPECT_EQ(0, server.getHitCount("/products.json"));
            // Removes the download so that the next case cannot pass on a file left by this one.
            // An empty path leaves nothing to delete.
            juce::File(path).deleteFile();
        }
}

TEST_F(Chooser, NextWithTheFileOptionTakesOnlyAnExistingFile)
{
    const auto file = temp.get().getChildFile("mine.bin");
    ASSERT_TRUE(file.replaceWithText("image"));
    for (const int style : {0, 1})
    {
        SCOPED_TRACE(style);
        auto panel = makePanel(style, juce::var());
        // The steps share one panel and their order matters. The folder comes first, while no file
        // has been accepted, and gives an empty path. Once mine.bin is accepted, unusable or empty
        // text leaves that path in place. The padded entry shows that surrounding spaces are
        // trimmed.
        const struct
        {
            juce::String typed;
            juce::String expected;
        } steps[] = {{temp.get().getFullPathName(), {}}, // a folder
                     {file.getFullPathName(), file.getFullPathName()},
                     {"  " + file.getFullPathName() + " ", file.getFullPathName()},
                     {temp.get().getChildFile("gone.bin").getFullPathName(), file.getFullPathName()}, // keeps it
                     {"mine.bin", file.getFullPathName()},
                     {{}, file.getFullPathName()}};
        for (const auto& step : steps)
        {
            panel->getPathEditor().setText(step.typed);
            panel->next();
            EXPECT_EQ(step.expected, panel->getFirmwarePath()) << step.typed;
        }
    }
}

TEST_F(Chooser, BrowseSelectsTheFileOptionAndACancelledChooserKeepsTheText)
{
    const auto file = temp.get().getChildFile("picked.bin");
    ASSERT_TRUE(file.replaceWithText("image"));
    for (const int style : {0, 1})
    {
        SCOPED_TRACE(style);
        auto panel = makePanel(style, release(md5()));
        juce::String askedTitle, askedPattern;
        juce::File askedStart;
        // Captured by reference: while it is empty the callback behaves like a cancelled chooser,
        // and assigning a file later changes the next answer.
        juce::File answer;
        panel->chooseFile = [&](const juce::String& title, const juce::File& start, const juce::String& pattern)
        {
            askedTitle = title;
            askedStart = start;
            askedPattern = pattern;
            return answer;
        };
        panel->getPathEditor().setText("typed before");
        // triggerClick() delivers the click through the message queue, so the test pumps until the
        // callback has recorded a title.
        panel->getBrowseButton().triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return askedTitle.isNotEmpty(); }));
        EXPECT_EQ(juce::String("Please select the firmware file you want to load..."), askedTitle);
        EXPECT_EQ(juce::String("*.bin"), askedPattern);
        EXPECT_EQ(juce::File::getSpecialLocation(juce::File::userHomeDirectory), askedStart);
        EXPECT_TRUE(panel->getFileOption().getToggleState());
        EXPECT_FALSE(panel->getWebOption().getToggleState());
        EXPECT_EQ(juce::String("typed before"), panel->getPathEditor().getText());

        answer = file;
        // Called directly, browse() finishes before it returns, so the editor can be checked at
        // once.
        panel->browse();
        EXPECT_EQ(file.getFullPathName(), panel->getPathEditor().getText());
        EXPECT_EQ(juce::Button::buttonNormal, panel->getBrowseButton().getState());
    }
}

TEST_F(Chooser, TheWindowReturnsThePathOnNextAndNothingOnCancelOrEscape)
{
    const auto file = temp.get().getChildFile("mine.bin");
    ASSERT_TRUE(file.replaceWithText("image"));
    const struct
    {
        const char* what;
        std::function<void(UpdateSourceDialogueWindow&)> act;
        bool expectPath;
    } cases[] = {
        {"Next", [](UpdateSourceDialogueWindow& w) { w.getPanel()->next(); }, true},
        {"Cancel", [](UpdateSourceDialogueWindow& w) { w.getPanel()->cancel(); }, false},
        {"escape",
         [](UpdateSourceDialogueWindow& w)
         { static_cast<juce::Component*>(w.getDialogWindow())->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); },
         false}};
    for (const int style : {0, 1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(style) + " " + c.what);
            UpdateSourceDialogueWindow window("Dravik", "firmware", style, juce::var());
            // The path is filled in for every case, so an empty result comes from cancelling and
            // not from an empty editor.
            window.getPanel()->getPathEditor().setText(file.getFullPathName());
            // runModal() blocks, so the action is queued beforehand and runs inside the modal
            // loop. Capturing by reference works because window and c outlive that call.
            juce::MessageManager::callAsync(
                [&]
                {
                    // The dialog is up once the modal loop runs.
                    ASSERT_NE(nullptr, window.getDialogWindow());
                    EXPECT_EQ(juce::String(), window.getDialogWindow()->getName());
                    c.act(window);
                });
            const auto result = window.runModal();
            EXPECT_EQ(c.expectPath ? file.getFullPathName() : juce::String(), result);
        }
    // Style 2 builds no panel, and runModal() must return by itself: nothing is queued here that
    // could close a dialogue.
    UpdateSourceDialogueWindow none("Dravik", "firmware", 2, juce::var());
    EXPECT_EQ(nullptr, none.getPanel());
    EXPECT_EQ(juce::String(), none.runModal());
}
} // namespace
