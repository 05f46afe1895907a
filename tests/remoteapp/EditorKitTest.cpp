// What the editor test kit itself promises the later tests: a remembered login that the
// account layer accepts without asking, and screenshots of the running editor.
#include "EditorFixture.h"
#include "Screenshots.h"

#include "common/ServiceRegistry.h"
#include "ecosystem/LoginManager.h"
#include "ecosystem/UserSession.h"

namespace
{
// A login flow that fails the test whenever it would ask the user.
class NothingAsked : public ecosystem::LoginManager
{
protected:
    // ADD_FAILURE records the failure without leaving the function, so the login flow still gets a
    // value back, here empty credentials.
    ecosystem::Credentials askCredentials() override
    {
        ADD_FAILURE() << "The login dialog was asked for";
        return {};
    }
    void showLoginError(const ecosystem::LoginResult& result) override
    {
        ADD_FAILURE() << "A login error was shown: " << result.message;
    }
};

class EditorKitTest : public remoteapptest::EditorFixture
{
};

TEST_F(EditorKitTest, ARememberedLoginIsAcceptedByTheStandInWithoutAsking)
{
    installResources();
    // SetUp has already remembered this same account; repeating it puts the address that the
    // session is compared with below in plain view.
    web.rememberAccount(root.applicationDataFolder(), "mira.holt@example.com", "standin7");
    EXPECT_TRUE(root.applicationDataFolder().getChildFile("preferences.xml").existsAsFile());

    editortest::DialogScript script;
    run.start();
    auto* session = common::ServiceRegistry::getInstance().getService<ecosystem::UserSession>("ecosystem::UserSession");
    ASSERT_NE(session, nullptr);
    // The start may already have logged in with the remembered account. Only otherwise is the
    // login run here, through a manager that turns any question into a failure.
    if (session->getStatus() != ecosystem::UserSession::LoggedIn)
    {
        NothingAsked manager;
        EXPECT_TRUE(manager.autoLogin(*session));
    }
    EXPECT_EQ(session->getStatus(), ecosystem::UserSession::LoggedIn);
    EXPECT_EQ(session->getEmail(), "mira.holt@example.com");
    run.stop();
}

TEST_F(EditorKitTest, AScreenshotOfTheMainWindowLandsInTheBuildFolder)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    auto* window = run.application().getMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(editortest::runUntil([window] { return window->isShowing(); }));
    const auto file = editortest::saveScreenshot(*window, "kit-main-window");
    // Copied while the window still exists, because the size is needed after the run has stopped.
    const auto size = window->getBounds();
    run.stop();

    EXPECT_EQ(file.getParentDirectory(), editortest::screenshotFolder());
    EXPECT_TRUE(file.getParentDirectory().getFullPathName().endsWith("screenshots/remote"));
    // An absent or undecodable file gives an invalid image, which must end the test before its
    // size is compared.
    const auto image = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(image.isValid());
    // A lower bound, since a picture may hold more pixels than the window has logical units: 1000
    // units at a scale of 2 would give 2000 pixels and pass.
    EXPECT_GE(image.getWidth(), size.getWidth());
    EXPECT_GE(image.getHeight(), size.getHeight());
}
} // namespace
